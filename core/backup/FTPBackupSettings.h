#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace Sorvane::Legacy {

// How a backup reaches a unit's FTP server. The defaults are the unit's own account: user "wdn", the unit's srpid
// in decimal as password, port 21. The user's settings may replace each of them under the keys below.
struct FTPBackupSettings {
    static constexpr const char* kUserSetting = "backupFtpUser";
    static constexpr const char* kPasswordSetting = "backupFtpPassword";
    static constexpr const char* kPortSetting = "backupFtpPort";

    std::string user = "wdn";
    std::optional<std::string> password; // absent: the unit's srpid in decimal
    std::uint16_t port = 21;
    // Connecting, each reply and each block of data; a server silent for longer ends the backup.
    std::chrono::milliseconds timeout{20000};

    // True for a user name or password that can go into a USER or PASS command: no control characters.
    static bool isValidCredential(const std::string& text);
};

} // namespace Sorvane::Legacy
