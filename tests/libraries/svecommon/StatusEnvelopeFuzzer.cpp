// Reads arbitrary bytes as the deciphered plaintext of a status envelope, as a peer can send it: every element read
// must either come out whole or fail the envelope, and every record answer 0 or 11.
#include "svecommon/status/v1/svecommon_StatusEnvelopeElement_v1.h"
#include "svecommon/status/v1/svecommon_StatusEnvelopeReaderFactory_v1.h"

#include "svenvelope/svenvelope_Envelope.h"

#include "svcore/svcore_Exception.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const svecommon::v1::StatusEnvelopeReaderFactory_v1 reader;
    svenvelope::ElementList elements;
    try {
        svenvelope::readEnvelopeText(reader, data, size, elements);
    } catch (const svcore::Exception&) {
        if (!elements.empty())
            std::abort();
        return 0;
    }
    for (const auto& element : elements) {
        svecommon::StatusRecord record;
        const int code = dynamic_cast<const svecommon::v1::StatusEnvelopeElement_v1&>(*element).statusRecord(record);
        if (code != 0 && code != 11)
            std::abort();
    }
    return 0;
}
