#pragma once

#include <atomic>
#include <string>

namespace Sorvane::Communication::Update {

// What the commands of one software update share: the image file, the temporary file its download goes to, and
// the MD5 digest that the update check announced for it.
// Threads: the paths and digest are set at construction; verified is written by the download and read later.
class SoftwareValuesObject {
public:
    // imagePath: absolute. The download path is a new random UUID with ".download" in the image's folder, so
    // two downloads never share one.
    SoftwareValuesObject(std::string imagePath, std::string expectedMD5);

    const std::string& imagePath() const noexcept { return _imagePath; }
    const std::string& downloadPath() const noexcept { return _downloadPath; }
    const std::string& expectedMD5() const noexcept { return _expectedMD5; }

    bool isVerified() const noexcept { return _verified.load(std::memory_order_acquire); }
    void setVerified(bool verified) noexcept { _verified.store(verified, std::memory_order_release); }

private:
    std::string _imagePath;
    std::string _downloadPath;
    std::string _expectedMD5;
    std::atomic<bool> _verified{false};
};

} // namespace Sorvane::Communication::Update
