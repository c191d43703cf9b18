// Decodes arbitrary bytes as meter datagrams of both kinds.
#include "meters/AudioMetersDatagram.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace Sorvane::Communication::AudioMeters;

// A smaller unsigned size would wrap in the subtraction, so the header size is tested first.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // One object serves both passes, so channels left by a decoded first pass trip the empty check
    // if the second pass rejects the bytes without clearing them.
    MeterDatagram out;
    for (bool mode : {false, true}) {
        const auto status = decodeMeterDatagram(data, size, mode, out);
        if (status == MeterDatagramStatus::Decoded) {
            if (size < kMeterHeaderSize || size > kMeterDatagramCapacity ||
                out.channels.size() != (size - kMeterHeaderSize) / kMeterChannelSize)
                std::abort();
        } else if (!out.channels.empty()) {
            std::abort();
        }
    }
    return 0;
}
