#pragma once

#include "hardware/MidiBackend.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

struct _snd_seq;
struct snd_midi_event;

namespace Sorvane::Communication::Hardware::USBRemote {

// The ALSA sequencer as the USB remote's MIDI service: a duplex client "SorvaneApp" with the ports "Input" and
// "Output", subscribed to System:Announce for ports that come and go. A device is a sequencer client; its USB id
// comes from its sound card (procfs "usbid", else sysfs); its entities are its MIDI ports. Received events are
// handed on as raw MIDI bytes, a system-exclusive event as its own packet (long messages arrive in pieces).
//
// Threads: as MidiBackend; the callbacks run on the backend's poll thread, which an eventfd ends.
class AlsaMidiBackend : public MidiBackend {
public:
    static constexpr const char* kClientName = "SorvaneApp";
    static constexpr const char* kInputPortName = "Input";
    static constexpr const char* kOutputPortName = "Output";

    AlsaMidiBackend() = default;
    ~AlsaMidiBackend() override;
    AlsaMidiBackend(const AlsaMidiBackend&) = delete;
    AlsaMidiBackend& operator=(const AlsaMidiBackend&) = delete;

    void setHandlers(Handlers handlers) override;
    OpenResult open() override;
    bool isOpen() const override;
    void close() override;
    std::vector<Device> devices() override;
    bool connectSource(std::uint32_t source) override;
    int send(std::uint32_t destination, const std::uint8_t* bytes, std::size_t length) override;

    // The sequencer address behind an endpoint and back; endpoints are never 0.
    static std::uint32_t endpoint(int client, int port) noexcept;
    static int clientOf(std::uint32_t endpoint) noexcept { return static_cast<int>(endpoint >> 8 & 0xFF); }
    static int portOf(std::uint32_t endpoint) noexcept { return static_cast<int>(endpoint & 0xFF); }
    // A card's USB id as procfs writes it ("0483:a31b") to vendor << 16 | product; 0 for any other text.
    static std::uint32_t parseUsbId(const std::string& text) noexcept;

private:
    void run();
    std::uint32_t usbIdOfCard(int card) const;
    void closeHandle();

    mutable std::mutex _mutex; // the sequencer handle and its ports; never held while calling out
    _snd_seq* _seq = nullptr;
    snd_midi_event* _decoder = nullptr;
    int _inputPort = -1;
    int _outputPort = -1;
    int _ownClient = -1;
    int _wakeFd = -1;
    std::thread _thread;
    Handlers _handlers;
};

} // namespace Sorvane::Communication::Hardware::USBRemote
