/*
 * Turns the knob's reports into volume, mute, talkback and speaker actions on the current
 * monitoring client, and shows mute on the knob's light. Reports enter through onReport, which
 * splits them into button changes and turns. In the other direction, the unit's notifications fill
 * the atomic caches from which the next press or turn works out its new value. The backend and the
 * observers are both live from construction until the destructor has detached them.
 */
#include "hardware/GriffinClient.h"

#include "hardware/EvdevKnobBackend.h"

#include "base/Logger.h"
#include "base/NotificationPosting.h"
#include "monitoring/AbstractAdvancedMonitoringClient.h"
#include "monitoring/MonitoringAESInsertChangeNotification.h"
#include "monitoring/MonitoringAFLInputChangeNotification.h"
#include "monitoring/MonitoringClientProvider.h"
#include "monitoring/MonitoringMuteChangeNotification.h"
#include "monitoring/MonitoringPowermateRemotePreferencesChangeNotification.h"
#include "monitoring/MonitoringTalkback2ChangeNotification.h"
#include "monitoring/MonitoringTalkbackChangeNotification.h"
#include "monitoring/MonitoringVolumeChangeNotification.h"
#include "ogf/ogf_symbol.h"

#include <Poco/NObserver.h>

#include <algorithm>
#include <cmath>

namespace Sorvane::Communication::Hardware::PowerMate {

namespace {

// Preferences arrive as symbol numbers, so each known name is turned into its number for the
// comparison.
int symbol(const char* name)
{
    return static_cast<int>(ogf_str2sym(name));
}

} // namespace

GriffinClient::GriffinClient(int vendorID, int productID, const Monitoring::MonitoringClientProvider& monitoring,
                             std::unique_ptr<KnobBackend> backend)
    : _monitoring(monitoring),
      _backend(backend ? std::move(backend) : std::make_unique<EvdevKnobBackend>()),
      _vendorID(vendorID),
      _productID(productID)
{
    // A knob already attached may call back before the constructor ends; by now all members are
    // initialised, so the callbacks can use them.
    setupDeviceWatch();
    forEachObserver([](const auto& observer) { Notification::addNotificationObserver(observer); });
}

GriffinClient::~GriffinClient()
{
    // Observers go first because onMute uses the backend. Once stop() has returned no knob
    // callback runs, so the members can then be destroyed.
    forEachObserver([](const auto& observer) { Notification::removeNotificationObserver(observer); });
    _backend->stop();
}

// The one list serves both adding and removing, so the two cannot drift apart. Removal works with
// freshly made observers because Poco compares them by target object and method.
template <class Apply>
void GriffinClient::forEachObserver(Apply&& apply)
{
    using namespace Notification;
    apply(Poco::NObserver<GriffinClient, MonitoringPowermateRemotePreferencesChangeNotification>(
        *this, &GriffinClient::onPreferences));
    apply(Poco::NObserver<GriffinClient, MonitoringVolumeChangeNotification>(*this, &GriffinClient::onVolume));
    apply(Poco::NObserver<GriffinClient, MonitoringMuteChangeNotification>(*this, &GriffinClient::onMute));
    apply(Poco::NObserver<GriffinClient, MonitoringTalkbackChangeNotification>(*this, &GriffinClient::onTalkback));
    apply(Poco::NObserver<GriffinClient, MonitoringTalkback2ChangeNotification>(*this, &GriffinClient::onTalkback2));
    // The AFL and alternate-input actions toggle what the unit reports, as the talkback actions do.
    apply(Poco::NObserver<GriffinClient, MonitoringAFLInputChangeNotification>(*this, &GriffinClient::onAflInput));
    apply(Poco::NObserver<GriffinClient, MonitoringAESInsertChangeNotification>(*this, &GriffinClient::onAltInput));
}

bool GriffinClient::setupDeviceWatch()
{
    KnobBackend::Handlers handlers;
    handlers.connected = [this] { deviceConnected(); };
    handlers.removed = [this] { deviceRemoved(); };
    handlers.report = [this](std::uint8_t button, std::uint8_t rotation) { onReport(button, rotation); };
    return _backend->start(static_cast<std::uint16_t>(_vendorID), static_cast<std::uint16_t>(_productID),
                           std::move(handlers));
}

bool GriffinClient::isDeviceConnected() const
{
    return _backend->isConnected();
}

int GriffinClient::rotationSteps(std::uint8_t rotation) noexcept
{
    if (rotation == 0)
        return 0;
    // For example 3 stays 3, 255 becomes -1 and 240 becomes -16.
    return rotation < 16 ? rotation : rotation - 256;
}

float GriffinClient::sensitivityFor(int value)
{
    if (value == symbol("slow"))
        return 0.25f;
    if (value == symbol("fast"))
        return 1.0f;
    // Any other symbol gets the middle value. Three steps move the volume by 0.75 dB at slow, 1.5
    // here and 3 at fast.
    return 0.5f;
}

int GriffinClient::buttonActionFor(int value)
{
    // The position in the table is the ButtonAction value, so the order must follow that enum.
    // Entry 0 has no name: the search starts at 1, and a symbol that matches nothing means
    // ToggleMute.
    static constexpr const char* kActions[] = {
        nullptr,          "toggle_talkback",  "momentary_talkback", "toggle_talkback2",
        "momentary_talkback2", "next_speaker_set", "AFL_input",          "b_alt_input_active",
    };
    for (int action = 1; action < 8; ++action)
        if (value == symbol(kActions[action]))
            return action;
    return ToggleMute;
}

void GriffinClient::deviceConnected()
{
    logLine(LogInformation, "%s", "[hardware/griffin] Device connected !");
    // A mute change that came while no knob was connected never reached the light, so it is set
    // afresh here.
    updateLed();
}

void GriffinClient::deviceRemoved()
{
    logLine(LogInformation, "%s", "[hardware/griffin] Device disconnected !");
}

void GriffinClient::onReport(std::uint8_t button, std::uint8_t rotation)
{
    const bool pressed = button == 1;
    // Reports sent for turns carry the button state too, so only a change counts as a press or
    // release. The reports (1, 0), (1, 2), (0, 0) give one press, a turn of two steps and one
    // release; without the check, turning with the button held would repeat the action.
    if (pressed != _buttonPressed.load()) {
        _buttonPressed = pressed;
        handleButton(pressed);
    }
    if (rotation != 0)
        handleRotation(static_cast<float>(rotationSteps(rotation)));
}

void GriffinClient::handleRotation(float steps)
{
    const auto client = _monitoring.currentMonitoringClient();
    // Without a client the last known top of range stays in use, and the turn changes only the
    // cached volume.
    if (client)
        _volumeMax = client->volumeMaxDisplay();
    float volume = _volume.load() + steps * _sensitivity.load();
    // Must come before the clamp: std::min would return the top of the range for a NaN, and the
    // unit would go to full volume.
    if (!std::isfinite(volume))
        return;
    volume = std::max(kMinimumVolume, std::min(_volumeMax.load(), volume));
    // Stored at once, so that the next turn adds to this value without waiting for the unit's
    // report. From -20 dB, three steps at 0.5 give -18.5, and three more give -17.
    _volume = volume;
    if (client)
        client->setVolume(volume);
}

void GriffinClient::handleButton(bool pressed)
{
    const auto client = _monitoring.currentMonitoringClient();
    if (!client)
        return;
    const int action = _buttonAction.load();
    // Handled before the advanced client is asked for, so mute also works on a unit without one.
    if (action == ToggleMute && pressed)
        client->setMute(!_mute.load());
    const auto advanced = _monitoring.advancedMonitoringClient();
    if (!advanced)
        return;
    switch (action) {
    case ToggleTalkback:
        if (pressed)
            advanced->setTalkback(!_talkback.load());
        break;
    case MomentaryTalkback:
        // A press asks for on and a release for off, and nothing is sent when the reported state
        // already agrees. If talkback was already on, the press does nothing and the release turns
        // it off.
        if (pressed != _talkback.load())
            advanced->setTalkback(pressed);
        break;
    case ToggleTalkback2:
        if (pressed)
            advanced->setTalkback2(!_talkback2.load());
        break;
    case MomentaryTalkback2:
        if (pressed != _talkback2.load())
            advanced->setTalkback2(pressed);
        break;
    case NextSpeakerSet:
        if (pressed)
            advanced->nextSpeakerSet();
        break;
    case AflInput:
        if (pressed)
            advanced->setAflInput(!_aflInputActive.load());
        break;
    case AltInput:
        if (pressed)
            advanced->setAltInput(!_altInputActive.load());
        break;
    default:
        break;
    }
}

void GriffinClient::updateLed(std::optional<bool> muted)
{
    if (!_backend->isConnected())
        return;
    const auto client = _monitoring.currentMonitoringClient();
    if (!client)
        return;
    // The condition asks whether a state was given, not whether it is true; a given false lights
    // the knob without asking the client.
    _backend->setLed(muted ? *muted : client->isMuted());
}

void GriffinClient::onPreferences(
    const Poco::AutoPtr<Notification::MonitoringPowermateRemotePreferencesChangeNotification>& n)
{
    _sensitivity = sensitivityFor(n->sensitivity());
    _buttonAction = buttonActionFor(n->button());
}

void GriffinClient::onVolume(const Poco::AutoPtr<Notification::MonitoringVolumeChangeNotification>& n)
{
    // Replaces whatever the knob's turns had reached, so the next turn starts from the unit's own
    // value.
    _volume = n->volume();
}

void GriffinClient::onMute(const Poco::AutoPtr<Notification::MonitoringMuteChangeNotification>& n)
{
    _mute = n->isMuted();
    // Passes the notified state on, so the light does not depend on whether the client already
    // returns the new one.
    updateLed(n->isMuted());
}

void GriffinClient::onTalkback(const Poco::AutoPtr<Notification::MonitoringTalkbackChangeNotification>& n)
{
    // Both talkback modes read this: the toggle inverts it, the momentary one compares the button
    // with it.
    _talkback = n->isActive();
}

void GriffinClient::onTalkback2(const Poco::AutoPtr<Notification::MonitoringTalkback2ChangeNotification>& n)
{
    _talkback2 = n->isActive();
}

void GriffinClient::onAflInput(const Poco::AutoPtr<Notification::MonitoringAFLInputChangeNotification>& n)
{
    _aflInputActive = n->isActive();
}

void GriffinClient::onAltInput(const Poco::AutoPtr<Notification::MonitoringAESInsertChangeNotification>& n)
{
    _altInputActive = n->isActive();
}

} // namespace Sorvane::Communication::Hardware::PowerMate
