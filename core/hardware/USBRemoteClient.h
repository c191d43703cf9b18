#pragma once

#include "hardware/MidiBackend.h"

#include <Poco/BasicEvent.h>
#include <Poco/FIFOBuffer.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace Sorvane::Communication::Hardware::USBRemote {

// The USB remote seen over MIDI: finds it among the MIDI devices, identifies it with an ID request, reports it
// on `USBRemoteStatus` (0 identified, 100 gone), sends it system-exclusive frames and hands every byte it sends
// to `onMidiData`. It reads only the ID reply; every other frame is the business of the remote and the unit.
//
// Threads: findRemote, midiSendSysexSync and sendUnitGoneSequence from any thread; the MIDI callbacks (packets,
// devices added and removed) run on the backend's thread, and so do the status reports they cause. No MIDI call
// is made before the first findRemote.
class USBRemoteClient {
public:
    enum Status : std::uint8_t { Identified = 0, Gone = 100 };

    static constexpr std::uint32_t kUSBVendorProduct = 0x0483A31B;
    static constexpr std::size_t kReceiveBufferSize = 16384;
    // Largest piece handed to the MIDI service at once.
    static constexpr std::size_t kSendChunk = 720;
    static constexpr std::size_t kMaximumSend = 65535;

    // Without a backend, the system's MIDI service (the ALSA sequencer).
    explicit USBRemoteClient(std::unique_ptr<MidiBackend> backend = nullptr);
    virtual ~USBRemoteClient();
    USBRemoteClient(const USBRemoteClient&) = delete;
    USBRemoteClient& operator=(const USBRemoteClient&) = delete;

    // Creates the MIDI client when it does not exist, connects to every device that is the remote and sends it
    // the ID request. False when the MIDI client cannot be made or the remote's source cannot be connected (then
    // status 100); true otherwise, also when no remote is attached.
    bool findRemote();
    // Sends bytes already in wire form to the remote; returns the number handed on. Refuses (0) 65535 bytes or
    // more. Without a remote the MIDI service refuses and the error is logged.
    std::size_t midiSendSysexSync(const std::uint8_t* bytes, std::size_t length);
    // Tells a present remote that its unit is gone: the frames of types 11, 7 and 2.
    void sendUnitGoneSequence();

    std::uint32_t source() const;
    std::uint32_t destination() const;
    // Both endpoints known.
    bool isPresent() const;
    // "rm-" and the remote's number, and its 12-digit serial; empty before the first ID reply.
    std::string remoteName() const;
    std::string remoteSerial() const;

    Poco::BasicEvent<const std::uint8_t> USBRemoteStatus;

protected:
    // The bytes of every MIDI packet from the remote, before they are parsed here. Backend thread.
    virtual void onMidiData(const std::uint8_t* bytes, std::size_t length);
    // A derived destructor calls this first: once it returns, no MIDI callback (onMidiData, parsing, status
    // reports of arrivals and removals) runs any more; sending still works.
    void stopMidiData() noexcept;

private:
    bool createClient();
    void fire(std::uint8_t status);
    void forgetRemote();

    void onPacket(std::uint32_t sender, const std::uint8_t* bytes, std::size_t length);
    void onAdded(std::uint32_t endpoint, MidiBackend::EndpointKind kind);
    void onRemoved(std::uint32_t endpoint, MidiBackend::EndpointKind kind);
    void parseReceived();
    void handleMessage(const std::uint8_t* wire, std::size_t length);

    std::unique_ptr<MidiBackend> _backend;

    mutable std::mutex _mutex; // the endpoints and the identity
    std::string _remoteName;
    std::string _remoteSerial;
    std::uint32_t _source = 0;
    std::uint32_t _destination = 0;

    std::mutex _findMutex;   // one scan at a time
    std::mutex _packetMutex; // one MIDI callback at a time; guards _listening
    bool _listening = true;
    Poco::FIFOBuffer _receiveBuffer;
};

} // namespace Sorvane::Communication::Hardware::USBRemote
