#include "svenvelope/svenvelope_EnvelopeWriter_v1.h"

#include "svenvelope/svenvelope_WireConstants.h"

namespace svenvelope::v1 {

std::exception_ptr EnvelopeWriter_v1::write(svcrypto::JSONNode& root) noexcept
{
    try {
        writeHeader(root);
        svcrypto::JSONNode array = root.newArray();
        writeBody(array);
        const auto name = wire::EnvelopeElements.reveal();
        root.addMember(name.data(), name.size(), array);
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

} // namespace svenvelope::v1
