#pragma once

#include <Poco/Notification.h>

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Sorvane::Notification {

// One meter datagram of the connected unit, decoded. Posted quietly on the meter client's reactor thread; a
// plain value once built, so observers may read it on that thread without a lock.
class AudioMetersNotification : public Poco::Notification {
public:
    struct Channel {
        int channelId = 0;       // from one byte
        float peak = 0;          // dB, -127 to 0
        float peakHold = 0;      // dB
        float rms = 0;           // dB
        std::uint32_t label = 0; // the datagram's 4 label bytes, read little-endian
    };
    using Header = std::array<std::uint64_t, 3>;

    AudioMetersNotification(std::vector<Channel> channels, const Header& header)
        : _channels(std::move(channels)), _header(header)
    {
    }

    // In datagram order.
    const std::vector<Channel>& channels() const noexcept { return _channels; }
    // The three header values as received; their meaning is the unit's.
    const Header& header() const noexcept { return _header; }

    std::string name() const override { return "AudioMetersNotification"; }

protected:
    ~AudioMetersNotification() override = default;

private:
    std::vector<Channel> _channels;
    Header _header;
};

} // namespace Sorvane::Notification
