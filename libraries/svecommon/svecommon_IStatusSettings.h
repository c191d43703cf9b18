#pragma once
// Where a deployment's own values for the status envelope come from (the application reads them from its
// settings). The values are secrets or key inputs: never logged.

#include "svcrypto/svcrypto_MixedBuffer.h"

#include <string_view>

namespace svecommon {

class IStatusSettings {
public:
    virtual ~IStatusSettings();

    // The text of the setting named key into out and true; false when it is not set, so that the built-in value
    // serves. Called from any thread that works with status elements or sessions.
    virtual bool read(std::string_view key, svcrypto::MixedBuffer<64>& out) const = 0;
};

} // namespace svecommon
