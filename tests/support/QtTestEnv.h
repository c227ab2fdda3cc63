#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>

#include "tests/support/Fixture.h"

namespace sorimo::test {

// Points the per-user folders at a fresh temporary folder, so that no test
// reads or writes the real settings or data (call before QCoreApplication).
inline void isolateUserFolders() {
    static TempDir home;
    auto set = [](const char* name, const std::filesystem::path& p) {
        std::filesystem::create_directories(p);
        setenv(name, p.c_str(), 1);
    };
    set("XDG_CONFIG_HOME", home.path() / "config");
    set("XDG_DATA_HOME", home.path() / "data");
    set("XDG_CACHE_HOME", home.path() / "cache");
    set("XDG_RUNTIME_DIR", home.path() / "runtime");
    std::filesystem::permissions(home.path() / "runtime", std::filesystem::perms::owner_all);
    // The tests read English, whatever the machine speaks: "System" means English here.
    setenv("LC_ALL", "C.UTF-8", 1);
    unsetenv("LANGUAGE");
}

}  // namespace sorimo::test
