#include "platform/engine/Paths.h"

#include "platform/engine/Settings.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace engine::paths {
namespace {

constexpr const char* APP_FOLDER = "chess3d";

// $HOME, else the password database's home, else the current folder: a program started
// without a home (a service, a bare container) still gets a usable place.
std::filesystem::path HomeDir() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && *entry->pw_dir)
        return entry->pw_dir;
    return std::filesystem::path(".");
}

std::filesystem::path XdgDir(const char* variable, const char* fallbackUnderHome) {
    if (const char* value = std::getenv(variable); value && *value) {
        std::filesystem::path base(value);
        if (base.is_absolute()) return base / APP_FOLDER;
    }
    return HomeDir() / fallbackUnderHome / APP_FOLDER;
}

} // namespace

std::filesystem::path StateDir() {
    return XdgDir("XDG_STATE_HOME", ".local/state");
}

std::filesystem::path DataDir() {
    if (auto configured = Settings::Global().Get("data_dir"); configured && !configured->empty())
        return std::filesystem::path(*configured);
    return XdgDir("XDG_DATA_HOME", ".local/share");
}

std::filesystem::path ConfigDir() {
    return XdgDir("XDG_CONFIG_HOME", ".config");
}

} // namespace engine::paths
