#include "service/SorvaneService.h"

#include "service/JsonWriter.h"
#include "base/Logger.h"
#include "service/ServiceMessages.h"
#include "service/sorvane_messages.h"
#include "service/UpdateCommandMessage.h"

#include "monitoring/AbstractMonitoringClient.h"
#include "monitoring/MonitoringChangeNotifications.h"
#include "base/NotificationPosting.h"
#include "service/BackupManagerStatusChangeNotification.h"
#include "service/DNSSDErrorChangeNotification.h"
#include "service/DNSSDMachineListChangeNotification.h"
#include "service/EuConStatusChangeNotification.h"
#include "service/MonitoringInitializationChangeNotification.h"
#include "service/USBRemoteConnexionChangeNotification.h"
#include "service/USBRemoteMIDIStatusChangeNotification.h"
#include "meters/AudioMetersNotification.h"
#include "monitoring/ChannelLabels.h"
#include "network/SocketClient.h"
#include "service/ConnexionChangeNotification.h"
#include "hardware/EuConGateway.h"
#include "update/CacheSizeChangeNotification.h"
#include "update/UpdateCommandChangeNotification.h"

#include <Poco/NObserver.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

namespace Sorvane::Service {

using namespace Sorvane::Notification;
namespace Key = Messages::Key;
using Sorvane::Communication::Monitoring::AbstractMonitoringClient;

namespace {

int srpidOf(const AbstractMonitoringClient* client)
{
    return client ? client->srpid() : 0;
}

// A TXT value read as a decimal number; 0 when absent or not a number. Read as discovery reads it, so a non-zero
// value is always the machine's own srpid.
int txtNumber(const Sorvane::Communication::Network::Machine& machine, const char* key)
{
    int value = 0;
    return Sorvane::Communication::Network::Machine::txtInteger(machine.properties(), key, value) ? value : 0;
}

// The connection identifier and host of the socket side of a monitoring client.
std::pair<std::string, std::string> socketSide(AbstractMonitoringClient* client)
{
    if (const auto* socket = dynamic_cast<const Sorvane::Communication::Network::SocketClient*>(client))
        return {socket->identifier(), socket->host()};
    return {};
}

} // namespace

SorvaneService::SorvaneService(ListeningFormats::Interner intern) : _intern(intern)
{
    observe(&SorvaneService::onMachineList);
    observe(&SorvaneService::onDNSSDError);
    observe(&SorvaneService::onConnexion);
    observe(&SorvaneService::onEuCon);
    observe(&SorvaneService::onUSBRemoteConnexion);
    observe(&SorvaneService::onUSBRemoteMIDI);
    observe(&SorvaneService::onMute);
    observe(&SorvaneService::onDim);
    observe(&SorvaneService::onBypass);
    observe(&SorvaneService::onVolume);
    observe(&SorvaneService::onTalkback);
    observe(&SorvaneService::onTalkback2);
    observe(&SorvaneService::onAudioStatus);
    observe(&SorvaneService::onVolumeRecallReference);
    observe(&SorvaneService::onProfiles);
    observe(&SorvaneService::onPresets);
    observe(&SorvaneService::onCurrentProfile);
    observe(&SorvaneService::onCurrentPreset);
    observe(&SorvaneService::onVolumeDisplayMax);
    observe(&SorvaneService::onCodecLabel);
    observe(&SorvaneService::onUpmixerLabel);
    observe(&SorvaneService::onListeningFormat);
    observe(&SorvaneService::onSelectedMainDestination);
    observe(&SorvaneService::onSetupSpeakerSet);
    observe(&SorvaneService::onInitialization);
    observe(&SorvaneService::onIMAXEngaged);
    observe(&SorvaneService::onCacheSize);
    observe(&SorvaneService::onAudioMeters);
    observe(&SorvaneService::onUpdateCommand);
    observe(&SorvaneService::onBackup);
}

SorvaneService::~SorvaneService()
{
    setServiceCallback(nullptr, nullptr);
    setAudioMetersCallback(nullptr, nullptr);
    for (const auto& observer : _observers)
        removeNotificationObserver(*observer);
}

template <class N>
void SorvaneService::observe(void (SorvaneService::*handler)(const Poco::AutoPtr<N>&))
{
    auto observer = std::make_unique<Poco::NObserver<SorvaneService, N>>(*this, handler);
    addNotificationObserver(*observer);
    _observers.push_back(std::move(observer));
}

void SorvaneService::setServiceCallback(void* context, core_service_callback_t callback)
{
    std::lock_guard lock(_mutex);
    _service = {context, callback};
}

void SorvaneService::setAudioMetersCallback(void* context, core_audio_meters_callback_t callback)
{
    std::lock_guard lock(_mutex);
    _meters = {context, callback};
}

void SorvaneService::setUpdateQueries(UnitQuery isUpdateInProgress, UnitQuery isSoftwareDownloaded)
{
    std::lock_guard lock(_mutex);
    _isUpdateInProgress = std::move(isUpdateInProgress);
    _isSoftwareDownloaded = std::move(isSoftwareDownloaded);
}

SorvaneService::ServiceCallback SorvaneService::serviceCallback() const
{
    std::lock_guard lock(_mutex);
    return _service;
}

SorvaneService::MetersCallback SorvaneService::metersCallback() const
{
    std::lock_guard lock(_mutex);
    return _meters;
}

void SorvaneService::emitText(const std::string& text) const
{
    const ServiceCallback callback = serviceCallback();
    if (callback.function)
        callback.function(callback.context, text.c_str());
}

void SorvaneService::emit(const Poco::JSON::Object::Ptr& object) const
{
    if (object)
        emitText(JsonWriter::write(*object));
}

void SorvaneService::emit(const Poco::JSON::Array::Ptr& array) const
{
    if (array)
        emitText(JsonWriter::write(*array));
}

void SorvaneService::emitBool(const std::string& key, int srpid, bool value) const
{
    emit(ServiceMessages::boolValue(key, srpid, value));
}

void SorvaneService::emitFloat(const std::string& key, int srpid, float value) const
{
    emit(ServiceMessages::floatValue(key, srpid, value));
}

void SorvaneService::emitDisplayValue(const std::string& key, int srpid, float value,
                                      const std::string& displayValue) const
{
    emit(ServiceMessages::displayValue(key, srpid, value, displayValue));
}

void SorvaneService::onMachineList(const Poco::AutoPtr<DNSSDMachineListChangeNotification>& n)
{
    std::vector<UnitListEntry> units;
    units.reserve(n->machines().size());
    for (const auto& machine : n->machines()) {
        UnitListEntry unit;
        unit.host = machine.hostName();
        unit.ip = machine.addressText();
        unit.hwID = machine.srpid();
        unit.connectMode = machine.connectionModes();
        unit.name = machine.customName();
        unit.description = machine.description();
        unit.modelName = machine.modelName();
        unit.srpid = txtNumber(machine, "srpid");
        unit.version = machine.version();
        unit.systemRelease = machine.systemRelease();
        unit.systemType = machine.systemType();
        units.push_back(std::move(unit));
    }
    emit(ServiceMessages::unitList(units));
}

void SorvaneService::onDNSSDError(const Poco::AutoPtr<DNSSDErrorChangeNotification>& n)
{
    emit(ServiceMessages::dnssdError(n->code()));
}

void SorvaneService::onConnexion(const Poco::AutoPtr<ConnexionChangeNotification>& n)
{
    auto* client = n->client();
    if (!client)
        return;
    const auto* monitoring = dynamic_cast<const AbstractMonitoringClient*>(client);
    emit(ServiceMessages::socket(n->status(), client->lastError(), client->host(), client->identifier(),
                                 monitoring ? monitoring->connectMode() : 0));
}

void SorvaneService::onEuCon(const Poco::AutoPtr<EuConStatusChangeNotification>& n)
{
    emit(ServiceMessages::euCon(n->status(), n->gateway() ? n->gateway()->version() : std::string()));
}

void SorvaneService::onUSBRemoteConnexion(const Poco::AutoPtr<USBRemoteConnexionChangeNotification>& n)
{
    emit(ServiceMessages::remoteSocket(n->status()));
}

void SorvaneService::onUSBRemoteMIDI(const Poco::AutoPtr<USBRemoteMIDIStatusChangeNotification>& n)
{
    emit(ServiceMessages::remoteMidi(n->status()));
}

void SorvaneService::onMute(const Poco::AutoPtr<MonitoringMuteChangeNotification>& n)
{
    emitBool(Key::isMuted, srpidOf(n->client()), n->isMuted());
}

void SorvaneService::onDim(const Poco::AutoPtr<MonitoringDimChangeNotification>& n)
{
    emitBool(Key::isDimed, srpidOf(n->client()), n->isDimmed());
}

void SorvaneService::onBypass(const Poco::AutoPtr<MonitoringBypassChangeNotification>& n)
{
    emitBool(Key::isBypassed, srpidOf(n->client()), n->isBypassed());
}

void SorvaneService::onVolume(const Poco::AutoPtr<MonitoringVolumeChangeNotification>& n)
{
    emitDisplayValue(Key::volume, srpidOf(n->client()), n->volume(), n->text());
}

void SorvaneService::onTalkback(const Poco::AutoPtr<MonitoringTalkbackChangeNotification>& n)
{
    emitBool(Key::isTalkback, srpidOf(n->client()), n->isActive());
}

void SorvaneService::onTalkback2(const Poco::AutoPtr<MonitoringTalkback2ChangeNotification>& n)
{
    emitBool(Key::isTalkback2, srpidOf(n->client()), n->isActive());
}

void SorvaneService::onAudioStatus(const Poco::AutoPtr<MonitoringAudioStatusChangeNotification>& n)
{
    const auto& status = n->status();
    emit(ServiceMessages::audioStatus(srpidOf(n->client()), status.samplingRate, status.master, status.syncError));
}

void SorvaneService::onVolumeRecallReference(const Poco::AutoPtr<MonitoringVolumeRecallReferenceChangeNotification>& n)
{
    emitFloat(Key::volumeRecallReference, srpidOf(n->client()), n->volume());
}

void SorvaneService::onProfiles(const Poco::AutoPtr<MonitoringProfilesChangeNotification>& n)
{
    emit(ServiceMessages::table(Key::profiles, srpidOf(n->client()), n->profiles()));
}

void SorvaneService::onPresets(const Poco::AutoPtr<MonitoringPresetsChangeNotification>& n)
{
    emit(ServiceMessages::table(Key::presets, srpidOf(n->client()), n->presets()));
}

void SorvaneService::onCurrentProfile(const Poco::AutoPtr<MonitoringCurrentProfileChangeNotification>& n)
{
    emit(ServiceMessages::current(Key::currentProfil, srpidOf(n->client()), n->id(), n->profileName()));
}

void SorvaneService::onCurrentPreset(const Poco::AutoPtr<MonitoringCurrentPresetChangeNotification>& n)
{
    emit(ServiceMessages::currentPreset(srpidOf(n->client()), n->id(), n->presetName(), n->isLoading()));
}

void SorvaneService::onVolumeDisplayMax(const Poco::AutoPtr<MonitoringVolumeDisplayMaxChangeNotification>& n)
{
    emitFloat(Key::volumeMax, srpidOf(n->client()), n->maximum());
}

void SorvaneService::onCodecLabel(const Poco::AutoPtr<MonitoringCodecLabelChangeNotification>& n)
{
    emit(ServiceMessages::stringValue(Key::codecLabel, srpidOf(n->client()), n->label()));
}

void SorvaneService::onUpmixerLabel(const Poco::AutoPtr<MonitoringUpmixerLabelChangeNotification>& n)
{
    emit(ServiceMessages::stringValue(Key::upmixerLabel, srpidOf(n->client()), n->label()));
}

void SorvaneService::onListeningFormat(const Poco::AutoPtr<MonitoringListeningFormatChangeNotification>& n)
{
    const int srpid = srpidOf(n->client());
    if (_intern)
        emit(ServiceMessages::listeningFormats(srpid, ListeningFormats::entries(_intern)));
    emit(ServiceMessages::listeningFormat(srpid, static_cast<std::uint32_t>(n->format())));
}

void SorvaneService::onSelectedMainDestination(
    const Poco::AutoPtr<MonitoringSelectedMainDestinationChangeNotification>& n)
{
    const auto& speakerSet = n->speakerSet();
    emit(ServiceMessages::current(Key::currentSpeakerSet, srpidOf(n->client()), speakerSet.position, speakerSet.name));
}

void SorvaneService::onSetupSpeakerSet(const Poco::AutoPtr<MonitoringSetupSpeakerSetChangeNotification>& n)
{
    std::vector<std::pair<int, std::string>> entries;
    entries.reserve(n->speakerSets().size());
    for (const auto& speakerSet : n->speakerSets())
        entries.emplace_back(speakerSet.position, speakerSet.name);
    emit(ServiceMessages::speakerSets(srpidOf(n->client()), entries));
}

void SorvaneService::onInitialization(const Poco::AutoPtr<MonitoringInitializationChangeNotification>& n)
{
    AbstractMonitoringClient* client = n->client();
    if (!client)
        return;
    const auto [identifier, host] = socketSide(client);
    const int srpid = client->srpid();
    const std::string version = client->version();
    const int classId = client->classId();
    const bool advanced = client->isAdvancedMonitoringEnabled();
    const std::string systemRelease = client->systemRelease();
    const std::string systemType = client->systemType();
    emit(ServiceMessages::initialization(srpid, n->status(), identifier, host, version, classId, advanced,
                                         systemRelease, systemType));
}

void SorvaneService::onIMAXEngaged(const Poco::AutoPtr<MonitoringIMAXEngagedChangeNotification>& n)
{
    emitBool(Key::IMAXEngaged, srpidOf(n->client()), n->isEngaged());
}

void SorvaneService::onCacheSize(const Poco::AutoPtr<CacheSizeChangeNotification>& n)
{
    emit(ServiceMessages::cacheSize(n->bytes(), n->displayText()));
}

namespace {

// The datagram names a channel by its one-bit mask of the channel table; the user interface shows the channel's
// label, so the record carries that text (every label fits the four bytes, NUL-padded). A mask naming no single
// channel of the table gives an empty label.
void meterLabel(std::uint32_t mask, std::uint8_t (&text)[4])
{
    std::memset(text, 0, sizeof text);
    if (mask == 0 || (mask & (mask - 1)) != 0)
        return;
    const char* abbreviation = Communication::Network::channelAbbreviation(std::countr_zero(mask));
    std::memcpy(text, abbreviation, std::min(std::strlen(abbreviation), sizeof text));
}

} // namespace

void SorvaneService::onAudioMeters(const Poco::AutoPtr<AudioMetersNotification>& n)
{
    const MetersCallback callback = metersCallback();
    if (!callback.function)
        return;
    // One datagram carries at most 58 channels; the buffer is kept per thread to spare an allocation per frame.
    thread_local std::vector<ChannelMeter> records;
    records.clear();
    for (const auto& channel : n->channels()) {
        ChannelMeter record{};
        record.channel_id = channel.channelId;
        record.peak_db = channel.peak;
        record.peak_max_db = channel.peakHold;
        record.rms_db = channel.rms;
        meterLabel(channel.label, record.ch_label);
        records.push_back(record);
    }
    callback.function(callback.context, records.data(), records.size());
}

void SorvaneService::onUpdateCommand(const Poco::AutoPtr<UpdateCommandChangeNotification>& n)
{
    const auto* command = n->command();
    if (!command)
        return;
    UpdateCommandView view;
    view.type = command->kind();
    view.srpid = command->srpid();
    view.status = n->status();
    view.errorNumber = command->errorCode();
    view.url = command->url();
    view.running = command->isRunning();
    view.progress = command->progress();
    view.reply = command->result().value_or(std::string());
    UnitQuery inProgress, downloaded;
    {
        std::lock_guard lock(_mutex);
        inProgress = _isUpdateInProgress;
        downloaded = _isSoftwareDownloaded;
    }
    emit(UpdateCommandMessage::build(view, inProgress, downloaded));
}

void SorvaneService::onBackup(const Poco::AutoPtr<BackupManagerStatusChangeNotification>& n)
{
    emit(ServiceMessages::backup(n->state(), n->progress(), n->message(), n->srpid()));
}

} // namespace Sorvane::Service
