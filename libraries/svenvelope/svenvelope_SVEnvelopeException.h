#pragma once
// A malformed or unexpected envelope: "Invalid response", "Invalid SVE version".

#include "svcore/svcore_Exception.h"

namespace svenvelope {

class SVEnvelopeException : public svcore::Exception {
public:
    using svcore::Exception::Exception;
    ~SVEnvelopeException() override;
};

} // namespace svenvelope
