/* The schema of the service messages that the core hands to the service callback (sorvane_core.h): every message
 * kind's "key" and every member name, defined once for the core that writes them and the user interface that
 * reads them. C++17 or later; constants only.
 *
 * Every object message carries Member::key, whose value is one of Key; the unit list is an array of objects
 * without a key. Members are written compactly and sorted by name; their order carries no meaning. */
#ifndef SORVANE_MESSAGES_H
#define SORVANE_MESSAGES_H

#ifdef __cplusplus

namespace Sorvane::Messages {

// The value of the "key" member: the message kind.
namespace Key {
inline constexpr char dnssdError[] = "dnssdError";
inline constexpr char socket[] = "socket";
inline constexpr char euCon[] = "euCon";
inline constexpr char remote_socket[] = "remote_socket";
inline constexpr char remote_midi[] = "remote_midi";
inline constexpr char isMuted[] = "isMuted";
inline constexpr char isDimed[] = "isDimed";
inline constexpr char isBypassed[] = "isBypassed";
inline constexpr char volume[] = "volume";
inline constexpr char isTalkback[] = "isTalkback";
inline constexpr char isTalkback2[] = "isTalkback2";
inline constexpr char audioStatus[] = "audioStatus";
inline constexpr char volumeRecallReference[] = "volumeRecallReference";
inline constexpr char profiles[] = "profiles";
inline constexpr char presets[] = "presets";
inline constexpr char currentProfil[] = "currentProfil";
inline constexpr char currentPreset[] = "currentPreset";
inline constexpr char volumeMax[] = "volumeMax";
inline constexpr char codecLabel[] = "codecLabel";
inline constexpr char upmixerLabel[] = "upmixerLabel";
inline constexpr char listeningFormats[] = "listeningFormats";
inline constexpr char listeningFormat[] = "listeningFormat";
inline constexpr char currentSpeakerSet[] = "currentSpeakerSet";
inline constexpr char speakersSets[] = "speakersSets";
inline constexpr char initialization[] = "initialization";
inline constexpr char IMAXEngaged[] = "IMAXEngaged";
inline constexpr char cacheSize[] = "cacheSize";
inline constexpr char checkUpdates[] = "checkUpdates";
inline constexpr char checkSecureUpdates[] = "checkSecureUpdates";
inline constexpr char download[] = "download";
inline constexpr char upload[] = "upload";
inline constexpr char verifyInstall[] = "verifyInstall";
inline constexpr char backup[] = "backup";
} // namespace Key

// Member names.
namespace Member {
inline constexpr char key[] = "key";
// The unit whose monitoring client the message answers; carried by every monitoring message, and by "backup" for
// the unit backed up.
inline constexpr char srpid[] = "srpid";
inline constexpr char value[] = "value";
inline constexpr char displayValue[] = "displayValue";
// The list messages' entries, each an object of id and name.
inline constexpr char values[] = "values";
inline constexpr char id[] = "id";
inline constexpr char name[] = "name";

// "dnssdError"
inline constexpr char code[] = "code";
// "socket" ("status", "ip", "socketUUID" and "connectMode" also in "initialization" and the unit list)
inline constexpr char status[] = "status";
inline constexpr char error[] = "error";
inline constexpr char ip[] = "ip";
inline constexpr char socketUUID[] = "socketUUID";
inline constexpr char connectMode[] = "connectMode";
// "euCon", "initialization" and the unit list
inline constexpr char version[] = "version";
// "audioStatus"
inline constexpr char samplingRate[] = "samplingRate";
inline constexpr char master[] = "master";
inline constexpr char syncError[] = "syncError";
// "currentPreset"
inline constexpr char loading[] = "loading";
// "initialization" (the last three also in the unit list)
inline constexpr char advancedMonitoringEnabled[] = "advancedMonitoringEnabled";
inline constexpr char classId[] = "classId";
inline constexpr char systemRelease[] = "systemRelease";
inline constexpr char systemType[] = "systemType";
// "backup"
inline constexpr char state[] = "state";
inline constexpr char progress[] = "progress";
inline constexpr char message[] = "message";
// "download", "upload", "verifyInstall" (and "status", "progress")
inline constexpr char errno_[] = "errno";
inline constexpr char url[] = "url";
inline constexpr char isInProgress[] = "isInProgress";

// One entry of the unit list (and "ip", "connectMode", "name", "srpid", "version", "classId", "systemRelease",
// "systemType").
inline constexpr char host[] = "host";
inline constexpr char hwID[] = "hwID";
inline constexpr char description[] = "description";
inline constexpr char image[] = "image";
inline constexpr char serial[] = "serial";
inline constexpr char className[] = "className";

// "checkUpdates" and "checkSecureUpdates" carry the update service's reply as it came ("status" included); the
// core adds "key", and to the secure check "srpid" and the two flags below.
inline constexpr char isSoftwareUpdateInProgress[] = "isSoftwareUpdateInProgress";
inline constexpr char isSoftwareUpdateDownloaded[] = "isSoftwareUpdateDownloaded";
inline constexpr char status_message[] = "status_message";
inline constexpr char machine[] = "machine";
inline constexpr char system[] = "system";
inline constexpr char export_log_consent[] = "export_log_consent";
inline constexpr char remote_support_consent[] = "remote_support_consent";
inline constexpr char auto_backup[] = "auto_backup";
inline constexpr char custom_name[] = "custom_name";
inline constexpr char update_available[] = "update_available";
inline constexpr char update_url[] = "update_url";
inline constexpr char update_checksum[] = "update_checksum";
inline constexpr char update_filesize[] = "update_filesize";
inline constexpr char update_build[] = "update_build";
inline constexpr char release[] = "release";
inline constexpr char release_note[] = "release_note";
inline constexpr char release_date[] = "release_date";
inline constexpr char date[] = "date";
inline constexpr char timezone_type[] = "timezone_type";
inline constexpr char timezone[] = "timezone";
inline constexpr char targetSystemVersion[] = "targetSystemVersion";
inline constexpr char targetSystemVersionChangeLog[] = "targetSystemVersionChangeLog";
inline constexpr char targetSystemImageURL[] = "targetSystemImageURL";
inline constexpr char targetSystemImageMD5[] = "targetSystemImageMD5";
} // namespace Member

} // namespace Sorvane::Messages

#endif

#endif
