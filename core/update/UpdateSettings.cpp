#include "update/UpdateSettings.h"

#include "foundation/SettingsStore.h"

namespace Sorvane::Communication::Update {

UpdateSettings UpdateSettings::read()
{
    const Platform::SettingsStore store(Platform::SettingsStore::defaultPath());
    UpdateSettings settings;
    if (auto host = store.string(kServiceHostKey))
        settings.productionServiceHost = *host;
    if (auto host = store.string(kDevelopmentServiceHostKey))
        settings.developmentServiceHost = *host;
    if (auto file = store.string(kCAFileKey))
        settings.caFile = *file;
    return settings;
}

TransferOptions UpdateSettings::transferOptions() const
{
    TransferOptions options;
    options.caFile = caFile;
    return options;
}

} // namespace Sorvane::Communication::Update
