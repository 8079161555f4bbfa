// Where the program finds its assets: relative to its own executable, at the place the install
// gives them (<bin>/../share/sploof/assets); the build tree has a link at the same place. In the
// browser, /assets, where the page's files put them.
#pragma once

#include <filesystem>
#include <string>

namespace app {

/// The running program's assets folder; empty when it is not there.
std::filesystem::path AssetFolder();
/// The folder that AssetFolder looks for, for a message.
std::string AssetFolderHint();

}  // namespace app
