#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace TestVectors {

// Opens `path`, a file of the vectors folder `folder`. `absent` is set when the folder itself is missing, the one
// case a test may skip; `failure` when the file is missing, not a regular file or unreadable.
inline std::ifstream openVectorFile(const std::string& folder, const std::string& path, bool& absent,
                                    std::string& failure)
{
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        absent = true;
        return {};
    }
    if (!std::filesystem::exists(path, ec)) {
        failure = path + " is missing";
        return {};
    }
    if (!std::filesystem::is_regular_file(path, ec)) {
        failure = path + " is not a regular file";
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    if (!in)
        failure = "cannot open " + path;
    return in;
}

} // namespace TestVectors

// In a test body: skips the test when the vectors folder is absent, fails it when the file could not be used.
#define SORVANE_REQUIRE_VECTORS(file)                                                                                  \
    if ((file).absent())                                                                                               \
        GTEST_SKIP() << (file).skipMessage();                                                                          \
    ASSERT_TRUE((file).loaded()) << (file).failure()
