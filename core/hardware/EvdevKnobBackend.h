#pragma once

#include "hardware/KnobBackend.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

struct libevdev;
struct udev;
struct udev_device;
struct udev_monitor;

namespace Sorvane::Communication::Hardware::PowerMate {

// The knob as the kernel's own driver presents it: an evdev node (REL_DIAL turns, BTN_0 the button, MSC_PULSELED
// the light), found through udev by the USB ids of its input device, watched for hot-plug through a udev monitor
// and read on a thread of its own. The node is opened read-write and grabbed, so no other program sees the knob
// while this one runs; access without root comes from the udev rule installed with the application.
//
// Threads: as KnobBackend.
class EvdevKnobBackend : public KnobBackend {
public:
    // MSC_PULSELED value: a steady light of this brightness (no pulsing).
    static constexpr int kLedMuted = 0x00;
    static constexpr int kLedUnmuted = 0x80;

    EvdevKnobBackend() = default;
    ~EvdevKnobBackend() override;
    EvdevKnobBackend(const EvdevKnobBackend&) = delete;
    EvdevKnobBackend& operator=(const EvdevKnobBackend&) = delete;

    bool start(std::uint16_t vendorId, std::uint16_t productId, Handlers handlers) override;
    void stop() override;
    bool setLed(bool muted) override;
    bool isConnected() const override;

    // A turn of the dial within one report as the knob's rotation byte (two's complement).
    static std::uint8_t rotationByte(int dial) noexcept;

private:
    void run();
    void scan();
    bool matches(udev_device* device) const;
    void openDevice(udev_device* device);
    void closeDevice(bool reportRemoval);
    void readEvents();
    void handleMonitorEvent();

    Handlers _handlers;
    std::uint16_t _vendorId = 0;
    std::uint16_t _productId = 0;
    udev* _udev = nullptr;
    udev_monitor* _monitor = nullptr;
    int _wakeFd = -1;
    std::thread _thread;

    mutable std::mutex _deviceMutex; // _fd, written by the reader thread, used by setLed
    int _fd = -1;

    // Reader thread only.
    libevdev* _evdev = nullptr;
    std::string _syspath;
    bool _button = false;
    int _dial = 0;
    bool _pending = false;
};

} // namespace Sorvane::Communication::Hardware::PowerMate
