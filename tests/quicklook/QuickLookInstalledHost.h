#pragma once

// The installed thumbnailer entry and the program it names, run the way a
// file manager runs them.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "QuickLookProcess.h"

namespace QuickLookInstalledHost {

using QuickLookProcess::Result;
namespace fs = std::filesystem;

inline const fs::path kPrefix = TAVREL_QUICKLOOK_INSTALL_PREFIX;

inline std::map<std::string, std::string> thumbnailerEntry() {
    std::ifstream in(kPrefix / "share/thumbnailers/tavrel.thumbnailer");
    std::map<std::string, std::string> keys;
    std::string line;
    bool inGroup = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '[') inGroup = line == "[Thumbnailer Entry]";
        std::size_t eq = line.find('=');
        if (inGroup && eq != std::string::npos) keys[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return keys;
}

// A thumbnailer runs without any display.
inline const std::vector<std::string> kNoDisplay = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};

inline std::string searchPath() {
    const char* path = std::getenv("PATH");
    return (kPrefix / "bin").string() + ":" + (path ? path : "/usr/bin:/bin");
}

// The entry's Exec line with %s, %u and %o filled in, run from PATH.
inline Result runAsFileManager(int size, const std::string& uri, const fs::path& output) {
    std::vector<std::string> argv;
    for (const std::string& field : QuickLookProcess::splitFields(thumbnailerEntry()["Exec"])) {
        if (field == "%s") {
            argv.push_back(std::to_string(size));
        } else if (field == "%u") {
            argv.push_back(uri);
        } else if (field == "%o") {
            argv.push_back(output.string());
        } else {
            argv.push_back(field);
        }
    }
    return QuickLookProcess::run(argv, {{"PATH", searchPath()}}, kNoDisplay);
}

inline Result runHost(std::vector<std::string> args) {
    args.insert(args.begin(), "tavrel-thumbnailer");
    return QuickLookProcess::run(args, {{"PATH", searchPath()}}, kNoDisplay);
}

}  // namespace QuickLookInstalledHost
