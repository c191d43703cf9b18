/* Shut-down while a connection is still in its last reports: the unit closes it by itself, and core_shutdown is
 * called while the close report is still running on the client's thread. Once core_shutdown has returned, no
 * callback may run or still be running, and the connection's final report must not be lost. Runs in a private
 * network namespace (the unit listens on port 44100). */
#define _GNU_SOURCE
#include "service/sorvane_core.h"

#include "MessageLog.h"
#include "UnitPeers.h"

#include <errno.h>
#include <pthread.h>
#include <stdio.h>
#include <string.h>

static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t changed = PTHREAD_COND_INITIALIZER;
static int closing;           /* the close report has begun */
static int shutdown_returned;
static int released;          /* the connection's final report (200) */
static int late;              /* callbacks that ran, or were still running, after shut-down returned */
static char late_text[512];

static void on_shutdown_message(void* context, const char* json)
{
    (void)context;
    const int close_report = strstr(json, "\"socketUUID\":\"D1\",\"status\":2}") != NULL;
    pthread_mutex_lock(&lock);
    released += strstr(json, "\"socketUUID\":\"D1\",\"status\":200}") != NULL;
    if (close_report) {
        closing = 1;
        pthread_cond_broadcast(&changed);
    }
    pthread_mutex_unlock(&lock);
    /* Keeps the client's thread inside its close report while shut-down runs. */
    if (close_report)
        pause_ms(300);
    pthread_mutex_lock(&lock);
    if (shutdown_returned && late++ == 0)
        snprintf(late_text, sizeof late_text, "%s", json);
    pthread_mutex_unlock(&lock);
}

static int wait_closing(void)
{
    struct timespec deadline;
    deadline_in(&deadline, 5000);
    pthread_mutex_lock(&lock);
    while (!closing)
        if (pthread_cond_timedwait(&changed, &lock, &deadline) == ETIMEDOUT)
            break;
    const int seen = closing;
    pthread_mutex_unlock(&lock);
    return seen;
}

int main(void)
{
    char folder[] = "/tmp/sorvane-shutdown-XXXXXX";
    if (!use_cache_folder(folder))
        return 2;
    core_set_log_sink(log_errors_and_warnings);
    core_set_service_callback(NULL, on_shutdown_message);

    TelnetPeer* unit = telnet_peer_start("127.0.0.10", "IDENTS kx4\n");
    core_connect("127.0.0.10", 1, "D1");
    char line[128];
    expect(telnet_peer_wait_command(unit, "get_current_state", line, sizeof line), "session started");
    telnet_peer_close(unit);
    if (!wait_closing())
        fail("the unit's close was never reported", NULL);

    core_shutdown();
    pthread_mutex_lock(&lock);
    shutdown_returned = 1;
    const int released_before = released;
    pthread_mutex_unlock(&lock);

    /* Long enough for a report shut-down did not wait for to show itself. */
    pause_ms(600);
    pthread_mutex_lock(&lock);
    if (late)
        fail("callback after shut-down returned", late_text);
    if (released_before != 1) {
        char detail[64];
        snprintf(detail, sizeof detail, "%d final report(s) before it returned", released_before);
        fail("the connection's final report", detail);
    }
    pthread_mutex_unlock(&lock);

    telnet_peer_stop(unit);
    char path[300];
    snprintf(path, sizeof path, "%s/Sorvane", folder);
    remove(path);
    remove(folder);
    const int failures = failure_count();
    if (failures)
        fprintf(stderr, "%d failure(s)\n", failures);
    else
        printf("bridge shutdown test passed\n");
    return failures ? 1 : 0;
}
