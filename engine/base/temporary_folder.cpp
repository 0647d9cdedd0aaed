/*
 * Creates a uniquely named folder with mkdtemp and removes it with everything in it on
 * destruction.
 */
#include "base/temporary_folder.h"

#include <stdlib.h>

#include <cerrno>
#include <string>

#include "base/errors.h"

namespace pryn {

TemporaryFolder::TemporaryFolder(const std::filesystem::path& pattern) {
  std::string name = pattern.string();
  // mkdtemp rewrites the trailing XXXXXX in place, so it works on a writable copy of the pattern.
  if (mkdtemp(name.data()) == nullptr) throw UserError(systemErrorText(errno));
  path_ = name;
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  // Failures are ignored, so the destructor never throws.
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace pryn
