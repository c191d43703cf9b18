// The extern-C face of the core. Every function fetches the Application, copies its text arguments and runs one
// operation; nothing escapes as an exception, and a call that needs a connection does nothing (and logs) without
// one.

#include "service/sorvane_core.h"

#include "service/Application.h"
#include "base/Logger.h"

#include "monitoring/AbstractAdvancedMonitoringClient.h"
#include "unit/Machine.h"
#include "unit/MachineModel.h"
#include "persistance/WebSocketPersistanceMonitoringClient.h"

#include <Poco/Exception.h>
#include <Poco/Net/IPAddress.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <exception>
#include <string>
#include <utility>

using Sorvane::Application;
using Sorvane::logLine;

namespace {

// Null becomes an empty string, since building a std::string from a null pointer is undefined. The
// copy also makes the operation independent of the caller's buffer.
std::string text(const char* value)
{
    return value ? std::string(value) : std::string();
}

// Returns what body returns, or logs what it throws under the function's name and returns
// fallback. The order of the handlers matters: Poco::Exception derives from std::exception, so
// placed second it would not be reached, and the detail in displayText would be lost. The callers
// are behind a C interface, through which no exception may unwind.
template <class Result, class Body>
Result guarded(const char* function, Result fallback, Body&& body) noexcept
{
    try {
        return body();
    } catch (const Poco::Exception& e) {
        logLine(Sorvane::LogError, "[sorvane/bridge] %s: %s", function, e.displayText().c_str());
    } catch (const std::exception& e) {
        logLine(Sorvane::LogError, "[sorvane/bridge] %s: %s", function, e.what());
    } catch (...) {
        logLine(Sorvane::LogError, "[sorvane/bridge] %s: unknown exception", function);
    }
    return fallback;
}

// For operations without a result. The body is wrapped in one that returns a bool, so the handlers
// above serve both forms, and the value is discarded.
template <class Body>
void guarded(const char* function, Body&& body) noexcept
{
    guarded<bool>(function, false, [&] {
        body();
        return true;
    });
}

// Runs body on the current client, held for the length of the call; false without one.
template <class Body>
bool withClient(const char* function, Body&& body) noexcept
{
    return guarded<bool>(function, false, [&] {
        const auto client = Application::instance().currentMonitoringClient();
        if (!client) {
            logLine(Sorvane::LogWarning, "[sorvane/bridge] %s: no monitoring client", function);
            return false;
        }
        // A false result has three possible causes: no client, an operation that answered false,
        // or an exception. The first and the last also leave a log line.
        return static_cast<bool>(body(*client));
    });
}

// The same for the controls of the advanced interface, which telnet clients do not offer.
template <class Body>
bool withAdvancedClient(const char* function, Body&& body) noexcept
{
    return guarded<bool>(function, false, [&] {
        auto& application = Application::instance();
        const auto client = application.advancedMonitoringClient();
        if (!client) {
            // A connected client that lacks the advanced interface is an ordinary case and is
            // logged as information; the warning is for having no client at all.
            logLine(application.currentMonitoringClient() ? Sorvane::LogInformation : Sorvane::LogWarning,
                    "[sorvane/bridge] %s: no advanced monitoring client", function);
            return false;
        }
        return static_cast<bool>(body(*client));
    });
}

} // namespace

extern "C" {

void core_shutdown(void)
{
    guarded(__func__, [] { Application::instance().shutdown(); });
}

void core_set_log_sink(core_log_sink_t sink)
{
    guarded(__func__, [&] {
        // Called for its effect alone: the Application exists before the sink is set.
        Application::instance();
        Sorvane::setLogSink(sink);
    });
}

void core_set_service_callback(void* context, core_service_callback_t callback)
{
    guarded(__func__, [&] { Application::instance().service().setServiceCallback(context, callback); });
}

void core_set_audio_meters_callback(void* context, core_audio_meters_callback_t callback)
{
    guarded(__func__, [&] { Application::instance().service().setAudioMetersCallback(context, callback); });
}

void core_start_discovery(void)
{
    guarded(__func__, [] { Application::instance().startDiscovery(); });
}

void core_stop_discovery(void)
{
    guarded(__func__, [] { Application::instance().stopDiscovery(); });
}

// A null host or identifier reaches the Application as an empty string; mode is passed on as
// given.
void core_connect(const char* host, int mode, const char* identifier)
{
    guarded(__func__, [&] { Application::instance().connect(text(host), mode, text(identifier)); });
}

void core_disconnect(void)
{
    guarded(__func__, [] { Application::instance().disconnect(); });
}

// Both numbers go on unchanged; enable is not reduced to a bool here, unlike the flags of the mute
// and dim calls.
void core_set_audio_meters(int enable, int mode)
{
    guarded(__func__, [&] { Application::instance().setAudioMetersEnabled(enable, mode); });
}

void core_set_custom_name(const char* address, const char* name)
{
    guarded(__func__, [&] {
        Application::instance();
        Poco::Net::IPAddress ip;
        // tryParse reports bad text through its result instead of throwing, so the log can quote
        // the rejected address. In that case no name is changed.
        if (!Poco::Net::IPAddress::tryParse(text(address), ip)) {
            logLine(Sorvane::LogError, "[sorvane/bridge] Custom name: \"%s\" is not an IP address",
                    text(address).c_str());
            return;
        }
        // The name is filed under the address as Poco prints it, not as it was typed, so different
        // spellings of one IPv6 address share one entry. A null name is passed on as an empty
        // string.
        Sorvane::Communication::Network::Machine::setCustomName(ip.toString(), text(name));
    });
}

void core_start_eucon(void)
{
    guarded(__func__, [] { Application::instance().startEuCon(); });
}

void core_stop_eucon(void)
{
    guarded(__func__, [] { Application::instance().stopEuCon(); });
}

// 1 means installed; 0 means not installed or that the query threw.
long core_is_eucon_installed(void)
{
    return guarded<long>(__func__, 0L, [] { return Application::instance().isEuConInstalled() ? 1L : 0L; });
}

void core_scan_usb_remote(void)
{
    guarded(__func__, [] { Application::instance().scanUSBRemote(); });
}

// Any non-zero value counts as on, so 2 and -1 mute just as 1 does.
bool core_set_mute(int mute)
{
    return withClient(__func__, [&](auto& client) { return client.setMute(mute != 0); });
}

bool core_set_dim(int dim)
{
    return withClient(__func__, [&](auto& client) { return client.setDim(dim != 0); });
}

// No range is applied here; the client receives the value as given.
bool core_set_volume(float volume)
{
    return withClient(__func__, [&](auto& client) { return client.setVolume(volume); });
}

// With a volume of -20 and a delta of 1.5 the client is asked for -18.5. A negative delta lowers
// the volume.
bool core_add_volume(float delta)
{
    // One client for both steps: the volume read and the volume set belong to the same unit.
    return withClient(__func__, [&](auto& client) { return client.setVolume(client.volume() + delta); });
}

bool core_set_bypass(int bypass)
{
    return withClient(__func__, [&](auto& client) { return client.setBypass(bypass != 0); });
}

// Does not go through withClient, because having no client is a plain "no" to this question and
// should not log a warning.
bool core_has_hifi_ident(void)
{
    return guarded<bool>(__func__, false, [] {
        const auto client = Application::instance().currentMonitoringClient();
        return client && client->isHifiUnit();
    });
}

bool core_load_preset(int preset)
{
    return withClient(__func__, [&](auto& client) { return client.loadPreset(preset); });
}

bool core_load_profile(int profile)
{
    return withClient(__func__, [&](auto& client) { return client.setProfile(profile); });
}

// Needs no client, so it can be asked about a model that is not connected. The inner call must
// stay qualified: the bare name would find this function and recurse without end.
bool hasMachineFeature(int feature, int modelId, int connectionMode)
{
    return guarded<bool>(__func__, false, [&] {
        return Sorvane::Communication::Network::hasMachineFeature(feature, modelId, connectionMode);
    });
}

int core_ms_since_last_message(void)
{
    return guarded<int>(__func__, 0, [] {
        // Only persistance clients keep the time of their last message.
        using Sorvane::Communication::Persistance::WebSocketPersistanceMonitoringClient;
        // The cast gives null both for no client and for a client of another kind, so one test
        // covers the two. The result shares ownership and keeps the client alive until the time is
        // read.
        const auto client = std::dynamic_pointer_cast<WebSocketPersistanceMonitoringClient>(
            Application::instance().currentMonitoringClient());
        // 0 therefore does not prove that a message has just arrived. At the other end,
        // 3,000,000,000 ms is returned as 2,147,483,647.
        if (!client)
            return 0;
        // A silence longer than an int holds (about 24 days) reads as the largest int, never as a wrapped value.
        return static_cast<int>(std::min<std::int64_t>(client->msSinceLastMessage(), INT_MAX));
    });
}

// With a client that lacks the advanced interface nothing is sent and the result is false.
bool core_set_talkback(int on)
{
    return withAdvancedClient(__func__, [&](auto& client) { return client.setTalkback(on != 0); });
}

bool core_set_talkback2(int on)
{
    return withAdvancedClient(__func__, [&](auto& client) { return client.setTalkback2(on != 0); });
}

bool core_recall_volume(void)
{
    return withAdvancedClient(__func__, [&](auto& client) { return client.recallVolume(); });
}

// Goes through the plain client, unlike the calls around it, so the advanced interface is not
// required.
bool core_set_listening_format(int symbolId)
{
    return withClient(__func__, [&](auto& client) { return client.setListeningFormat(symbolId); });
}

bool core_set_main_destination(int destination)
{
    return withAdvancedClient(__func__, [&](auto& client) { return client.setMainDestination(destination); });
}

// The unit is named by the arguments and not taken from the current connection, so no monitoring
// client is looked up here. The same holds for starting an update or a backup.
void core_check_updates(const char* host, int srpid, int development)
{
    guarded(__func__,
            [&] { Application::instance().updates().checkSecureUpdates(text(host), srpid, development != 0); });
}

void core_start_update(const char* host, int srpid, int installSoftware, int, int development)
{
    guarded(__func__, [&] {
        Application::instance().updates().updateUnit(text(host), srpid, installSoftware != 0, development != 0);
    });
}

void core_cancel_updates(int srpid)
{
    guarded(__func__, [&] {
        Application::instance().updates().cancelUpdates(srpid,
                                                        Sorvane::Communication::Update::UpdatesManager::kCancelMask);
    });
}

// 0 is also the fallback after an exception; the log line tells that case apart from a result of
// the comparison.
int core_compare_versions(const char* first, const char* second)
{
    return guarded<int>(__func__, 0,
                        [&] { return Application::instance().updates().compareVersions(text(first), text(second)); });
}

void core_clear_cache(void)
{
    guarded(__func__, [] { Application::instance().updates().clearCache(); });
}

void core_update_cache_size(void)
{
    guarded(__func__, [] { Application::instance().updates().refreshCacheSize(); });
}

void core_start_backup(const char* host, int srpid)
{
    guarded(__func__, [&] { Application::instance().startBackup(text(host), srpid); });
}

void core_cancel_backup(void)
{
    guarded(__func__, [] { Application::instance().cancelBackup(); });
}

} // extern "C"
