// Reads arbitrary bytes as one status element's body and opens its record: a read either succeeds or changes
// nothing, and the record answers 0 or 11 whatever the seal holds.
#include "svecommon/status/v1/svecommon_StatusEnvelopeElement_v1.h"

#include "svcore/svcore_Exception.h"
#include "svcrypto/svcrypto_JSONDocument.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <tuple>
#include <vector>

namespace {

using Element = svecommon::v1::StatusEnvelopeElement_v1;

auto valuesOf(const Element& e)
{
    return std::tuple(e.kind(), e.format(), e.value(), e.startsAt(), e.endsAt(), e.firstIdentifier().text(),
                      e.secondIdentifier().text(), std::vector<std::uint8_t>(e.data().begin(), e.data().end()));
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
    auto element = svenvelope::Ref<Element>::make();
    const auto before = valuesOf(*element);
    try {
        element->read(document.root());
    } catch (const svcore::Exception&) {
        if (valuesOf(*element) != before)
            std::abort();
    }
    svecommon::StatusRecord record;
    const int code = element->statusRecord(record);
    if (code != 0 && code != 11)
        std::abort();
    return 0;
}
