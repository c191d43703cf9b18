#include "update/StatusSettingsSource.h"

#include "foundation/SettingsStore.h"

#include "svecommon/svecommon_StatusSettings.h"

#include "svcrypto/svcrypto_Ops.h"

#include <memory>

namespace Sorvane::Communication::Update {

StatusSettingsSource::StatusSettingsSource(const std::filesystem::path& settingsFile)
{
    using Item = svecommon::StatusSettings::Item;
    const Platform::SettingsStore store(settingsFile);
    for (const Item item : {Item::RecordValueFirst, Item::RecordValueSecond, Item::RecordLabel, Item::SaveSecret,
                            Item::SaveLabel, Item::SaveContext}) {
        const std::string key(svecommon::StatusSettings::key(item));
        std::optional<std::string> value = store.string(key);
        if (!value)
            continue;
        _values[key].assign(value->data(), value->size());
        svcrypto::wipeString(*value);
    }
}

bool StatusSettingsSource::read(std::string_view key, svcrypto::MixedBuffer<64>& out) const
{
    const auto found = _values.find(key);
    if (found == _values.end())
        return false;
    out.assign(found->second);
    return true;
}

void StatusSettingsSource::install()
{
    svecommon::StatusSettings::setSource(
        std::make_shared<const StatusSettingsSource>(Platform::SettingsStore::defaultPath()));
}

} // namespace Sorvane::Communication::Update
