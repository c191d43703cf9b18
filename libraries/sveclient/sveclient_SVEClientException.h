#pragma once
// Misuse of a client session: an exchange step without the endpoint it needs, an element already held.

#include "svenvelope/svenvelope_SVEnvelopeException.h"

namespace sveclient {

class SVEClientException : public svenvelope::SVEnvelopeException {
public:
    using svenvelope::SVEnvelopeException::SVEnvelopeException;
    ~SVEClientException() override;
};

} // namespace sveclient
