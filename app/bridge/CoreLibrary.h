#pragma once

#include "service/sorvane_core.h"

namespace Sorvane::App {

// Every C function of sorvane_core.h, by name.
#define SORVANE_CORE_FUNCTIONS(X)                                                                                    \
    X(core_shutdown)                                                                                                 \
    X(core_set_log_sink)                                                                                             \
    X(core_set_service_callback)                                                                                     \
    X(core_set_audio_meters_callback)                                                                                \
    X(core_start_discovery)                                                                                          \
    X(core_stop_discovery)                                                                                           \
    X(core_connect)                                                                                                  \
    X(core_disconnect)                                                                                               \
    X(core_set_audio_meters)                                                                                         \
    X(core_set_custom_name)                                                                                          \
    X(core_start_eucon)                                                                                              \
    X(core_stop_eucon)                                                                                               \
    X(core_is_eucon_installed)                                                                                       \
    X(core_scan_usb_remote)                                                                                          \
    X(core_set_mute)                                                                                                 \
    X(core_set_dim)                                                                                                  \
    X(core_set_volume)                                                                                               \
    X(core_add_volume)                                                                                               \
    X(core_set_bypass)                                                                                               \
    X(core_has_hifi_ident)                                                                                           \
    X(core_load_preset)                                                                                              \
    X(core_load_profile)                                                                                             \
    X(hasMachineFeature)                                                                                             \
    X(core_ms_since_last_message)                                                                                    \
    X(core_set_talkback)                                                                                             \
    X(core_set_talkback2)                                                                                            \
    X(core_recall_volume)                                                                                            \
    X(core_set_listening_format)                                                                                     \
    X(core_set_main_destination)                                                                                     \
    X(core_check_updates)                                                                                            \
    X(core_start_update)                                                                                             \
    X(core_cancel_updates)                                                                                           \
    X(core_compare_versions)                                                                                         \
    X(core_clear_cache)                                                                                              \
    X(core_update_cache_size)                                                                                        \
    X(core_start_backup)                                                                                             \
    X(core_cancel_backup)

// The core's shared library, opened at run time: linked, it and the forty-odd libraries it needs (Poco,
// OpenSSL, curl, Avahi) would be mapped before main, on the way to the first frame. One per process, as the
// core is. A program that cannot open it ends with the loader's reason, as it would have without starting.
// Any thread.
class CoreLibrary {
public:
    struct Functions {
#define SORVANE_CORE_MEMBER(name) decltype(&::name) name = nullptr;
        SORVANE_CORE_FUNCTIONS(SORVANE_CORE_MEMBER)
#undef SORVANE_CORE_MEMBER
    };

    // Starts opening the library on a thread of its own, while the caller goes on; repeated calls change
    // nothing.
    static void openInBackground();
    // The library's functions, once it is open; opens it first if nobody started that.
    static const Functions& functions();
};

} // namespace Sorvane::App
