#pragma once

#include "service/ListeningFormats.h"
#include "service/sorvane_core.h"

#include <Poco/AbstractObserver.h>
#include <Poco/AutoPtr.h>
#include <Poco/Dynamic/Var.h>
#include <Poco/JSON/Array.h>
#include <Poco/JSON/Object.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Sorvane::Notification {
class DNSSDMachineListChangeNotification;
class DNSSDErrorChangeNotification;
class ConnexionChangeNotification;
class EuConStatusChangeNotification;
class USBRemoteConnexionChangeNotification;
class USBRemoteMIDIStatusChangeNotification;
class MonitoringMuteChangeNotification;
class MonitoringDimChangeNotification;
class MonitoringBypassChangeNotification;
class MonitoringVolumeChangeNotification;
class MonitoringTalkbackChangeNotification;
class MonitoringTalkback2ChangeNotification;
class MonitoringAudioStatusChangeNotification;
class MonitoringVolumeRecallReferenceChangeNotification;
class MonitoringProfilesChangeNotification;
class MonitoringPresetsChangeNotification;
class MonitoringCurrentProfileChangeNotification;
class MonitoringCurrentPresetChangeNotification;
class MonitoringVolumeDisplayMaxChangeNotification;
class MonitoringCodecLabelChangeNotification;
class MonitoringUpmixerLabelChangeNotification;
class MonitoringListeningFormatChangeNotification;
class MonitoringSelectedMainDestinationChangeNotification;
class MonitoringSetupSpeakerSetChangeNotification;
class MonitoringInitializationChangeNotification;
class MonitoringIMAXEngagedChangeNotification;
class CacheSizeChangeNotification;
class AudioMetersNotification;
class UpdateCommandChangeNotification;
class BackupManagerStatusChangeNotification;
} // namespace Sorvane::Notification

namespace Sorvane::Service {

// The one way the core tells the user interface what happens: it observes the shared notification centre and
// turns each notification into one JSON text (or, for meters, an array of ChannelMeter records) handed to the
// callbacks the user interface installed.
//
// Threads: handlers run on the posting thread; each observer serialises its own handler, so the callbacks can be
// entered from several threads at once. The callback pairs may be replaced from any thread: a handler works with
// the pair it read when it started.
class SorvaneService {
public:
    using UnitQuery = std::function<bool(int srpid)>;

    // Registers the observers. intern gives the object-tree symbol id of a listening-format name.
    explicit SorvaneService(ListeningFormats::Interner intern);
    // Clears the service callback and removes the observers, so that nothing reaches a destroyed service.
    ~SorvaneService();
    SorvaneService(const SorvaneService&) = delete;
    SorvaneService& operator=(const SorvaneService&) = delete;

    void setServiceCallback(void* context, core_service_callback_t callback);
    void setAudioMetersCallback(void* context, core_audio_meters_callback_t callback);
    // What the update-command messages ask the updates manager, which is built after the service.
    void setUpdateQueries(UnitQuery isUpdateInProgress, UnitQuery isSoftwareDownloaded);

    // Writes the value as compact JSON and hands it to the service callback; dropped while none is installed.
    void emit(const Poco::JSON::Object::Ptr& object) const;
    void emit(const Poco::JSON::Array::Ptr& array) const;
    void emitText(const std::string& text) const;

    void emitBool(const std::string& key, int srpid, bool value) const;
    void emitFloat(const std::string& key, int srpid, float value) const;
    void emitDisplayValue(const std::string& key, int srpid, float value, const std::string& displayValue) const;

private:
    template <class N>
    void observe(void (SorvaneService::*handler)(const Poco::AutoPtr<N>&));

    void onMachineList(const Poco::AutoPtr<Notification::DNSSDMachineListChangeNotification>& n);
    void onDNSSDError(const Poco::AutoPtr<Notification::DNSSDErrorChangeNotification>& n);
    void onConnexion(const Poco::AutoPtr<Notification::ConnexionChangeNotification>& n);
    void onEuCon(const Poco::AutoPtr<Notification::EuConStatusChangeNotification>& n);
    void onUSBRemoteConnexion(const Poco::AutoPtr<Notification::USBRemoteConnexionChangeNotification>& n);
    void onUSBRemoteMIDI(const Poco::AutoPtr<Notification::USBRemoteMIDIStatusChangeNotification>& n);
    void onMute(const Poco::AutoPtr<Notification::MonitoringMuteChangeNotification>& n);
    void onDim(const Poco::AutoPtr<Notification::MonitoringDimChangeNotification>& n);
    void onBypass(const Poco::AutoPtr<Notification::MonitoringBypassChangeNotification>& n);
    void onVolume(const Poco::AutoPtr<Notification::MonitoringVolumeChangeNotification>& n);
    void onTalkback(const Poco::AutoPtr<Notification::MonitoringTalkbackChangeNotification>& n);
    void onTalkback2(const Poco::AutoPtr<Notification::MonitoringTalkback2ChangeNotification>& n);
    void onAudioStatus(const Poco::AutoPtr<Notification::MonitoringAudioStatusChangeNotification>& n);
    void onVolumeRecallReference(const Poco::AutoPtr<Notification::MonitoringVolumeRecallReferenceChangeNotification>& n);
    void onProfiles(const Poco::AutoPtr<Notification::MonitoringProfilesChangeNotification>& n);
    void onPresets(const Poco::AutoPtr<Notification::MonitoringPresetsChangeNotification>& n);
    void onCurrentProfile(const Poco::AutoPtr<Notification::MonitoringCurrentProfileChangeNotification>& n);
    void onCurrentPreset(const Poco::AutoPtr<Notification::MonitoringCurrentPresetChangeNotification>& n);
    void onVolumeDisplayMax(const Poco::AutoPtr<Notification::MonitoringVolumeDisplayMaxChangeNotification>& n);
    void onCodecLabel(const Poco::AutoPtr<Notification::MonitoringCodecLabelChangeNotification>& n);
    void onUpmixerLabel(const Poco::AutoPtr<Notification::MonitoringUpmixerLabelChangeNotification>& n);
    void onListeningFormat(const Poco::AutoPtr<Notification::MonitoringListeningFormatChangeNotification>& n);
    void onSelectedMainDestination(
        const Poco::AutoPtr<Notification::MonitoringSelectedMainDestinationChangeNotification>& n);
    void onSetupSpeakerSet(const Poco::AutoPtr<Notification::MonitoringSetupSpeakerSetChangeNotification>& n);
    void onInitialization(const Poco::AutoPtr<Notification::MonitoringInitializationChangeNotification>& n);
    void onIMAXEngaged(const Poco::AutoPtr<Notification::MonitoringIMAXEngagedChangeNotification>& n);
    void onCacheSize(const Poco::AutoPtr<Notification::CacheSizeChangeNotification>& n);
    void onAudioMeters(const Poco::AutoPtr<Notification::AudioMetersNotification>& n);
    void onUpdateCommand(const Poco::AutoPtr<Notification::UpdateCommandChangeNotification>& n);
    void onBackup(const Poco::AutoPtr<Notification::BackupManagerStatusChangeNotification>& n);

    struct ServiceCallback {
        void* context = nullptr;
        core_service_callback_t function = nullptr;
    };
    struct MetersCallback {
        void* context = nullptr;
        core_audio_meters_callback_t function = nullptr;
    };
    ServiceCallback serviceCallback() const;
    MetersCallback metersCallback() const;

    ListeningFormats::Interner _intern;
    mutable std::mutex _mutex; // guards the two callback pairs and the update queries
    ServiceCallback _service;
    MetersCallback _meters;
    UnitQuery _isUpdateInProgress;
    UnitQuery _isSoftwareDownloaded;
    std::vector<std::unique_ptr<Poco::AbstractObserver>> _observers;
};

} // namespace Sorvane::Service
