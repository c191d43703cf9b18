#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

namespace Sorvane::Platform {

// The user defaults: one JSON object in a file, rewritten atomically (temporary file, then rename) on every set.
// A file that cannot be read as a JSON object is kept beside it as "<name>.bad" before the first write, so a
// damaged file is never silently lost. Thread-safe.
class SettingsStore {
public:
    explicit SettingsStore(std::filesystem::path file);
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // "$XDG_CONFIG_HOME/sorvane/settings.json" (GLib's user config folder), or "~/.config/sorvane/settings.json"
    // when the variable is unset, empty or not absolute.
    static std::filesystem::path defaultPath();
    // The application's store at the default path, made on first use.
    static SettingsStore& standard();

    const std::filesystem::path& path() const noexcept { return file_; }

    // Absent when the key is missing or holds another type.
    std::optional<std::string> string(const std::string& key) const;
    std::optional<bool> boolean(const std::string& key) const;
    std::optional<std::int64_t> integer(const std::string& key) const;
    bool contains(const std::string& key) const;

    // Each returns false (and logs) when the file could not be written; the value is kept in memory all the same.
    bool setString(const std::string& key, const std::string& value);
    bool setBoolean(const std::string& key, bool value);
    bool setInteger(const std::string& key, std::int64_t value);
    bool remove(const std::string& key);

private:
    bool saveLocked();

    std::filesystem::path file_;
    mutable std::mutex mutex_;
    nlohmann::json values_ = nlohmann::json::object();
    bool keepDamagedFile_ = false;
};

} // namespace Sorvane::Platform
