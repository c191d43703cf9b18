#include "svenvelope/svenvelope_EnvelopeReader_v1.h"

#include "svenvelope/svenvelope_WireConstants.h"
#include "svenvelope/svenvelope_WireMembers.h"

namespace svenvelope::v1 {

std::exception_ptr EnvelopeReader_v1::read(svcrypto::JSONNode& root, ElementList& elements) noexcept
{
    const std::size_t before = elements.size();
    try {
        readHeader(root, elements);
        svcrypto::JSONNode body = takeMember(root, wire::EnvelopeElements);
        readBody(body, elements);
    } catch (...) {
        elements.resize(before);
        return std::current_exception();
    }
    return nullptr;
}

} // namespace svenvelope::v1
