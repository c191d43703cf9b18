#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Sorvane::Communication::Hardware::USBRemote {

// What the USB remote client needs of the system's MIDI service: a client with an input and an output port,
// the devices it sees, a source connected to the input port, sending to a destination and three callbacks.
// Endpoints are opaque non-zero numbers of the backend's choosing.
//
// Threads: open, close, devices, connectSource and send from any thread but the callbacks' own (close never from
// a callback); the callbacks run on a thread of the backend, one at a time, and none runs once close returned.
class MidiBackend {
public:
    enum class EndpointKind { Source, Destination };

    // One device as the MIDI service describes it; the client decides whether it is the remote.
    struct Device {
        std::string name;
        std::uint32_t usbVendorProduct = 0; // vendor << 16 | product; 0 when the device is no USB device
        bool online = false;
        int entities = 0;
        int sources = 0;          // of the first entity
        int destinations = 0;     // of the first entity
        std::uint32_t source = 0; // the first entity's first source and destination
        std::uint32_t destination = 0;
    };

    struct Handlers {
        // Bytes of one MIDI packet received on the input port, with the endpoint that sent it.
        std::function<void(std::uint32_t source, const std::uint8_t* bytes, std::size_t length)> packet;
        std::function<void(std::uint32_t endpoint, EndpointKind kind)> added;
        std::function<void(std::uint32_t endpoint, EndpointKind kind)> removed;
    };

    enum class OpenResult { Opened, ClientFailed, OutputPortFailed, InputPortFailed };

    virtual ~MidiBackend() = default;

    // Before the first open.
    virtual void setHandlers(Handlers handlers) = 0;
    // Creates the client and its ports when they do not exist; Opened when they do. The backend's own log line
    // carries the system's reason; the caller logs the step that failed.
    virtual OpenResult open() = 0;
    virtual bool isOpen() const = 0;
    // Stops the callbacks and releases the client; nothing when not open.
    virtual void close() = 0;

    virtual std::vector<Device> devices() = 0;
    // Delivers the source's packets to the packet callback; true also when it already does.
    virtual bool connectSource(std::uint32_t source) = 0;
    // Sends bytes (at most a few hundred: the caller cuts long messages) to a destination; 0 or the system's
    // negative error code.
    virtual int send(std::uint32_t destination, const std::uint8_t* bytes, std::size_t length) = 0;
};

} // namespace Sorvane::Communication::Hardware::USBRemote
