#pragma once
/// Where the game keeps what it saves between runs (the preference store's file and its
/// snapshot). The app passes this folder to the store unless `--data-dir` names another.

#include <filesystem>

namespace engine {

/// The default data folder: `$XDG_DATA_HOME/morwick`, or `$HOME/.local/share/morwick` when
/// XDG_DATA_HOME is unset, empty or relative (relative values are invalid by the XDG rules).
/// With neither variable usable it logs a warning and answers `./morwick-data`. The folder is
/// not created here.
std::filesystem::path default_data_dir();

}  // namespace engine
