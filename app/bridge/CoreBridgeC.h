#pragma once

#include "bridge/ICoreBridge.h"

namespace Sorvane::App {

// The real core: each call goes to the C function of the same meaning in the core's library (CoreLibrary).
// Any thread.
class CoreBridgeC final : public ICoreBridge {
public:
    void shutdown() override;
    void setLogSink(core_log_sink_t sink) override;
    void setServiceCallback(void* context, core_service_callback_t callback) override;
    void setAudioMetersCallback(void* context, core_audio_meters_callback_t callback) override;
    void startDiscovery() override;
    void stopDiscovery() override;
    void connect(const char* host, int mode, const char* identifier) override;
    void disconnect() override;
    void setAudioMeters(int enable, int mode) override;
    void setCustomName(const char* address, const char* name) override;
    void startEuCon() override;
    void stopEuCon() override;
    long isEuConInstalled() override;
    void scanUsbRemote() override;
    bool setMute(int mute) override;
    bool setDim(int dim) override;
    bool setVolume(float volume) override;
    bool addVolume(float delta) override;
    bool setBypass(int bypass) override;
    bool hasHifiIdent() override;
    bool loadPreset(int preset) override;
    bool loadProfile(int profile) override;
    bool hasMachineFeature(int feature, int modelId, int connectionMode) override;
    int msSinceLastMessage() override;
    bool setTalkback(int on) override;
    bool setTalkback2(int on) override;
    bool recallVolume() override;
    bool setListeningFormat(int format) override;
    bool setMainDestination(int destination) override;
    void checkUpdates(const char* host, int srpid, int development) override;
    void startUpdate(const char* host, int srpid, int updateNeeded, int flag, int development) override;
    void cancelUpdates(int srpid) override;
    int compareVersions(const char* first, const char* second) override;
    void clearCache() override;
    void updateCacheSize() override;
    void startBackup(const char* host, int srpid) override;
    void cancelBackup() override;
};

} // namespace Sorvane::App
