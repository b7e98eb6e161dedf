#pragma once

#include <string>

// Build settings authored with the game: names and versions shown in the about box and stamped
// into builds.
struct TbGameSetting {
    std::string GameName = "Prototype";
    std::string GameVersion = "1.0";
    int BuildVersion = 0;
    int BundleVersion = 1;
    std::string PackageName;
    // Read by build tooling only.
    std::string BuildPath;

    template <class A>
    void Describe(A& a) {
        a("GameName", GameName);
        a("GameVersion", GameVersion);
        a("BuildVersion", BuildVersion);
        a("BundleVersion", BundleVersion);
        a("PackageName", PackageName);
        a("BuildPath", BuildPath);
    }
};
