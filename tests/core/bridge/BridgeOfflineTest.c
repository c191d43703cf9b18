/* Drives the shared core through its C header alone, as a user interface does, without any unit: the calls that
 * need a connection do nothing, and the ones that do not answer through the service callback. */
#define _GNU_SOURCE
#include "service/sorvane_core.h"

#include "MessageLog.h"

#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

/* Records service messages and log lines in fixed arrays under one lock, then makes each call and
   compares what was recorded. expect_messages does not wait, so it counts only messages delivered
   by the time it runs. Calling reset before a step keeps earlier messages out of its count, while
   log lines are kept for the whole run. */
static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static char messages[64][1024];
/* Its address also serves as the context handed to the core. */
static int count;
/* Starts true and is only ever cleared, so a single wrong context fails the check near the end. */
static int context_seen = 1;
static int meters_context;

static void on_offline_message(void* context, const char* json)
{
    pthread_mutex_lock(&lock);
    if (context != &count)
        context_seen = 0;
    if (count < 64) {
        /* strncpy fills the rest of the slot with zeros, so a slot reused after reset keeps no
           tail of a longer message, and the untouched last byte ends the text. Messages beyond 64
           are dropped. */
        strncpy(messages[count], json, sizeof messages[count] - 1);
        ++count;
    }
    pthread_mutex_unlock(&lock);
}

static void on_meters(void* context, const ChannelMeter* meters, uint64_t n)
{
    (void)context;
    (void)meters;
    (void)n;
}

static char log_lines[64][256];
static int log_count;

static void on_log(int level, const char* text)
{
    (void)level;
    pthread_mutex_lock(&lock);
    if (log_count < 64) {
        strncpy(log_lines[log_count], text, sizeof log_lines[log_count] - 1);
        ++log_count;
    }
    pthread_mutex_unlock(&lock);
}

/* The whole line must match, prefix included, and it may have been logged at any time since the
   start. */
static void expect_logged(const char* line)
{
    pthread_mutex_lock(&lock);
    int found = 0;
    for (int i = 0; i < log_count && !found; ++i)
        found = strcmp(log_lines[i], line) == 0;
    pthread_mutex_unlock(&lock);
    if (!found)
        fail("not logged", line);
}

static void reset(void)
{
    pthread_mutex_lock(&lock);
    /* Only the count goes back to zero; old texts stay in their slots until overwritten. */
    count = 0;
    pthread_mutex_unlock(&lock);
}

static void expect_messages(const char* what, int n, const char* first)
{
    pthread_mutex_lock(&lock);
    /* With n at 0 the text is ignored. Otherwise the count must be exact, but only the first
       message is compared. */
    int ok = count == n && (n == 0 || strcmp(messages[0], first) == 0);
    if (!ok) {
        char detail[32];
        snprintf(detail, sizeof detail, "%d message(s)", count);
        fail(what, detail);
        for (int i = 0; i < count; ++i)
            fprintf(stderr, "  %s\n", messages[i]);
    }
    pthread_mutex_unlock(&lock);
}

int main(void)
{
    char folder[] = "/tmp/sorvane-bridge-XXXXXX";
    if (!use_cache_folder(folder))
        return 2;

    core_set_log_sink(on_log);
    core_set_service_callback(&count, on_offline_message);
    core_set_audio_meters_callback(&meters_context, on_meters);

    /* Without a unit: no message, no crash, nothing sent. */
    reset();
    expect(!core_set_mute(1), "mute without a client");
    expect(!core_set_dim(1), "dim without a client");
    expect(!core_set_volume(-20.0f), "volume without a client");
    expect(!core_add_volume(1.5f), "add volume without a client");
    expect(!core_set_bypass(1), "bypass without a client");
    expect(!core_load_preset(3), "preset without a client");
    expect(!core_load_profile(2), "profile without a client");
    expect(!core_set_listening_format(7), "listening format without a client");
    expect(!core_set_talkback(1), "talkback without a client");
    expect(!core_set_talkback2(1), "second talkback without a client");
    expect(!core_recall_volume(), "volume recall without a client");
    expect(!core_set_main_destination(1), "main destination without a client");
    expect(!core_has_hifi_ident(), "hifi ident without a client");
    expect(core_ms_since_last_message() == 0, "silence without a client");
    core_disconnect();
    core_set_audio_meters(0, 0);
    /* The other bridge tests connect with modes 1, 2 and 3; mode 7 must bring no message at all. */
    core_connect("127.0.0.50", 7, "U7");
    core_set_custom_name("not an address", "Studio");
    core_set_custom_name(NULL, NULL);
    /* One count of zero covers every call since the reset. */
    expect_messages("calls without a unit", 0, "");
    expect_logged("[sorvane/bridge] core_set_mute: no monitoring client");
    expect_logged("[sorvane/bridge] core_set_listening_format: no monitoring client");
    expect_logged("[sorvane/bridge] core_set_talkback: no advanced monitoring client");

    /* The order differs from semantic versioning: the plain release ranks below its own candidate. */
    expect(core_compare_versions("3.2.1", "3.2.1rc4") == -1, "release before its candidate");
    expect(core_compare_versions("3.2.1rc4+", "3.2.1rc4") == 1, "plus after the candidate");
    expect(core_compare_versions("4.0.0", "4.0.0") == 0, "equal versions");
    expect(core_compare_versions(NULL, NULL) == 0, "null versions");
    /* The last argument is the connection mode, so the same feature and model give different
       answers over 2 and 1. */
    expect(hasMachineFeature(3, 4, 2), "feature 3 of model 4 over persistance");
    expect(!hasMachineFeature(3, 4, 1), "feature 3 of model 4 over telnet");

    /* The cache: a 1 MiB file measured, then cleared. */
    char path[256];
    snprintf(path, sizeof path, "%s/Sorvane/image.bin", folder);
    FILE* file = fopen(path, "wb");
    expect(file != NULL, "cache file created");
    if (file) {
        /* Static storage keeps the 1 MiB block off the stack and fills it with zeros. 1024 * 1024
           gives the 1048576 bytes expected in the message, shown as 1.00. */
        static char block[1024 * 1024];
        fwrite(block, 1, sizeof block, file);
        /* Closing flushes the data, so the full size is on file before it is measured. */
        fclose(file);
    }
    reset();
    core_update_cache_size();
    expect_messages("cache size", 1, "{\"displayValue\":\"1.00 Mo\",\"key\":\"cacheSize\",\"value\":1048576}");
    reset();
    core_clear_cache();
    expect_messages("cleared cache", 1, "{\"displayValue\":\"0 octet(s)\",\"key\":\"cacheSize\",\"value\":0}");
    expect(access(path, F_OK) != 0, "cache file removed");

    /* Hardware members answer with their real results; a cancel with no backup running reports nothing. */
    expect(core_is_eucon_installed() == 0, "no control-surface library");
    reset();
    core_start_eucon();
    /* 100 is the answer when there is no library to load; the stop then gives 103, as nothing is
       running. */
    expect_messages("control-surface start", 1, "{\"key\":\"euCon\",\"value\":100,\"version\":\"\"}");
    reset();
    core_stop_eucon();
    expect_messages("control-surface stop", 1, "{\"key\":\"euCon\",\"value\":103,\"version\":\"\"}");
    reset();
    core_cancel_backup();
    expect_messages("cancel without a backup", 0, "");
    core_scan_usb_remote();

    /* An update without a cached check has nothing to install: only its clean-up runs, then the cache size. */
    reset();
    core_start_update("127.0.0.50", 1234, 1, 0, 0);
    expect_messages("update without a check", 1, "{\"displayValue\":\"0 octet(s)\",\"key\":\"cacheSize\",\"value\":0}");
    core_cancel_updates(1234);

    expect(context_seen, "the context given with the callback comes back");

    /* After shut-down nothing reaches the user interface. */
    core_shutdown();
    /* Reset comes after the shut-down, so messages sent while shutting down do not count. */
    reset();
    core_update_cache_size();
    expect_messages("after shut-down", 0, "");

    rmdir(path);
    snprintf(path, sizeof path, "%s/Sorvane", folder);
    /* rmdir removes only empty folders, so the inner one has to go first. */
    rmdir(path);
    rmdir(folder);
    const int failures = failure_count();
    if (failures)
        fprintf(stderr, "%d failure(s)\n", failures);
    else
        printf("bridge offline test passed\n");
    return failures ? 1 : 0;
}
