#pragma once
#include <filesystem>

namespace pryn {

// A folder made with mkdtemp and removed with everything in it when it goes.
class TemporaryFolder {
 public:
  // `pattern` ends in "XXXXXX"; its parent folder must exist. Throws UserError
  // with the system's reason when the folder cannot be made.
  explicit TemporaryFolder(const std::filesystem::path& pattern);
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace pryn
