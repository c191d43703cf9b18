#pragma once

#include "svecommon/svecommon_IStatusSettings.h"

#include "svcrypto/svcrypto_MixedBuffer.h"

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace Sorvane::Communication::Update {

// The deployment values of the secure check (the record keys' public values and label, the key of saved sessions)
// from the user's settings, under the names svecommon::StatusSettings gives them. Read once when the source is made;
// an absent or non-text setting leaves the built-in value. The values are key material: they stay in wiped buffers
// and are never logged. Any thread.
class StatusSettingsSource final : public svecommon::IStatusSettings {
public:
    explicit StatusSettingsSource(const std::filesystem::path& settingsFile);

    bool read(std::string_view key, svcrypto::MixedBuffer<64>& out) const override;

    // Makes a source on the settings file at its default path and installs it for the status elements and sessions
    // made from now on, so that a changed setting counts from the next check.
    static void install();

private:
    std::map<std::string, svcrypto::MixedBuffer<64>, std::less<>> _values;
};

} // namespace Sorvane::Communication::Update
