#include "svcore/svcore_UUID.h"

#include <uuid/uuid.h>

namespace svcore {

void UUID::generate(UUID& out)
{
    uuid_t bytes;
    uuid_generate_random(bytes);
    // Byte order as delivered; never reinterpret as host-endian words.
    std::memcpy(out.words, bytes, sizeof bytes);
}

} // namespace svcore
