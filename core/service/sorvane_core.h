/* The core's public interface: flat C functions that a user interface (or any C program) calls; link
 * libsorvanecore.so. Strings are NUL-terminated UTF-8, copied before use; a null string counts as empty. No
 * function throws; failures arrive as JSON messages through the service callback.
 *
 * Threads: any function may be called from any thread. Install the log sink and both callbacks first, before
 * discovery or a connection starts. The callbacks are entered on the core's threads (reactors, discovery, update
 * and backup workers), possibly several at once: copy the text or the meter array before returning, since both
 * are valid only during the call, and move the work to your own thread; core_connect, core_disconnect,
 * core_set_audio_meters and core_shutdown wait for the clients' threads, so never call them from inside a
 * callback. After core_shutdown no service or meters callback is entered again. */
#ifndef SORVANE_CORE_H
#define SORVANE_CORE_H

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* One channel's meter values (20 bytes). ch_label holds the channel's label text ("L", "Lfe", "HLs1"), padded
 * with NULs and not NUL-terminated when it has four characters; empty when the unit named no single channel. */
typedef struct ChannelMeter {
    int32_t channel_id;
    float peak_db;
    float peak_max_db;
    float rms_db;
    uint8_t ch_label[4];
} ChannelMeter;

#ifdef __cplusplus
static_assert(sizeof(ChannelMeter) == 20, "ChannelMeter is a 20-byte record");
#else
_Static_assert(sizeof(ChannelMeter) == 20, "ChannelMeter is a 20-byte record");
#endif

typedef void (*core_log_sink_t)(int level, const char* text);
typedef void (*core_service_callback_t)(void* context, const char* json);
typedef void (*core_audio_meters_callback_t)(void* context, const ChannelMeter* meters, uint64_t count);

void core_shutdown(void);
void core_set_log_sink(core_log_sink_t sink);
void core_set_service_callback(void* context, core_service_callback_t callback);
void core_set_audio_meters_callback(void* context, core_audio_meters_callback_t callback);

void core_start_discovery(void);
void core_stop_discovery(void);
/* mode: 1 telnet, 2 and 3 persistance (WebSocket). */
void core_connect(const char* host, int mode, const char* identifier);
void core_disconnect(void);
void core_set_audio_meters(int enable, int mode);
void core_set_custom_name(const char* address, const char* name);

void core_start_eucon(void);
void core_stop_eucon(void);
long core_is_eucon_installed(void);
void core_scan_usb_remote(void);

/* Monitoring commands on the current client; false (and a log line) when there is none or nothing was sent. */
bool core_set_mute(int mute);
bool core_set_dim(int dim);
bool core_set_volume(float volume);
bool core_add_volume(float delta);
bool core_set_bypass(int bypass);
bool core_has_hifi_ident(void);
bool core_load_preset(int preset);
bool core_load_profile(int profile);
bool hasMachineFeature(int feature, int modelId, int connectionMode);
int core_ms_since_last_message(void);
bool core_set_talkback(int on);
bool core_set_talkback2(int on);
bool core_recall_volume(void);
bool core_set_listening_format(int symbolId);
bool core_set_main_destination(int destination);

/* Software updates of a unit at host ("address" or "address:port"). Check and start may block the calling thread
 * while the commands run (start: a whole download, upload and installation); cancel returns at once and stops a
 * running transfer within about a second. The outcome arrives as "checkSecureUpdates", "download", "upload",
 * "verifyInstall" and "cacheSize" messages. */
void core_check_updates(const char* host, int srpid, int development);
/* reserved is ignored. */
void core_start_update(const char* host, int srpid, int install_software, int reserved, int development);
void core_cancel_updates(int srpid);
int core_compare_versions(const char* first, const char* second);
void core_clear_cache(void);
void core_update_cache_size(void);
/* Copies the unit's FTP tree into "<downloads>/<srpid>/<YYYY-MM-DD HH.MM>/" (UTC; " (2)" ... for a second backup
 * in the same minute), with the account and port of the settings "backupFtpUser", "backupFtpPassword" and
 * "backupFtpPort" (default "wdn", the srpid, 21). Reports come as "backup" messages with the srpid: 0, 4 ..., then
 * 2 "Backup done." or 3 "Backup Failed ! ..." saying what failed; a cancel adds 1 before the end. */
void core_start_backup(const char* host, int srpid);
void core_cancel_backup(void);

#ifdef __cplusplus
}
#endif

#endif
