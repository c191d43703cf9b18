#pragma once
// The skeleton of a version-1 writer: a header written into the root, then the body into the element-list array.

#include "svenvelope/svenvelope_IEnvelopeWriter.h"

namespace svenvelope::v1 {

class EnvelopeWriter_v1 : public IEnvelopeWriter {
public:
    std::exception_ptr write(svcrypto::JSONNode& root) noexcept final;

protected:
    virtual void writeHeader(svcrypto::JSONNode& root) = 0;
    virtual void writeBody(svcrypto::JSONNode& array) = 0;
};

} // namespace svenvelope::v1
