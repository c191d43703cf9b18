#pragma once

#include "model/ICustomNameStore.h"

#include "service/sorvane_core.h"

#include <cstdint>

namespace Sorvane::App {

// The core's C functions as the user interface calls them, behind an interface so that tests can stand in a
// fake core. CoreBridgeC forwards every call to the C functions. Which thread calls what is the proxy's rule
// (its header); implementations must accept calls from the main thread and from service threads.
class ICoreBridge : public ICustomNameStore {
public:
    virtual ~ICoreBridge() = default;

    virtual void shutdown() = 0;
    virtual void setLogSink(core_log_sink_t sink) = 0;
    virtual void setServiceCallback(void* context, core_service_callback_t callback) = 0;
    virtual void setAudioMetersCallback(void* context, core_audio_meters_callback_t callback) = 0;

    virtual void startDiscovery() = 0;
    virtual void stopDiscovery() = 0;
    virtual void connect(const char* host, int mode, const char* identifier) = 0;
    virtual void disconnect() = 0;
    virtual void setAudioMeters(int enable, int mode) = 0;
    void setCustomName(const char* address, const char* name) override = 0;

    virtual void startEuCon() = 0;
    virtual void stopEuCon() = 0;
    virtual long isEuConInstalled() = 0;
    virtual void scanUsbRemote() = 0;

    virtual bool setMute(int mute) = 0;
    virtual bool setDim(int dim) = 0;
    virtual bool setVolume(float volume) = 0;
    virtual bool addVolume(float delta) = 0;
    virtual bool setBypass(int bypass) = 0;
    virtual bool hasHifiIdent() = 0;
    virtual bool loadPreset(int preset) = 0;
    virtual bool loadProfile(int profile) = 0;
    virtual bool hasMachineFeature(int feature, int modelId, int connectionMode) = 0;
    virtual int msSinceLastMessage() = 0;
    virtual bool setTalkback(int on) = 0;
    virtual bool setTalkback2(int on) = 0;
    virtual bool recallVolume() = 0;
    virtual bool setListeningFormat(int format) = 0;
    virtual bool setMainDestination(int destination) = 0;

    virtual void checkUpdates(const char* host, int srpid, int development) = 0;
    // The core takes four integers after the host; the two constant false flags travel as one.
    virtual void startUpdate(const char* host, int srpid, int updateNeeded, int flag, int development) = 0;
    virtual void cancelUpdates(int srpid) = 0;
    virtual int compareVersions(const char* first, const char* second) = 0;
    virtual void clearCache() = 0;
    virtual void updateCacheSize() = 0;
    virtual void startBackup(const char* host, int srpid) = 0;
    virtual void cancelBackup() = 0;
};

} // namespace Sorvane::App
