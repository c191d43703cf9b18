/*
 * Runs one ALSA sequencer client that lists devices, sends bytes and reports incoming MIDI and
 * ports that come and go. open() creates the handle, two ports, the decoder and an eventfd, then
 * starts the poll thread. That thread drains events under the mutex into a list and calls the
 * handlers after releasing it. close() wakes and joins the thread before it frees the handle, so
 * run() never sees a freed one. An endpoint number packs a client and a port, and 0 means no
 * endpoint.
 */
#include "hardware/AlsaMidiBackend.h"

#include "base/Logger.h"

#include <alsa/asoundlib.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

namespace Sorvane::Communication::Hardware::USBRemote {

namespace {

// Both bits are required: a port that can be read or written but not subscribed to does not count
// as an endpoint.
constexpr unsigned kReadable = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;
constexpr unsigned kWritable = SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;
// A full output pool is waited for this long before a send is given up.
constexpr int kSendWaitMs = 1000;

// A file that cannot be opened gives an empty string, which parseUsbId later turns into 0.
std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// What the poll thread found, handed on once the handle's lock is released.
struct Delivery {
    enum Kind { Packet, Added, Removed } kind;
    std::uint32_t endpoint;
    MidiBackend::EndpointKind endpointKind;
    std::vector<std::uint8_t> bytes;
};

} // namespace

std::uint32_t AlsaMidiBackend::endpoint(int client, int port) noexcept
{
    // Bit 16 keeps the result nonzero even for 0:0. Client 20, port 1 gives 0x11401, from which
    // clientOf takes 0x14 = 20 and portOf 1.
    return 0x10000u | static_cast<std::uint32_t>(client & 0xFF) << 8 | static_cast<std::uint32_t>(port & 0xFF);
}

std::uint32_t AlsaMidiBackend::parseUsbId(const std::string& text) noexcept
{
    unsigned vendor = 0;
    unsigned product = 0;
    int consumed = 0;
    // The %n count must reach 9, so both numbers need four digits: "0483:a31b" gives 0x0483A31B,
    // while "483:a31b" stops at 8 and gives 0. Only newlines may follow.
    if (std::sscanf(text.c_str(), "%4x:%4x%n", &vendor, &product, &consumed) != 2 || consumed != 9)
        return 0;
    for (std::size_t i = 9; i < text.size(); ++i)
        if (text[i] != '\n')
            return 0;
    return static_cast<std::uint32_t>(vendor << 16 | product);
}

AlsaMidiBackend::~AlsaMidiBackend()
{
    close();
}

void AlsaMidiBackend::setHandlers(Handlers handlers)
{
    std::lock_guard lock(_mutex);
    _handlers = std::move(handlers);
}

bool AlsaMidiBackend::isOpen() const
{
    std::lock_guard lock(_mutex);
    return _seq != nullptr;
}

MidiBackend::OpenResult AlsaMidiBackend::open()
{
    std::lock_guard lock(_mutex);
    if (_seq)
        return OpenResult::Opened;
    snd_seq_t* seq = nullptr;
    // Non-blocking mode lets run() drain events until -EAGAIN and lets send() time its own wait; a
    // blocking call would sit there holding the mutex.
    int result = snd_seq_open(&seq, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK);
    if (result < 0) {
        logLine(LogWarning, "[hardware/usbremote] ALSA sequencer: %s", snd_strerror(result));
        return OpenResult::ClientFailed;
    }
    _seq = seq;
    snd_seq_set_client_name(_seq, kClientName);
    _ownClient = snd_seq_client_id(_seq);
    _outputPort = snd_seq_create_simple_port(_seq, kOutputPortName, kReadable,
                                             SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    if (_outputPort < 0) {
        logLine(LogWarning, "[hardware/usbremote] ALSA sequencer: %s", snd_strerror(_outputPort));
        closeHandle();
        return OpenResult::OutputPortFailed;
    }
    _inputPort = snd_seq_create_simple_port(_seq, kInputPortName, kWritable,
                                            SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    if (_inputPort < 0) {
        logLine(LogWarning, "[hardware/usbremote] ALSA sequencer: %s", snd_strerror(_inputPort));
        closeHandle();
        return OpenResult::InputPortFailed;
    }
    // A failure here is only logged: devices can still be listed and used, but ports that appear
    // later are not announced.
    result = snd_seq_connect_from(_seq, _inputPort, SND_SEQ_CLIENT_SYSTEM, SND_SEQ_PORT_SYSTEM_ANNOUNCE);
    if (result < 0)
        logLine(LogWarning, "[hardware/usbremote] No hot-plug of MIDI devices (System:Announce: %s)",
                snd_strerror(result));
    if (snd_midi_event_new(256, &_decoder) < 0) {
        closeHandle();
        return OpenResult::ClientFailed;
    }
    // Makes the decoder write the status byte of every message, so a packet can be read without
    // the one before it.
    snd_midi_event_no_status(_decoder, 1);
    _wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (_wakeFd < 0) {
        closeHandle();
        return OpenResult::ClientFailed;
    }
    // Started last, once all that run() uses exists; its first lock waits until this method has
    // let go of the mutex.
    _thread = std::thread(&AlsaMidiBackend::run, this);
    return OpenResult::Opened;
}

// The caller holds the mutex and no poll thread may be running. Each member is released only if
// set and then reset, so this serves a half-finished open() and a repeated close() alike.
void AlsaMidiBackend::closeHandle()
{
    if (_decoder) {
        snd_midi_event_free(_decoder);
        _decoder = nullptr;
    }
    if (_seq) {
        snd_seq_close(_seq);
        _seq = nullptr;
    }
    if (_wakeFd >= 0) {
        ::close(_wakeFd);
        _wakeFd = -1;
    }
    _inputPort = _outputPort = _ownClient = -1;
}

void AlsaMidiBackend::close()
{
    // Taken out under the lock but joined without it: run() needs the mutex to finish its round,
    // and holding it here would deadlock. A handler must not call close(), as the poll thread
    // would then join itself.
    std::thread thread;
    {
        std::lock_guard lock(_mutex);
        if (_wakeFd >= 0) {
            const std::uint64_t one = 1;
            [[maybe_unused]] const ssize_t written = ::write(_wakeFd, &one, sizeof one);
        }
        thread = std::move(_thread);
    }
    if (thread.joinable())
        thread.join();
    std::lock_guard lock(_mutex);
    closeHandle();
}

std::uint32_t AlsaMidiBackend::usbIdOfCard(int card) const
{
    const std::string number = std::to_string(card);
    if (const std::uint32_t id = parseUsbId(readFile("/proc/asound/card" + number + "/usbid")))
        return id;
    // The card's device is the USB interface; its parent, the USB device, holds the ids.
    const std::string base = "/sys/class/sound/card" + number + "/device/../";
    std::string vendor = readFile(base + "idVendor");
    std::string product = readFile(base + "idProduct");
    // The vendor's newline would stand before the colon and spoil the match; the product's comes
    // last, where parseUsbId allows it.
    if (!vendor.empty() && vendor.back() == '\n')
        vendor.pop_back();
    return parseUsbId(vendor + ":" + product);
}

std::vector<MidiBackend::Device> AlsaMidiBackend::devices()
{
    std::vector<Device> found;
    std::lock_guard lock(_mutex);
    if (!_seq)
        return found;
    snd_seq_client_info_t* client = nullptr;
    snd_seq_port_info_t* port = nullptr;
    snd_seq_client_info_malloc(&client);
    snd_seq_port_info_malloc(&port);
    snd_seq_client_info_set_client(client, -1);
    while (snd_seq_query_next_client(_seq, client) >= 0) {
        const int id = snd_seq_client_info_get_client(client);
        if (id == SND_SEQ_CLIENT_SYSTEM || id == _ownClient)
            continue;
        Device device;
        device.name = snd_seq_client_info_get_name(client);
        device.online = true; // a client exists only while its device does
        const int card = snd_seq_client_info_get_card(client);
        // Clients without a sound card, such as other programs, report a negative card and get id
        // 0.
        device.usbVendorProduct = card >= 0 ? usbIdOfCard(card) : 0;
        snd_seq_port_info_set_client(port, id);
        snd_seq_port_info_set_port(port, -1);
        while (snd_seq_query_next_port(_seq, port) >= 0) {
            const unsigned caps = snd_seq_port_info_get_capability(port);
            if (caps & SND_SEQ_PORT_CAP_NO_EXPORT)
                continue;
            const bool readable = (caps & kReadable) == kReadable;
            const bool writable = (caps & kWritable) == kWritable;
            if (!readable && !writable)
                continue;
            // Every usable port is counted, but only the first supplies the addresses. With a
            // read-only port followed by a two-way one, entities is 2, source is the first port
            // and destination is 0.
            if (device.entities++ == 0) {
                const std::uint32_t address = endpoint(id, snd_seq_port_info_get_port(port));
                device.sources = readable ? 1 : 0;
                device.destinations = writable ? 1 : 0;
                device.source = readable ? address : 0;
                device.destination = writable ? address : 0;
            }
        }
        found.push_back(std::move(device));
    }
    snd_seq_port_info_free(port);
    snd_seq_client_info_free(client);
    return found;
}

bool AlsaMidiBackend::connectSource(std::uint32_t source)
{
    std::lock_guard lock(_mutex);
    if (!_seq || source == 0)
        return false;
    const int result = snd_seq_connect_from(_seq, _inputPort, clientOf(source), portOf(source));
    // Already subscribed counts as connected.
    if (result < 0 && result != -EBUSY) {
        logLine(LogWarning, "[hardware/usbremote] ALSA sequencer: connect %d:%d: %s", clientOf(source),
                portOf(source), snd_strerror(result));
        return false;
    }
    return true;
}

// Returns 0 or a negative errno value. The bytes travel as one variable-length event, whatever
// message they hold, and the mutex stays held through any wait.
int AlsaMidiBackend::send(std::uint32_t destination, const std::uint8_t* bytes, std::size_t length)
{
    std::lock_guard lock(_mutex);
    if (!_seq)
        return -EBADF;
    if (destination == 0)
        return -ENODEV;
    snd_seq_event_t event;
    snd_seq_ev_clear(&event);
    snd_seq_ev_set_source(&event, _outputPort);
    snd_seq_ev_set_dest(&event, clientOf(destination), portOf(destination));
    snd_seq_ev_set_direct(&event);
    snd_seq_ev_set_sysex(&event, static_cast<unsigned>(length), const_cast<std::uint8_t*>(bytes));
    // Counts 10 ms for each wait, so a pool that stays full is tried 101 times, with 100 waits
    // between, before -EAGAIN is returned. A poll that ends early still counts in full.
    for (int waited = 0;; waited += 10) {
        const int result = snd_seq_event_output_direct(_seq, &event);
        if (result >= 0)
            return 0;
        if (result != -EAGAIN || waited >= kSendWaitMs)
            return result;
        // The sequencer's pool is full: wait until it takes events again.
        pollfd descriptors[4];
        const int count = snd_seq_poll_descriptors(_seq, descriptors, 4, POLLOUT);
        ::poll(descriptors, static_cast<nfds_t>(count > 0 ? count : 0), 10);
    }
}

void AlsaMidiBackend::run()
{
    std::vector<pollfd> descriptors;
    {
        std::lock_guard lock(_mutex);
        const int count = snd_seq_poll_descriptors_count(_seq, POLLIN);
        descriptors.resize(static_cast<std::size_t>(count) + 1);
        descriptors[0] = pollfd{_wakeFd, POLLIN, 0};
        snd_seq_poll_descriptors(_seq, descriptors.data() + 1, static_cast<unsigned>(count), POLLIN);
    }
    for (;;) {
        for (auto& descriptor : descriptors)
            descriptor.revents = 0;
        // Waits without the mutex, so the other methods can work while no events arrive.
        if (::poll(descriptors.data(), static_cast<nfds_t>(descriptors.size()), -1) < 0) {
            if (errno == EINTR)
                continue;
            logLine(LogError, "[hardware/usbremote] MIDI poll failed: %d", errno);
            return;
        }
        // Checked before any MIDI input, so close() is not held up by events still pending.
        if (descriptors[0].revents != 0)
            return;

        std::vector<Delivery> deliveries;
        Handlers handlers;
        {
            std::lock_guard lock(_mutex);
            // A copy, so setHandlers() may replace them meanwhile; the current round still calls
            // the old ones.
            handlers = _handlers;
            for (;;) {
                snd_seq_event_t* event = nullptr;
                const int result = snd_seq_event_input(_seq, &event);
                if (result == -EAGAIN)
                    break;
                // Events were dropped, but the sequencer can still be read, so the drain goes on.
                if (result == -ENOSPC) {
                    logLine(LogWarning, "%s", "[hardware/usbremote] MIDI input overrun: events lost");
                    continue;
                }
                if (result < 0 || !event)
                    break;
                const std::uint32_t sender = endpoint(event->source.client, event->source.port);
                switch (event->type) {
                case SND_SEQ_EVENT_PORT_START:
                case SND_SEQ_EVENT_PORT_EXIT: {
                    // The announced port is in the event's data; its source is the announcer
                    // itself.
                    const snd_seq_addr_t address = event->data.addr;
                    if (address.client == _ownClient)
                        break;
                    const std::uint32_t which = endpoint(address.client, address.port);
                    const auto kind = event->type == SND_SEQ_EVENT_PORT_START ? Delivery::Added : Delivery::Removed;
                    // The announcement gives an address but no capabilities, so the port is
                    // reported as both a source and a destination.
                    deliveries.push_back({kind, which, EndpointKind::Source, {}});
                    deliveries.push_back({kind, which, EndpointKind::Destination, {}});
                    break;
                }
                case SND_SEQ_EVENT_CLIENT_START:
                case SND_SEQ_EVENT_CLIENT_EXIT:
                case SND_SEQ_EVENT_CLIENT_CHANGE:
                case SND_SEQ_EVENT_PORT_CHANGE:
                case SND_SEQ_EVENT_PORT_SUBSCRIBED:
                case SND_SEQ_EVENT_PORT_UNSUBSCRIBED:
                    break; // a client's ports announce themselves, on start and on exit
                case SND_SEQ_EVENT_SYSEX: {
                    const auto* data = static_cast<const std::uint8_t*>(event->data.ext.ptr);
                    // The data belongs to the library and lasts only until the next input call,
                    // hence the copy.
                    deliveries.push_back({Delivery::Packet, sender, EndpointKind::Source,
                                          std::vector<std::uint8_t>(data, data + event->data.ext.len)});
                    break;
                }
                default: {
                    unsigned char bytes[16];
                    const long count = snd_midi_event_decode(_decoder, bytes, sizeof bytes, event);
                    if (count > 0)
                        deliveries.push_back({Delivery::Packet, sender, EndpointKind::Source,
                                              std::vector<std::uint8_t>(bytes, bytes + count)});
                    break;
                }
                }
            }
        }
        // Runs in arrival order with the mutex free, so a handler may call connectSource(), send()
        // or devices(), which lock it.
        for (const Delivery& delivery : deliveries) {
            if (delivery.kind == Delivery::Packet && handlers.packet)
                handlers.packet(delivery.endpoint, delivery.bytes.data(), delivery.bytes.size());
            else if (delivery.kind == Delivery::Added && handlers.added)
                handlers.added(delivery.endpoint, delivery.endpointKind);
            else if (delivery.kind == Delivery::Removed && handlers.removed)
                handlers.removed(delivery.endpoint, delivery.endpointKind);
        }
    }
}

} // namespace Sorvane::Communication::Hardware::USBRemote
