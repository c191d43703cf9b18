#include "hardware/USBRemoteClient.h"

#include "hardware/AlsaMidiBackend.h"
#include "hardware/USBRemoteSysex.h"

#include "base/Logger.h"

#include <Poco/Exception.h>

#include <algorithm>
#include <cstring>
#include <exception>

namespace Sorvane::Communication::Hardware::USBRemote {

namespace {

const std::uint8_t* find(const std::uint8_t* from, const std::uint8_t* to, std::uint8_t byte)
{
    return static_cast<const std::uint8_t*>(std::memchr(from, byte, static_cast<std::size_t>(to - from)));
}

} // namespace

USBRemoteClient::USBRemoteClient(std::unique_ptr<MidiBackend> backend)
    : _backend(backend ? std::move(backend) : std::make_unique<AlsaMidiBackend>()),
      _receiveBuffer(kReceiveBufferSize, true)
{
    MidiBackend::Handlers handlers;
    handlers.packet = [this](std::uint32_t sender, const std::uint8_t* bytes, std::size_t length) {
        onPacket(sender, bytes, length);
    };
    handlers.added = [this](std::uint32_t endpoint, MidiBackend::EndpointKind kind) { onAdded(endpoint, kind); };
    handlers.removed = [this](std::uint32_t endpoint, MidiBackend::EndpointKind kind) { onRemoved(endpoint, kind); };
    _backend->setHandlers(std::move(handlers));
}

USBRemoteClient::~USBRemoteClient()
{
    stopMidiData();
    sendUnitGoneSequence();
    logLine(LogInformation, "%s", "[hardware/usbremote] USB Remmote disconnected !");
    forgetRemote();
    fire(Gone);
    _backend->close();
}

void USBRemoteClient::stopMidiData() noexcept
{
    std::lock_guard lock(_packetMutex);
    _listening = false;
}

void USBRemoteClient::onMidiData(const std::uint8_t*, std::size_t) {}

std::uint32_t USBRemoteClient::source() const
{
    std::lock_guard lock(_mutex);
    return _source;
}

std::uint32_t USBRemoteClient::destination() const
{
    std::lock_guard lock(_mutex);
    return _destination;
}

bool USBRemoteClient::isPresent() const
{
    std::lock_guard lock(_mutex);
    return _source != 0 && _destination != 0;
}

std::string USBRemoteClient::remoteName() const
{
    std::lock_guard lock(_mutex);
    return _remoteName;
}

std::string USBRemoteClient::remoteSerial() const
{
    std::lock_guard lock(_mutex);
    return _remoteSerial;
}

void USBRemoteClient::forgetRemote()
{
    std::lock_guard lock(_mutex);
    _source = 0;
    _destination = 0;
}

void USBRemoteClient::fire(std::uint8_t status)
{
    try {
        USBRemoteStatus.notify(this, status);
    } catch (const Poco::Exception& e) {
        logLine(LogError, "[hardware/usbremote] %s", e.displayText().c_str());
    } catch (const std::exception& e) {
        logLine(LogError, "[hardware/usbremote] %s", e.what());
    } catch (...) {
        logLine(LogError, "%s", "[hardware/usbremote] Unknown exception in status handler !");
    }
}

bool USBRemoteClient::createClient()
{
    if (_backend->isOpen())
        return true;
    try {
        switch (_backend->open()) {
        case MidiBackend::OpenResult::Opened:
            return true;
        case MidiBackend::OpenResult::ClientFailed:
            logLine(LogError, "%s", "[hardware/usbremote] Unable to create midi client !");
            break;
        case MidiBackend::OpenResult::OutputPortFailed:
            logLine(LogError, "%s", "[hardware/usbremote] Unable to create midi output port");
            break;
        case MidiBackend::OpenResult::InputPortFailed:
            logLine(LogError, "%s", "[hardware/usbremote] Unable to create midi input port");
            break;
        }
    } catch (const std::exception& e) {
        logLine(LogError, "[hardware/usbremote] %s", e.what());
    } catch (...) {
        logLine(LogError, "%s", "[hardware/usbremote] Unknow exception while create midi client !");
    }
    _backend->close();
    return false;
}

bool USBRemoteClient::findRemote()
{
    std::lock_guard scanning(_findMutex);
    if (!createClient())
        return false;
    for (const MidiBackend::Device& device : _backend->devices()) {
        if (device.usbVendorProduct != kUSBVendorProduct || !device.online || device.entities != 1 ||
            device.sources != 1 || device.destinations != 1)
            continue;
        {
            std::lock_guard lock(_mutex);
            _source = device.source;
            _destination = device.destination;
        }
        if (!_backend->connectSource(device.source)) {
            logLine(LogInformation, "%s", "[hardware/usbremote] USB Remmote disconnected !");
            forgetRemote();
            fire(Gone);
            return false;
        }
        logLine(LogInformation, "%s", "[hardware/usbremote] Sending initial ID_REQ");
        const Sysex::Bytes request = Sysex::wireMessage(Sysex::IdRequest);
        midiSendSysexSync(request.data(), request.size());
    }
    return true;
}

std::size_t USBRemoteClient::midiSendSysexSync(const std::uint8_t* bytes, std::size_t length)
{
    if (length >= kMaximumSend) {
        logLine(LogError, "[hardware/usbremote] MidiSendSysexSync refused %zu bytes", length);
        return 0;
    }
    const std::uint32_t to = destination();
    for (std::size_t at = 0; at < length; at += kSendChunk) {
        const int result = _backend->send(to, bytes + at, std::min(kSendChunk, length - at));
        if (result != 0)
            logLine(LogError, "[hardware/usbremote] MidiSendSysexSync error: %d", result);
    }
    return length;
}

void USBRemoteClient::sendUnitGoneSequence()
{
    if (!isPresent())
        return;
    for (const Sysex::Bytes& frame : Sysex::unitGoneSequence())
        midiSendSysexSync(frame.data(), frame.size());
}

void USBRemoteClient::onAdded(std::uint32_t, MidiBackend::EndpointKind kind)
{
    std::lock_guard listening(_packetMutex);
    if (_listening && kind == MidiBackend::EndpointKind::Destination)
        findRemote();
}

void USBRemoteClient::onRemoved(std::uint32_t endpoint, MidiBackend::EndpointKind kind)
{
    std::lock_guard listening(_packetMutex);
    if (!_listening)
        return;
    {
        std::lock_guard lock(_mutex);
        if (_source == 0 || _destination == 0)
            return;
        const bool ours = kind == MidiBackend::EndpointKind::Source ? endpoint == _source : endpoint == _destination;
        if (!ours)
            return;
        _source = 0;
        _destination = 0;
    }
    logLine(LogInformation, "%s", "[hardware/usbremote] USB Remmote disconnected !");
    fire(Gone);
}

void USBRemoteClient::onPacket(std::uint32_t sender, const std::uint8_t* bytes, std::size_t length)
{
    // Other programs may connect to our input port as well: only the remote is listened to.
    if (sender != source()) {
        logLine(LogWarning, "[hardware/usbremote] %zu MIDI bytes from a sender that is not the remote dropped",
                length);
        return;
    }
    std::lock_guard lock(_packetMutex);
    if (!_listening)
        return;
    onMidiData(bytes, length);
    std::size_t taken = 0;
    do {
        std::size_t room = 0;
        {
            Poco::Mutex::ScopedLock bufferLock(_receiveBuffer.mutex());
            room = _receiveBuffer.available();
        }
        const std::size_t part = std::min(room, length - taken);
        if (part > 0)
            _receiveBuffer.write(reinterpret_cast<const char*>(bytes + taken), part);
        taken += part;
        parseReceived();
    } while (taken < length);
}

void USBRemoteClient::parseReceived()
{
    try {
        for (;;) {
            const std::size_t used = _receiveBuffer.used();
            if (used == 0)
                return;
            const auto* data = reinterpret_cast<const std::uint8_t*>(_receiveBuffer.begin());
            const std::uint8_t* end = data + used;
            if (data[0] != Sysex::kStart) {
                // Bytes before a start marker belong to no frame.
                const std::uint8_t* start = find(data, end, Sysex::kStart);
                _receiveBuffer.drain(start ? static_cast<std::size_t>(start - data) : used);
                continue;
            }
            const std::uint8_t* footer = find(data + 1, end, Sysex::kEnd);
            const std::uint8_t* restart = find(data + 1, footer ? footer : end, Sysex::kStart);
            if (restart) {
                // A frame cut short by the next one: the remote was unplugged mid-frame or a packet was lost.
                logLine(LogWarning, "[hardware/usbremote] Frame without end marker dropped (%zu bytes)",
                        static_cast<std::size_t>(restart - data));
                _receiveBuffer.drain(static_cast<std::size_t>(restart - data));
                continue;
            }
            if (!footer) {
                if (_receiveBuffer.isFull()) {
                    logLine(LogWarning, "[hardware/usbremote] Frame longer than %zu bytes dropped",
                            _receiveBuffer.size());
                    _receiveBuffer.drain(used);
                }
                return; // the rest of the frame comes with the next packet
            }
            const std::size_t frameLength = static_cast<std::size_t>(footer - data) + 1;
            handleMessage(data, frameLength);
            _receiveBuffer.drain(frameLength);
        }
    } catch (const std::exception& e) {
        logLine(LogError, "[hardware/usbremote] %s", e.what());
        _receiveBuffer.drain(_receiveBuffer.used());
    }
}

void USBRemoteClient::handleMessage(const std::uint8_t* wire, std::size_t length)
{
    const Sysex::Bytes message = Sysex::unpack(wire, length);
    const std::size_t n = message.size();
    switch (Sysex::checkMessage(message)) {
    case Sysex::Check::Valid:
        break;
    case Sysex::Check::TooShort:
        logLine(LogWarning, "[hardware/usbremote] Not enough data %zu/%zu", n, Sysex::kFrameOverhead);
        return;
    case Sysex::Check::BadHeader:
        logLine(LogWarning, "%s", "[hardware/usbremote] Bad header / manufacturer code.");
        return;
    case Sysex::Check::BadLength:
        logLine(LogWarning, "[hardware/usbremote] Bad message length %zu/%zu", n,
                Sysex::payloadLength(message) + Sysex::kFrameOverhead);
        return;
    case Sysex::Check::BadFooter:
        logLine(LogWarning, "%s", "[hardware/usbremote] Bad footer");
        return;
    }
    if (Sysex::messageType(message) != Sysex::IdReply)
        return;

    const std::uint8_t* payload = message.data() + Sysex::kHeaderSize;
    const std::size_t payloadLength = Sysex::payloadLength(message);
    if (payloadLength < Sysex::kIdReplyMinimumPayload) {
        logLine(LogWarning, "[hardware/usbremote] ID reply too short %zu/%zu", payloadLength,
                Sysex::kIdReplyMinimumPayload);
        return;
    }
    // The identity is the one frame read here: a damaged one must not name the remote.
    const std::uint32_t crc = Sysex::crc32(payload, payloadLength);
    if (crc != Sysex::crcField(message)) {
        logLine(LogWarning, "[hardware/usbremote] Bad CRC %08X/%08X", static_cast<unsigned>(Sysex::crcField(message)),
                static_cast<unsigned>(crc));
        return;
    }
    const Sysex::RemoteIdentity identity = Sysex::decodeIdReply(payload, payloadLength);
    {
        std::lock_guard lock(_mutex);
        _remoteName = identity.name;
        _remoteSerial = identity.serial;
    }
    logLine(LogInformation, "%s", "[hardware/usbremote] Received SVV_ID_REP");
    logLine(LogInformation, "%s", "[hardware/usbremote] USB Remmote connected");
    fire(Identified);
}

} // namespace Sorvane::Communication::Hardware::USBRemote
