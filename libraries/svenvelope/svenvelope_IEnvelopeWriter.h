#pragma once
// Writes its elements into the root object of an envelope. Lives for one write.

#include "svcrypto/svcrypto_JSONNode.h"

#include <exception>

namespace svenvelope {

class IEnvelopeWriter {
public:
    virtual ~IEnvelopeWriter() = default;

    // Never throws: a failure comes back as the exception it raised (empty on success), and the caller must not
    // send an envelope whose write failed.
    [[nodiscard]] virtual std::exception_ptr write(svcrypto::JSONNode& root) noexcept = 0;
};

} // namespace svenvelope
