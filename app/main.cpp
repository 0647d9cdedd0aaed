// prynwrite: the desktop host. Migrates old settings, opens the one window and
// runs the GTK loop until the exit guard lets the process go.
#include <glob.h>
#include <unistd.h>
#include <gtk/gtk.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <cstring>
#include <iostream>

#include "host_window.h"
#include "pryn_version.h"
#include "services/settings_migration.h"

namespace {

// Without a GPU, WebKit's compositing mode only costs memory (~90 MB here).
void disableCompositingWithoutGpu() {
  if (std::getenv("WEBKIT_DISABLE_COMPOSITING_MODE") != nullptr) return;
  glob_t found{};
  bool hasRenderNode = glob("/dev/dri/renderD*", 0, nullptr, &found) == 0 && found.gl_pathc > 0;
  globfree(&found);
  if (!hasRenderNode) setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 0);
}

// After an update: the new program in this process's place, with the same
// arguments. The window is gone; WebKit's helper processes end with their
// connection to this one.
void restartAs(const std::filesystem::path& program, char** argv) {
  argv[0] = const_cast<char*>(program.c_str());
  execv(program.c_str(), argv);
  std::cerr << "Pryn Write could not restart as " << program.string() << ": " << std::strerror(errno) << std::endl;
}

}  // namespace

int main(int argc, char** argv) {
  pryn::host::HostOptions options;
  options.startMicros = g_get_monotonic_time();
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--automation") == 0) options.automation = true;
    options.arguments.emplace_back(argv[i]);
  }
  if (options.arguments.size() == 1 && (options.arguments[0] == "--version")) {
    std::cout << "Pryn Write " PRYN_VERSION << std::endl;
    return 0;
  }

  pryn::services::migrateSettings();
  disableCompositingWithoutGpu();
  g_set_prgname("prynwrite");
  g_set_application_name("Pryn Write");
  if (!gtk_init_check(&argc, &argv)) {
    std::cerr << "Pryn Write cannot start: no display is available." << std::endl;
    return 1;
  }
  // The installed icon theme's name; a build tree has none and keeps GTK's default.
  gtk_window_set_default_icon_name("pryn-write");
  std::optional<std::filesystem::path> restartProgram;
  int exitCode = 0;
  {
    pryn::host::HostWindow window(std::move(options));
    window.start();
    gtk_main();
    restartProgram = window.restartProgram();
    exitCode = window.exitCode();
  }
  if (restartProgram) restartAs(*restartProgram, argv);
  return exitCode;
}
