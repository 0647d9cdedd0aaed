#pragma once
// The parts of the engine that need large libraries (poppler, qpdf, Cairo,
// Pango, Tesseract) are built as modules: shared objects loaded on first use,
// so `pryn` and the app start without those libraries. A module lives in
// lib/pryn beside the program's bin folder (build/lib/pryn in the build tree,
// <prefix>/lib/pryn installed) and exports one C function that answers its
// interface. Programs that link a module's code in (tests, tools, fuzz
// targets) use it directly and never load the file.
#include <filesystem>
#include <string>

namespace pryn {

// <folder of the running program>/../lib/pryn, from /proc/self/exe.
std::filesystem::path moduleFolder();

// Loads <moduleFolder()>/<file> (it then stays loaded; loading it again is
// cheap) and answers the address its entry function returns. Throws
// UserError "Part of Pryn Write is missing or damaged: {path} could not be
// loaded ({reason}). Reinstall Pryn Write." when the file or its entry cannot
// be loaded.
const void* loadModule(const std::string& file, const char* entry);

// The interface of a module: what the entry function linked into this
// program answers, else what the loaded module's entry answers. `linkedIn` is
// the entry declared weak, null when the program does not link the module.
template <class Interface>
const Interface& moduleInterface(const Interface* (*linkedIn)(), const std::string& file, const char* entry) {
  if (linkedIn != nullptr) return *linkedIn();
  return *static_cast<const Interface*>(loadModule(file, entry));
}

}  // namespace pryn
