#pragma once
// The user's folders for chess3d, after the XDG base-directory rules: a variable that is unset,
// empty or relative falls back to the usual folder under $HOME. Each path ends in "chess3d";
// nothing is created here (writers create what they need).
#include <filesystem>

namespace engine::paths {

// $XDG_STATE_HOME/chess3d, else ~/.local/state/chess3d: the log file.
std::filesystem::path StateDir();

// The setting "data_dir" when it is set and not empty (used as given), else
// $XDG_DATA_HOME/chess3d, else ~/.local/share/chess3d: the key-value store.
std::filesystem::path DataDir();

// $XDG_CONFIG_HOME/chess3d, else ~/.config/chess3d: settings.ini.
std::filesystem::path ConfigDir();

} // namespace engine::paths
