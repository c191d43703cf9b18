#pragma once
// Element contents that cannot be read, sealed or opened.

#include "svenvelope/svenvelope_SVEnvelopeException.h"

namespace svenvelope {

class SVEException : public SVEnvelopeException {
public:
    using SVEnvelopeException::SVEnvelopeException;
    ~SVEException() override;
};

} // namespace svenvelope
