#pragma once
// Reads the elements of an envelope's root object into a list. Lives for one read.

#include "svenvelope/svenvelope_EnvelopeElement.h"

#include "svcrypto/svcrypto_JSONNode.h"

#include <exception>

namespace svenvelope {

class IEnvelopeReader {
public:
    virtual ~IEnvelopeReader() = default;

    // Never throws: a failure comes back as the exception it raised (empty on success), with the list as it was
    // before the call, so that no envelope is taken in with elements missing.
    [[nodiscard]] virtual std::exception_ptr read(svcrypto::JSONNode& root, ElementList& elements) noexcept = 0;
};

} // namespace svenvelope
