// Cuts records from arbitrary bytes as the client does from its receive buffer.
#include "persistance/PersistanceRecord.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace Sorvane::Communication::Persistance;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::size_t offset = 0;
    while (offset < size) {
        const auto result = cutPersistanceRecord(data + offset, size - offset);
        if (result.status == PersistanceCut::NeedMore || result.status == PersistanceCut::Broken)
            break;
        if (result.consumed == 0 || result.consumed > size - offset)
            std::abort();
        offset += result.consumed;
    }
    return 0;
}
