#pragma once
// An expired key exchange or session.

#include "svenvelope/svenvelope_SVEException.h"

namespace svenvelope {

class SVETimeoutException : public SVEException {
public:
    using SVEException::SVEException;
    ~SVETimeoutException() override;
};

} // namespace svenvelope
