/*
 * Finds a USB knob by its vendor and product id, reads its turns and presses on a thread of its
 * own and reports them through the handlers. The thread scans once, then waits in poll for a stop
 * request, hot-plug events and input. It alone opens the device and, until stop has joined it,
 * alone closes it. Other threads reach the knob through isConnected and setLed, which share _fd
 * with it under _deviceMutex.
 */
#include "hardware/EvdevKnobBackend.h"

#include "base/Logger.h"

#include <libevdev/libevdev.h>
#include <libudev.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace Sorvane::Communication::Hardware::PowerMate {

namespace {

// A sysfs id ("077d") as a number; -1 for anything else.
long hexAttribute(udev_device* device, const char* name)
{
    const char* text = udev_device_get_sysattr_value(device, name);
    if (!text || !*text)
        return -1;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 16);
    // Sysfs values may end in a newline, so that is accepted: "077d" gives 1917. Text with other
    // trailing characters gives -1, which equals no 16-bit id.
    return (*end == '\0' || *end == '\n') ? value : -1;
}

} // namespace

EvdevKnobBackend::~EvdevKnobBackend()
{
    stop();
}

std::uint8_t EvdevKnobBackend::rotationByte(int dial) noexcept
{
    // The sum is limited to a signed byte and sent as its two's complement: -1 becomes 255, and
    // 200 becomes 127.
    return static_cast<std::uint8_t>(std::clamp(dial, -128, 127) & 0xFF);
}

bool EvdevKnobBackend::start(std::uint16_t vendorId, std::uint16_t productId, Handlers handlers)
{
    // While a thread exists the call changes nothing: the new ids and handlers are ignored.
    if (_thread.joinable())
        return true;
    _vendorId = vendorId;
    _productId = productId;
    _handlers = std::move(handlers);
    _udev = udev_new();
    if (!_udev) {
        logLine(LogWarning, "%s", "[hardware/griffin] (udev) Could not create the device monitor");
        return false;
    }
    // Receiving starts before the thread scans, so a knob plugged in between is not missed. If
    // both find it, the check of _evdev keeps it from being opened twice.
    _monitor = udev_monitor_new_from_netlink(_udev, "udev");
    if (_monitor && (udev_monitor_filter_add_match_subsystem_devtype(_monitor, "input", nullptr) < 0 ||
                     udev_monitor_enable_receiving(_monitor) < 0)) {
        udev_monitor_unref(_monitor);
        _monitor = nullptr;
    }
    if (!_monitor)
        logLine(LogWarning, "%s", "[hardware/griffin] (udev) No hot-plug: a knob is found only at start");
    _wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (_wakeFd < 0) {
        logLine(LogWarning, "[hardware/griffin] (eventfd) %s", std::strerror(errno));
        stop();
        return false;
    }
    // Started last, because the thread reads the ids, handlers and descriptors set above without a
    // lock.
    _thread = std::thread(&EvdevKnobBackend::run, this);
    return true;
}

void EvdevKnobBackend::stop()
{
    // The thread must end before the descriptors it polls are closed. Handlers run on that thread,
    // so none of them may call stop. A failed start also comes here, with no thread to join.
    if (_thread.joinable()) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(_wakeFd, &one, sizeof one);
        _thread.join();
    }
    // A stop is not an unplugging, so the removed handler is not called.
    closeDevice(false);
    if (_wakeFd >= 0) {
        ::close(_wakeFd);
        _wakeFd = -1;
    }
    if (_monitor) {
        udev_monitor_unref(_monitor);
        _monitor = nullptr;
    }
    if (_udev) {
        udev_unref(_udev);
        _udev = nullptr;
    }
}

bool EvdevKnobBackend::isConnected() const
{
    std::lock_guard lock(_deviceMutex);
    return _fd >= 0;
}

bool EvdevKnobBackend::setLed(bool muted)
{
    // Held during the write, so closeDevice cannot close the descriptor in the middle of it.
    std::lock_guard lock(_deviceMutex);
    if (_fd < 0)
        return false;
    input_event event{};
    event.type = EV_MSC;
    event.code = MSC_PULSELED;
    event.value = muted ? kLedMuted : kLedUnmuted;
    if (::write(_fd, &event, sizeof event) != static_cast<ssize_t>(sizeof event)) {
        logLine(LogWarning, "[hardware/griffin] Could not set the knob's light: %s", std::strerror(errno));
        return false;
    }
    return true;
}

bool EvdevKnobBackend::matches(udev_device* device) const
{
    const char* name = udev_device_get_sysname(device);
    // The subsystem also lists entries such as "input7" or "mouse0"; only an "event" entry with a
    // device node can be read through evdev.
    if (!name || std::strncmp(name, "event", 5) != 0 || !udev_device_get_devnode(device))
        return false;
    // The ids belong to the input parent. The child owns that parent object, so it must not be
    // released here.
    udev_device* input = udev_device_get_parent_with_subsystem_devtype(device, "input", nullptr);
    return input && hexAttribute(input, "id/vendor") == _vendorId && hexAttribute(input, "id/product") == _productId;
}

void EvdevKnobBackend::scan()
{
    udev_enumerate* enumerate = udev_enumerate_new(_udev);
    if (!enumerate)
        return;
    udev_enumerate_add_match_subsystem(enumerate, "input");
    udev_enumerate_scan_devices(enumerate);
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate))
    {
        // Only one knob is held. A failed open leaves _evdev null, so the search goes on.
        if (_evdev)
            break;
        udev_device* device = udev_device_new_from_syspath(_udev, udev_list_entry_get_name(entry));
        if (device && matches(device))
            openDevice(device);
        if (device)
            udev_device_unref(device);
    }
    udev_enumerate_unref(enumerate);
}

void EvdevKnobBackend::openDevice(udev_device* device)
{
    const char* node = udev_device_get_devnode(device);
    // Writing is needed for the light, and non-blocking mode lets readEvents end when the queue is
    // empty.
    const int fd = ::open(node, O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        logLine(LogWarning, "[hardware/griffin] (%s) Cannot open the knob: %s", node, std::strerror(errno));
        return;
    }
    libevdev* evdev = nullptr;
    const int result = libevdev_new_from_fd(fd, &evdev);
    if (result < 0 || !libevdev_has_event_code(evdev, EV_REL, REL_DIAL)) {
        logLine(LogWarning, "[hardware/griffin] (%s) Not the knob's input node: %s", node,
                result < 0 ? std::strerror(-result) : "no dial");
        if (evdev)
            libevdev_free(evdev);
        ::close(fd);
        return;
    }
    // Exclusive: the knob's turns must not also reach the desktop as scroll or key events.
    if (libevdev_grab(evdev, LIBEVDEV_GRAB) < 0)
        logLine(LogWarning, "[hardware/griffin] (%s) Knob is used by another program as well", node);
    _evdev = evdev;
    // Kept to recognise the device in a later remove event.
    _syspath = udev_device_get_syspath(device);
    // A button already held at opening is then right in the first report, even if that comes from
    // a turn.
    _button = libevdev_get_event_value(evdev, EV_KEY, BTN_0) != 0;
    _dial = 0;
    _pending = false;
    {
        std::lock_guard lock(_deviceMutex);
        _fd = fd;
    }
    // Called after the lock is released, so the handler can use setLed at once.
    if (_handlers.connected)
        _handlers.connected();
}

void EvdevKnobBackend::closeDevice(bool reportRemoval)
{
    // Makes a second close harmless: when a read error is followed by the remove event, the
    // removal is reported once.
    if (!_evdev)
        return;
    {
        std::lock_guard lock(_deviceMutex);
        // libevdev_free leaves the descriptor open, so it is closed separately. Both happen under
        // the lock, which keeps setLed off a closed descriptor.
        libevdev_free(_evdev);
        ::close(_fd);
        _fd = -1;
    }
    _evdev = nullptr;
    _syspath.clear();
    if (reportRemoval && _handlers.removed)
        _handlers.removed();
}

// Reads until the queue is empty and gathers button and dial changes into one report per
// SYN_REPORT. Dial steps of +1 and +2 before it give a rotation of 3. A group without a button or
// dial event gives no report.
void EvdevKnobBackend::readEvents()
{
    unsigned flags = LIBEVDEV_READ_FLAG_NORMAL;
    for (;;) {
        input_event event{};
        const int result = libevdev_next_event(_evdev, flags, &event);
        if (result == -EAGAIN) {
            // While syncing, -EAGAIN means only that the state has been replayed, so normal
            // reading resumes; otherwise the queue is empty.
            if (flags == LIBEVDEV_READ_FLAG_SYNC) {
                flags = LIBEVDEV_READ_FLAG_NORMAL;
                continue;
            }
            return;
        }
        if (result < 0) {
            logLine(LogWarning, "[hardware/griffin] Knob read failed: %s", std::strerror(-result));
            closeDevice(true);
            // closeDevice has cleared _evdev, so the loop must not go on.
            return;
        }
        // Only the first such status switches the mode. Events read during the sync carry it too
        // and must reach the handling below.
        if (result == LIBEVDEV_READ_STATUS_SYNC && flags == LIBEVDEV_READ_FLAG_NORMAL) {
            // Events were dropped: read the device's state again; the lost turns are gone.
            flags = LIBEVDEV_READ_FLAG_SYNC;
            _dial = 0;
            continue;
        }
        if (event.type == EV_KEY && event.code == BTN_0) {
            _button = event.value != 0;
            _pending = true;
        } else if (event.type == EV_REL && event.code == REL_DIAL) {
            _dial += event.value;
            _pending = true;
        } else if (event.type == EV_SYN && event.code == SYN_REPORT && _pending) {
            const std::uint8_t button = _button ? 1 : 0;
            const std::uint8_t rotation = rotationByte(_dial);
            _dial = 0;
            _pending = false;
            if (_handlers.report)
                _handlers.report(button, rotation);
        }
    }
}

void EvdevKnobBackend::handleMonitorEvent()
{
    // Takes one event per call; if more are waiting, the next poll returns at once.
    udev_device* device = udev_monitor_receive_device(_monitor);
    if (!device)
        return;
    const char* action = udev_device_get_action(device);
    const char* syspath = udev_device_get_syspath(device);
    if (action && std::strcmp(action, "remove") == 0) {
        // Compared by path, since a removed device may no longer have the id attributes that
        // matches reads.
        if (_evdev && syspath && _syspath == syspath)
            closeDevice(true);
    } else if (action && std::strcmp(action, "add") == 0 && !_evdev && matches(device)) {
        openDevice(device);
    }
    udev_device_unref(device);
}

void EvdevKnobBackend::run()
{
    scan();
    for (;;) {
        // Built anew each round, as the device can come and go. Index 99 marks an entry that is
        // not polled: without a monitor, an open device sits at 1 and monitorAt is 99.
        pollfd descriptors[3];
        nfds_t count = 0;
        descriptors[count++] = pollfd{_wakeFd, POLLIN, 0};
        const nfds_t monitorAt = _monitor ? count : 99;
        if (_monitor)
            descriptors[count++] = pollfd{udev_monitor_get_fd(_monitor), POLLIN, 0};
        const nfds_t deviceAt = _evdev ? count : 99;
        if (_evdev)
            descriptors[count++] = pollfd{libevdev_get_fd(_evdev), POLLIN, 0};
        if (::poll(descriptors, count, -1) < 0) {
            if (errno == EINTR)
                continue;
            logLine(LogError, "[hardware/griffin] Poll failed: %s", std::strerror(errno));
            return;
        }
        // The wake counter is never read back, so a stop requested before this poll still ends the
        // loop.
        if (descriptors[0].revents != 0)
            return;
        if (deviceAt != 99 && descriptors[deviceAt].revents != 0) {
            // Reading comes before the hang-up check, so events still queued are reported. It may
            // close the device itself, hence the new test of _evdev.
            readEvents();
            // A hang-up that left nothing to read would wake every poll at once.
            if (_evdev && descriptors[deviceAt].revents & (POLLERR | POLLHUP | POLLNVAL)) {
                logLine(LogWarning, "%s", "[hardware/griffin] Knob read failed: device gone");
                closeDevice(true);
            }
        }
        // Handled last because it can open another device, to which the poll results above would
        // not apply.
        if (monitorAt != 99 && descriptors[monitorAt].revents != 0)
            handleMonitorEvent();
    }
}

} // namespace Sorvane::Communication::Hardware::PowerMate
