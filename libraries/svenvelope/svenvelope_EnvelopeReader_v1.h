#pragma once
// The skeleton of a version-1 reader: the header from the root, then the body from the element-list member.

#include "svenvelope/svenvelope_IEnvelopeReader.h"

namespace svenvelope::v1 {

class EnvelopeReader_v1 : public IEnvelopeReader {
public:
    std::exception_ptr read(svcrypto::JSONNode& root, ElementList& elements) noexcept final;

protected:
    virtual void readHeader(svcrypto::JSONNode& root, ElementList& elements) = 0;
    // body is the element-list value, a null node when the envelope has none.
    virtual void readBody(svcrypto::JSONNode& body, ElementList& elements) = 0;
};

} // namespace svenvelope::v1
