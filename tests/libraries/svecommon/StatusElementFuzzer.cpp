// Reads arbitrary bytes as one status element's body and opens its record: reading either succeeds or changes
// nothing, and the record answers 0 or 11 whatever the seal holds.
#include "svecommon/status/v1/svecommon_StatusEnvelopeElement_v1.h"

#include "svcore/svcore_Exception.h"
#include "svcrypto/svcrypto_JSONDocument.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

std::string bodyOf(const svecommon::v1::StatusEnvelopeElement_v1& element)
{
    svcrypto::JSONDocument document(svcrypto::JSONDocument::kindObject);
    svcrypto::JSONNode root = document.root();
    element.write(root);
    std::string text;
    document.write(text);
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    svcrypto::JSONDocument document(svcrypto::JSONDocument::kindNull);
    try {
        document.parse(data, size);
    } catch (const svcore::Exception&) {
        return 0;
    }
    auto* element = new svecommon::v1::StatusEnvelopeElement_v1();
    element->addRef();
    const std::string before = bodyOf(*element);
    try {
        element->read(document.root());
    } catch (const svcore::Exception&) {
        if (bodyOf(*element) != before)
            std::abort();
    }
    svecommon::StatusRecord record;
    const int code = element->statusRecord(record);
    if (code != 0 && code != 11)
        std::abort();
    svcore::VRefCounted::unref(element);
    return 0;
}
