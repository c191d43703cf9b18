#pragma once

// What a start of the control-surface bridge answers for each state of the library file and each answer of the
// stand-in's manager, with the line it logs: one table for the gateway's tests and the C header's.

#include <filesystem>
#include <string>
#include <vector>

namespace SorvaneTest {

struct EuConStartCase {
    std::string name;
    std::string path;
    int managerAnswer;
    int result;
    std::string line;
};

// `folder` receives a copy of the stand-in that the loader must refuse.
inline std::vector<EuConStartCase> euConStartCases(const std::filesystem::path& folder)
{
    namespace fs = std::filesystem;
    const fs::path refused = folder / "refused.so";
    fs::create_directories(folder);
    fs::copy_file(EUCON_STANDIN_PATH, refused, fs::copy_options::overwrite_existing);
    fs::permissions(refused, fs::perms::owner_all | fs::perms::group_write);
    return {
        {"version mismatch", EUCON_STANDIN_PATH, 2, 102,
         "[hardware/eucon] System installed version of Eucon lib does not match with this application."},
        {"manager started elsewhere", EUCON_STANDIN_PATH, 3, 1,
         "[hardware/eucon] EuConManager Initialization failed: euCon is already initialized !"},
        {"other failure", EUCON_STANDIN_PATH, 9, 103,
         "[hardware/eucon] EuConManager Initialization failed with code: 9"},
        {"loaded, but the manager says not loadable", EUCON_STANDIN_PATH, 46, 101,
         "[hardware/eucon] EuCon lib loaded but its manager reports it not loadable."},
        {"no file", (folder / "none.so").string(), 0, 100,
         "[hardware/eucon] EuCon lib not found. Please re-install Eucon."},
        {"writable by group", refused.string(), 0, 101,
         "[hardware/eucon] " + refused.string() + ": writable by group or others"},
        {"not a shared object", SORVANE_SOURCE_DIR "/README.md", 0, 101,
         "[hardware/eucon] EuCon lib not loadable: it is refused or not a shared library."},
        {"missing entry point", EUCON_STANDIN_WITHOUT_INITIALIZE_PATH, 0, 103,
         "[hardware/eucon] EuConManager Initialization failed with code: 47"},
    };
}

} // namespace SorvaneTest
