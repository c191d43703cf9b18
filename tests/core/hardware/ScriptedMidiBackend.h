#pragma once

// A MIDI service scripted by the test: the devices it lists, what open and connect answer, and a journal of what
// the client sent. The test plays the service's callbacks (packets, devices plugged and unplugged) on its own
// thread; sends may come from any thread.

#include "hardware/MidiBackend.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace SorvaneTest {

class ScriptedMidiBackend : public Sorvane::Communication::Hardware::USBRemote::MidiBackend {
public:
    using Bytes = std::vector<std::uint8_t>;

    // The remote as the client looks for it; endpoints derived from n so that several can be told apart.
    static Device remote(std::uint32_t n = 1)
    {
        Device device;
        device.name = "Remote " + std::to_string(n);
        device.usbVendorProduct = 0x0483A31B;
        device.online = true;
        device.entities = device.sources = device.destinations = 1;
        device.source = 0x100 * n + 1;
        device.destination = 0x100 * n + 2;
        return device;
    }

    // --- what the service answers
    void setDevices(std::vector<Device> devices)
    {
        std::lock_guard lock(_mutex);
        _devices = std::move(devices);
    }
    void setOpenResult(OpenResult result)
    {
        std::lock_guard lock(_mutex);
        _openResult = result;
    }
    void setConnectResult(bool result)
    {
        std::lock_guard lock(_mutex);
        _connectResult = result;
    }
    void setSendResult(int result)
    {
        std::lock_guard lock(_mutex);
        _sendResult = result;
    }

    // --- the service's callbacks, played by the test
    void receive(std::uint32_t source, const Bytes& bytes) { _handlers.packet(source, bytes.data(), bytes.size()); }
    void plug(const Device& device)
    {
        {
            std::lock_guard lock(_mutex);
            _devices.push_back(device);
        }
        _handlers.added(device.source, EndpointKind::Source);
        _handlers.added(device.destination, EndpointKind::Destination);
    }
    void unplug(const Device& device)
    {
        {
            std::lock_guard lock(_mutex);
            _devices.erase(std::remove_if(_devices.begin(), _devices.end(),
                                          [&](const Device& d) { return d.source == device.source; }),
                           _devices.end());
        }
        _handlers.removed(device.source, EndpointKind::Source);
        _handlers.removed(device.destination, EndpointKind::Destination);
    }

    // --- the journal; it may outlive the backend, which dies with its client
    struct Send {
        std::uint32_t destination;
        Bytes bytes;
        bool operator==(const Send&) const = default;
    };
    struct Journal {
        std::mutex mutex;
        std::vector<Send> sent;
        std::vector<Send> take()
        {
            std::lock_guard lock(mutex);
            return std::exchange(sent, {});
        }
    };
    std::shared_ptr<Journal> journal() const { return _journal; }
    std::vector<Send> sent() const
    {
        std::lock_guard lock(_journal->mutex);
        return _journal->sent;
    }
    std::vector<Send> takeSent() { return _journal->take(); }
    std::vector<std::uint32_t> connectedSources() const
    {
        std::lock_guard lock(_mutex);
        return _connected;
    }
    int opens() const
    {
        std::lock_guard lock(_mutex);
        return _opens;
    }

    // --- MidiBackend
    void setHandlers(Handlers handlers) override { _handlers = std::move(handlers); }
    OpenResult open() override
    {
        std::lock_guard lock(_mutex);
        ++_opens;
        _open = _openResult == OpenResult::Opened;
        return _openResult;
    }
    bool isOpen() const override
    {
        std::lock_guard lock(_mutex);
        return _open;
    }
    void close() override
    {
        std::lock_guard lock(_mutex);
        _open = false;
    }
    std::vector<Device> devices() override
    {
        std::lock_guard lock(_mutex);
        return _devices;
    }
    bool connectSource(std::uint32_t source) override
    {
        std::lock_guard lock(_mutex);
        if (_connectResult)
            _connected.push_back(source);
        return _connectResult;
    }
    int send(std::uint32_t destination, const std::uint8_t* bytes, std::size_t length) override
    {
        std::lock_guard lock(_mutex);
        if (!_open || destination == 0)
            return -19;
        std::lock_guard journalLock(_journal->mutex);
        _journal->sent.push_back({destination, Bytes(bytes, bytes + length)});
        return _sendResult;
    }

private:
    Handlers _handlers;
    mutable std::mutex _mutex;
    std::vector<Device> _devices;
    OpenResult _openResult = OpenResult::Opened;
    bool _connectResult = true;
    int _sendResult = 0;
    bool _open = false;
    int _opens = 0;
    std::shared_ptr<Journal> _journal = std::make_shared<Journal>();
    std::vector<std::uint32_t> _connected;
};

} // namespace SorvaneTest
