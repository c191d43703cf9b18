#include "bridge/CoreBridgeC.h"

#include "bridge/CoreLibrary.h"

namespace Sorvane::App {

namespace {

const CoreLibrary::Functions& core()
{
    return CoreLibrary::functions();
}

} // namespace

void CoreBridgeC::shutdown() { core().core_shutdown(); }
void CoreBridgeC::setLogSink(core_log_sink_t sink) { core().core_set_log_sink(sink); }
void CoreBridgeC::setServiceCallback(void* context, core_service_callback_t callback)
{
    core().core_set_service_callback(context, callback);
}
void CoreBridgeC::setAudioMetersCallback(void* context, core_audio_meters_callback_t callback)
{
    core().core_set_audio_meters_callback(context, callback);
}
void CoreBridgeC::startDiscovery() { core().core_start_discovery(); }
void CoreBridgeC::stopDiscovery() { core().core_stop_discovery(); }
void CoreBridgeC::connect(const char* host, int mode, const char* identifier)
{
    core().core_connect(host, mode, identifier);
}
void CoreBridgeC::disconnect() { core().core_disconnect(); }
void CoreBridgeC::setAudioMeters(int enable, int mode) { core().core_set_audio_meters(enable, mode); }
void CoreBridgeC::setCustomName(const char* address, const char* name) { core().core_set_custom_name(address, name); }
void CoreBridgeC::startEuCon() { core().core_start_eucon(); }
void CoreBridgeC::stopEuCon() { core().core_stop_eucon(); }
long CoreBridgeC::isEuConInstalled() { return core().core_is_eucon_installed(); }
void CoreBridgeC::scanUsbRemote() { core().core_scan_usb_remote(); }
bool CoreBridgeC::setMute(int mute) { return core().core_set_mute(mute); }
bool CoreBridgeC::setDim(int dim) { return core().core_set_dim(dim); }
bool CoreBridgeC::setVolume(float volume) { return core().core_set_volume(volume); }
bool CoreBridgeC::addVolume(float delta) { return core().core_add_volume(delta); }
bool CoreBridgeC::setBypass(int bypass) { return core().core_set_bypass(bypass); }
bool CoreBridgeC::hasHifiIdent() { return core().core_has_hifi_ident(); }
bool CoreBridgeC::loadPreset(int preset) { return core().core_load_preset(preset); }
bool CoreBridgeC::loadProfile(int profile) { return core().core_load_profile(profile); }
bool CoreBridgeC::hasMachineFeature(int feature, int modelId, int connectionMode)
{
    return core().hasMachineFeature(feature, modelId, connectionMode);
}
int CoreBridgeC::msSinceLastMessage() { return core().core_ms_since_last_message(); }
bool CoreBridgeC::setTalkback(int on) { return core().core_set_talkback(on); }
bool CoreBridgeC::setTalkback2(int on) { return core().core_set_talkback2(on); }
bool CoreBridgeC::recallVolume() { return core().core_recall_volume(); }
bool CoreBridgeC::setListeningFormat(int format) { return core().core_set_listening_format(format); }
bool CoreBridgeC::setMainDestination(int destination) { return core().core_set_main_destination(destination); }
void CoreBridgeC::checkUpdates(const char* host, int srpid, int development)
{
    core().core_check_updates(host, srpid, development);
}
void CoreBridgeC::startUpdate(const char* host, int srpid, int updateNeeded, int flag, int development)
{
    core().core_start_update(host, srpid, updateNeeded, flag, development);
}
void CoreBridgeC::cancelUpdates(int srpid) { core().core_cancel_updates(srpid); }
int CoreBridgeC::compareVersions(const char* first, const char* second)
{
    return core().core_compare_versions(first, second);
}
void CoreBridgeC::clearCache() { core().core_clear_cache(); }
void CoreBridgeC::updateCacheSize() { core().core_update_cache_size(); }
void CoreBridgeC::startBackup(const char* host, int srpid) { core().core_start_backup(host, srpid); }
void CoreBridgeC::cancelBackup() { core().core_cancel_backup(); }

} // namespace Sorvane::App
