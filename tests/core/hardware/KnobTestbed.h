#pragma once

// A fake knob for the evdev side: umockdev's testbed, in this process, holds the knob's sysfs devices (the event
// node under its input device, the USB ids on the input device) and answers the evdev ioctls from a recording, so
// that the real libudev enumeration and monitor and libevdev's reading run against it. The test writes input
// events into the node and reads back what the program wrote (the light).
//
// Needs umockdev's preload library (tests run through with-umockdev); `unavailable` says why not otherwise.
// Plugging again after an unplug gives the knob the next node number, as the kernel does.

#include <umockdev.h>

#include <fcntl.h>
#include <linux/input.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

namespace SorvaneTest {

class KnobTestbed {
public:
    static constexpr int kFirstNode = 42;
    static constexpr const char* kUsbDevice = "/sys/devices/pci0000:00/0000:00:14.0/usb1/1-2";

    // Why no testbed can be made here; empty when it can.
    static std::string unavailable()
    {
        const char* preload = std::getenv("LD_PRELOAD");
        if (!preload || !std::strstr(preload, "libumockdev-preload"))
            return "umockdev's preload library is not loaded (run the test through with-umockdev)";
        return {};
    }

    KnobTestbed() : _bed(umockdev_testbed_new()) {}
    ~KnobTestbed()
    {
        if (_plugged)
            unplug();
        g_object_unref(_bed);
    }
    KnobTestbed(const KnobTestbed&) = delete;
    KnobTestbed& operator=(const KnobTestbed&) = delete;

    std::string devnode() const { return "/dev/input/event" + std::to_string(_node); }
    std::string syspath() const
    {
        return inputPath() + "/event" + std::to_string(_node);
    }

    // Adds the knob; its "add" uevent reaches udev monitors.
    void plug()
    {
        if (_plugged)
            throw std::logic_error("knob already plugged");
        if (_used)
            ++_node;
        _used = true;
        GError* error = nullptr;
        // The ioctl answers first: a program may open the node as soon as it sees the "add".
        if (!umockdev_testbed_load_ioctl(_bed, devnode().c_str(), fixture("powermate.ioctl").c_str(), &error))
            fail("load_ioctl", error);
        if (!umockdev_testbed_add_from_string(_bed, description().c_str(), &error))
            fail("add_from_string", error);
        _fd = umockdev_testbed_get_dev_fd(_bed, devnode().c_str());
        _plugged = true;
    }

    // Sends the "remove" uevent and takes the knob's input device away; its USB device stays, as umockdev cannot
    // add a USB device of the same name again.
    void unplug()
    {
        umockdev_testbed_uevent(_bed, syspath().c_str(), "remove");
        umockdev_testbed_remove_device(_bed, inputPath().c_str());
        umockdev_testbed_detach_ioctl(_bed, devnode().c_str(), nullptr);
        _plugged = false;
    }

    // The node hangs up while the program reads it, as the kernel's node does when the knob is pulled out: the
    // test's end of the node is closed by putting a pipe's end in its place (umockdev closes that number itself
    // later). umockdev cannot plug a knob again after this.
    void hangUp()
    {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            throw std::runtime_error("no pipe");
        ::dup2(ends[0], _fd);
        ::close(ends[0]);
        ::close(ends[1]);
    }

    void event(int type, int code, int value)
    {
        input_event e{};
        e.type = static_cast<__u16>(type);
        e.code = static_cast<__u16>(code);
        e.value = value;
        if (::write(_fd, &e, sizeof e) != static_cast<ssize_t>(sizeof e))
            throw std::runtime_error("cannot write to the knob's node");
    }
    void sync() { event(EV_SYN, SYN_REPORT, 0); }
    void turn(int steps)
    {
        event(EV_REL, REL_DIAL, steps);
        sync();
    }
    void button(bool down)
    {
        event(EV_KEY, BTN_0, down ? 1 : 0);
        sync();
    }

    // The next MSC_PULSELED value the program wrote to the node, waiting up to `timeout`.
    std::optional<int> led(std::chrono::milliseconds timeout = std::chrono::milliseconds(3000))
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return std::nullopt;
            pollfd descriptor{_fd, POLLIN, 0};
            if (::poll(&descriptor, 1, static_cast<int>(left.count())) <= 0)
                return std::nullopt;
            if (!(descriptor.revents & POLLIN)) {
                // The program has not opened the node yet: the other end hangs up until it does.
                ::poll(nullptr, 0, 2);
                continue;
            }
            input_event e{};
            if (::read(_fd, &e, sizeof e) != static_cast<ssize_t>(sizeof e))
                return std::nullopt;
            if (e.type == EV_MSC && e.code == MSC_PULSELED)
                return e.value;
        }
    }

    // Reads the program's writes until the light is set to `value`; false when that did not come in time.
    bool ledBecomes(int value, std::chrono::milliseconds timeout = std::chrono::milliseconds(3000))
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            const auto written = led(left);
            if (!written)
                return false;
            if (*written == value)
                return true;
        }
    }

private:
    static std::string fixture(const char* name)
    {
        return std::string(SORVANE_SOURCE_DIR) + "/tests/core/hardware/fixtures/" + name;
    }
    std::string inputPath() const { return std::string(kUsbDevice) + "/1-2:1.0/input/input" + std::to_string(_node); }
    // The recorded knob, renumbered for this plug; after the first, only its input devices.
    std::string description() const
    {
        std::ifstream in(fixture("powermate.umockdev"));
        std::stringstream text;
        text << in.rdbuf();
        std::string out;
        std::string paragraph;
        std::istringstream lines(text.str() + "\n");
        for (std::string line; std::getline(lines, line);) {
            if (!line.empty()) {
                paragraph += line + "\n";
                continue;
            }
            if (!paragraph.empty() && (_node == kFirstNode || paragraph.find("/input/") != std::string::npos))
                out += paragraph + "\n";
            paragraph.clear();
        }
        replaceAll(out, "input42", "input" + std::to_string(_node));
        replaceAll(out, "event42", "event" + std::to_string(_node));
        replaceAll(out, "MINOR=106", "MINOR=" + std::to_string(64 + _node));
        replaceAll(out, "dev=13:106", "dev=13:" + std::to_string(64 + _node));
        return out;
    }
    static void replaceAll(std::string& text, const std::string& from, const std::string& to)
    {
        for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    }
    [[noreturn]] static void fail(const char* step, GError* error)
    {
        const std::string message = std::string("umockdev ") + step + ": " + (error ? error->message : "?");
        g_clear_error(&error);
        throw std::runtime_error(message);
    }

    UMockdevTestbed* _bed;
    int _node = kFirstNode;
    bool _used = false;
    bool _plugged = false;
    int _fd = -1;
};

} // namespace SorvaneTest
