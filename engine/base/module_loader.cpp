/*
 * Finds the engine's module folder from the running program's path and loads one module from it
 * with dlopen. It then calls the module's exported entry function and answers the address that
 * function returns.
 */
#include "base/module_loader.h"

#include <dlfcn.h>

#include "base/errors.h"

namespace pryn {

std::filesystem::path moduleFolder() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  // When /proc/self/exe cannot be read, the path stays relative and dlopen resolves it against the
  // current working folder.
  if (error) return "lib/pryn";
  // For a program at /usr/bin/pryn this gives /usr/bin/../lib/pryn, which is normalized to
  // /usr/lib/pryn.
  return (program.parent_path() / ".." / "lib" / "pryn").lexically_normal();
}

const void* loadModule(const std::string& file, const char* entry) {
  const std::filesystem::path path = moduleFolder() / file;
  auto missing = [&](const char* reason) {
    return UserError("Part of Pryn Write is missing or damaged: " + path.string() + " could not be loaded (" +
                     (reason != nullptr ? reason : "unknown reason") + "). Reinstall Pryn Write.");
  };
  // Never closed: the module's code stays in use until the process ends.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  // With RTLD_NOW, unresolved symbols or missing dependencies fail here, and dlerror gives their
  // reason for the message.
  if (handle == nullptr) throw missing(dlerror());
  using Entry = const void* (*)();
  auto function = reinterpret_cast<Entry>(dlsym(handle, entry));
  // A module that loads but does not export `entry` is reported the same way as a missing file.
  if (function == nullptr) throw missing(dlerror());
  return function();
}

}  // namespace pryn
