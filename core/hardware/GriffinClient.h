#pragma once

#include "hardware/KnobBackend.h"

#include <Poco/AutoPtr.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

namespace Sorvane::Communication::Monitoring {
class MonitoringClientProvider;
}

namespace Sorvane::Notification {
class MonitoringPowermateRemotePreferencesChangeNotification;
class MonitoringVolumeChangeNotification;
class MonitoringMuteChangeNotification;
class MonitoringTalkbackChangeNotification;
class MonitoringTalkback2ChangeNotification;
class MonitoringAFLInputChangeNotification;
class MonitoringAESInsertChangeNotification;
} // namespace Sorvane::Notification

namespace Sorvane::Communication::Hardware::PowerMate {

// The rotary knob: a turn changes the unit's volume by steps × sensitivity (within the unit's range), the
// button toggles mute or runs the action chosen in the unit's preferences, and the light shows the mute state.
// All of its work runs in the backend's callbacks and in notification observers; it always acts on the current
// monitoring client, fetched anew from the provider for each action.
//
// Threads: the knob's callbacks run on the backend's thread, the observers on the posting client's thread; the
// caches they share are atomic values, each read and written whole.
class GriffinClient {
public:
    enum ButtonAction : int {
        ToggleMute = 0,
        ToggleTalkback = 1,
        MomentaryTalkback = 2,
        ToggleTalkback2 = 3,
        MomentaryTalkback2 = 4,
        NextSpeakerSet = 5,
        AflInput = 6,
        AltInput = 7,
    };

    // dB per step until the unit's preferences arrive.
    static constexpr float kInitialSensitivity = 0.3f;
    // The bottom of every unit's volume range; the top is the client's volumeMaxDisplay.
    static constexpr float kMinimumVolume = -96.0f;

    // Without a backend, the kernel's input devices (evdev).
    GriffinClient(int vendorID, int productID, const Monitoring::MonitoringClientProvider& monitoring,
                  std::unique_ptr<KnobBackend> backend = nullptr);
    ~GriffinClient();
    GriffinClient(const GriffinClient&) = delete;
    GriffinClient& operator=(const GriffinClient&) = delete;

    int vendorID() const noexcept { return _vendorID; }
    int productID() const noexcept { return _productID; }
    bool isDeviceConnected() const;
    float sensitivity() const noexcept { return _sensitivity.load(); }
    int buttonAction() const noexcept { return _buttonAction.load(); }
    // The last volume known: the unit's report, or where the knob's turns have taken it since.
    float volume() const noexcept { return _volume.load(); }
    bool isButtonPressed() const noexcept { return _buttonPressed.load(); }

    // A report's rotation byte as steps: 1 to 15 up, 16 to 255 down (value − 256).
    static int rotationSteps(std::uint8_t rotation) noexcept;
    // The unit's preference symbols.
    static float sensitivityFor(int symbol);
    static int buttonActionFor(int symbol);

private:
    bool setupDeviceWatch();
    void deviceConnected();
    void deviceRemoved();
    void onReport(std::uint8_t button, std::uint8_t rotation);
    void handleButton(bool pressed);
    void handleRotation(float steps);
    // Shows `muted`, or the current client's mute state when none is given.
    void updateLed(std::optional<bool> muted = std::nullopt);

    void onPreferences(const Poco::AutoPtr<Notification::MonitoringPowermateRemotePreferencesChangeNotification>& n);
    void onVolume(const Poco::AutoPtr<Notification::MonitoringVolumeChangeNotification>& n);
    void onMute(const Poco::AutoPtr<Notification::MonitoringMuteChangeNotification>& n);
    void onTalkback(const Poco::AutoPtr<Notification::MonitoringTalkbackChangeNotification>& n);
    void onTalkback2(const Poco::AutoPtr<Notification::MonitoringTalkback2ChangeNotification>& n);
    void onAflInput(const Poco::AutoPtr<Notification::MonitoringAFLInputChangeNotification>& n);
    void onAltInput(const Poco::AutoPtr<Notification::MonitoringAESInsertChangeNotification>& n);
    template <class Observer>
    void forEachObserver(Observer&& apply);

    const Monitoring::MonitoringClientProvider& _monitoring;
    std::unique_ptr<KnobBackend> _backend;
    const int _vendorID;
    const int _productID;
    std::atomic<float> _volume{0.0f};
    std::atomic<float> _volumeMax{0.0f}; // the current client's top of range, as last seen
    std::atomic<bool> _mute{false};
    std::atomic<bool> _talkback{false};
    std::atomic<bool> _talkback2{false};
    std::atomic<bool> _aflInputActive{false};
    std::atomic<bool> _altInputActive{false};
    std::atomic<bool> _buttonPressed{false};
    std::atomic<float> _sensitivity{kInitialSensitivity};
    std::atomic<int> _buttonAction{ToggleMute};
};

} // namespace Sorvane::Communication::Hardware::PowerMate
