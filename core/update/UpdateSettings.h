#pragma once

#include "update/CurlTransfer.h"

#include <string>

namespace Sorvane::Communication::Update {

// The update service's hosts and the trust anchors of the update transfers, from the user's settings; each
// falls back to its default when the setting is absent or not a text.
struct UpdateSettings {
    static constexpr const char* kServiceHostKey = "updateServiceHost";
    static constexpr const char* kDevelopmentServiceHostKey = "updateServiceDevelopmentHost";
    // A PEM file of certificate authorities that replaces the system's store for every update transfer.
    static constexpr const char* kCAFileKey = "updateServiceCAFile";

    static constexpr const char* kDefaultServiceHost = "update.sorvane.com";
    static constexpr const char* kDefaultDevelopmentServiceHost = "update-dev.sorvane.com";

    // Read afresh from the settings file at its default path, so a changed setting counts from the next flow.
    static UpdateSettings read();

    const std::string& serviceHost(bool development) const noexcept
    {
        return development ? developmentServiceHost : productionServiceHost;
    }
    TransferOptions transferOptions() const;

    std::string productionServiceHost = kDefaultServiceHost;
    std::string developmentServiceHost = kDefaultDevelopmentServiceHost;
    std::string caFile;
};

} // namespace Sorvane::Communication::Update
