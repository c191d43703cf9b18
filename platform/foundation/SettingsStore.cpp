/*
 * Holds the settings as one JSON object in memory, loaded once by the constructor and written back
 * whole after every change. Getters read memory only and check the stored type; setters change
 * memory first and then save, all under one mutex. A file that does not parse to an object leaves
 * the store empty and sets a flag that makes the first save move that file aside.
 */
#include "foundation/SettingsStore.h"

#include <glib.h>

#include <fstream>
#include <sstream>
#include <system_error>

namespace Sorvane::Platform {

SettingsStore::SettingsStore(std::filesystem::path file) : file_(std::move(file))
{
    std::error_code error;
    if (!std::filesystem::exists(file_, error))
        return;
    std::ifstream in(file_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions off, bad JSON gives a discarded value, which is not an object. An empty file
    // and valid JSON such as "[1, 2]" therefore count as damaged too.
    auto parsed = nlohmann::json::parse(text.str(), nullptr, false);
    if (parsed.is_object()) {
        values_ = std::move(parsed);
    } else {
        keepDamagedFile_ = true;
        g_warning("[ui/settings] %s is not a settings file; starting with empty settings", file_.c_str());
    }
}

std::filesystem::path SettingsStore::defaultPath()
{
    // GLib takes a relative XDG_CONFIG_HOME as it is, which would put the settings wherever the program was
    // started from; the XDG rules say to ignore it.
    std::filesystem::path folder(g_get_user_config_dir());
    if (!folder.is_absolute())
        folder = std::filesystem::path(g_get_home_dir()) / ".config";
    return folder / "sorvane" / "settings.json";
}

SettingsStore& SettingsStore::standard()
{
    // Never deleted, so the store can still be used during static destruction.
    static SettingsStore* store = new SettingsStore(defaultPath());
    return *store;
}

std::optional<std::string> SettingsStore::string(const std::string& key) const
{
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    // Checked first because get() throws on a value of another type. The result is a copy, so it
    // stays valid once the mutex is released.
    if (it == values_.end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

std::optional<bool> SettingsStore::boolean(const std::string& key) const
{
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end() || !it->is_boolean())
        return std::nullopt;
    return it->get<bool>();
}

std::optional<std::int64_t> SettingsStore::integer(const std::string& key) const
{
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end())
        return std::nullopt;
    // A number written with a fraction, even 3.0, is held as floating point and reads as absent.
    if (it->is_number_integer())
        return it->get<std::int64_t>();
    return std::nullopt;
}

bool SettingsStore::contains(const std::string& key) const
{
    std::lock_guard lock(mutex_);
    // True for a value of any type, so a typed getter may still find nothing under the same key.
    return values_.contains(key);
}

bool SettingsStore::setString(const std::string& key, const std::string& value)
{
    std::lock_guard lock(mutex_);
    // Replaces an existing value whatever its type was.
    values_[key] = value;
    return saveLocked();
}

bool SettingsStore::setBoolean(const std::string& key, bool value)
{
    std::lock_guard lock(mutex_);
    values_[key] = value;
    return saveLocked();
}

bool SettingsStore::setInteger(const std::string& key, std::int64_t value)
{
    std::lock_guard lock(mutex_);
    values_[key] = value;
    return saveLocked();
}

bool SettingsStore::remove(const std::string& key)
{
    std::lock_guard lock(mutex_);
    // A missing key erases nothing, but the file is written all the same.
    values_.erase(key);
    return saveLocked();
}

// Called with the mutex held, so saves follow one another and each writes a consistent set of
// values.
bool SettingsStore::saveLocked()
{
    std::error_code error;
    // The error is not looked at here: if the folder is missing, the write below fails and reports
    // it.
    std::filesystem::create_directories(file_.parent_path(), error);
    if (keepDamagedFile_) {
        auto aside = file_;
        // Appends to the whole name, giving "settings.json.bad". This has to come before the
        // write, which replaces the file.
        aside += ".bad";
        std::filesystem::rename(file_, aside, error);
        // Cleared so that the next save does not move the newly written file over the damaged one.
        keepDamagedFile_ = false;
    }
    // Values were repaired to valid UTF-8 on the way in; replace rather than throw should one slip through.
    std::string text = values_.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    text.push_back('\n');
    GError* failure = nullptr;
    // CONSISTENT writes a temporary file and renames it over the old one.
    if (!g_file_set_contents_full(file_.c_str(), text.data(), static_cast<gssize>(text.size()),
                                  static_cast<GFileSetContentsFlags>(G_FILE_SET_CONTENTS_CONSISTENT
                                                                     | G_FILE_SET_CONTENTS_DURABLE),
                                  0600, &failure)) {
        g_warning("[ui/settings] cannot write %s: %s", file_.c_str(), failure != nullptr ? failure->message : "?");
        g_clear_error(&failure);
        return false;
    }
    return true;
}

} // namespace Sorvane::Platform
