// Loads a conversion script the way a run does, for tests of the reader
// and of the scripts that ship with the program.
#pragma once

#include "run/settings.h"
#include "platform/files.h"
#include "platform/host.h"
#include "script/conversion_script.h"

#include <filesystem>
#include <string>

// Reads the script of `game` from `directory` through the program's own
// reader on the real disk; the tables are left in Script.
inline void LoadScriptFromDirectory(const std::string& directory, SourceGameKind game)
{
    auto files = MakeDiskFileSystem();
    Host host{files.get(), nullptr, nullptr};
    SetCurrentHost(host);
    ResetSettings();
    Settings.SourceGame = game;
    ResetScriptState();
    std::string previous = std::filesystem::current_path().string();
    std::filesystem::current_path(directory);
    try {
        LoadConversionScript();
    } catch (...) {
        std::filesystem::current_path(previous);
        SetCurrentHost(Host{});
        throw;
    }
    std::filesystem::current_path(previous);
    SetCurrentHost(Host{});
}
