/* Commands from several threads while connections come and go, the unit drops them and the meters switch: no
 * call may reach a client that is being deleted (the sanitizers watch), and every connection ends with 200. */
#define _GNU_SOURCE
#include "service/sorvane_core.h"

#include "UnitPeers.h"

#include <pthread.h>
#include <stdatomic.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

/* Cleared by main after the last disconnect; a command thread looks at it once per loop, so it
   still finishes its current round before it exits. */
static atomic_int running = 1;
/* Atomic because the callback counts on whichever thread delivers the report, while main reads the
   totals. */
static atomic_int connected_reports;
static atomic_int released_reports;
static atomic_long calls;

static void on_message(void* context, const char* json)
{
    (void)context;
    /* A plain text match: the closing brace in the patterns means a status counts only as the last
       member of its object. */
    if (strstr(json, "\"key\":\"socket\"")) {
        if (strstr(json, "\"status\":0}"))
            ++connected_reports;
        else if (strstr(json, "\"status\":200}"))
            ++released_reports;
    }
}

static void on_log(int level, const char* text)
{
    (void)level;
    (void)text;
}

static void* commands(void* argument)
{
    /* Points into main's kinds array, which stays alive because main joins the threads before it
       returns. */
    const int kind = *(const int*)argument;
    while (running) {
        switch (kind) {
        case 0:
            core_add_volume(0.5f);
            core_set_mute(1);
            break;
        case 1:
            core_has_hifi_ident();
            core_set_talkback(1);
            core_ms_since_last_message();
            break;
        default:
            core_load_preset(2);
            core_set_audio_meters(1, 0);
            core_set_audio_meters(0, 0);
            break;
        }
        /* Counts rounds, not core calls: one round makes two or three of them. */
        ++calls;
    }
    return NULL;
}

static void pause_ms(int ms)
{
    /* Splits the time so that the nanoseconds stay below one second: 1500 ms gives 1 s and
       500000000 ns. */
    struct timespec t = {ms / 1000, (long)(ms % 1000) * 1000000L};
    nanosleep(&t, NULL);
}

int main(void)
{
    core_set_log_sink(on_log);
    core_set_service_callback(NULL, on_message);

    TelnetPeer* unit = telnet_peer_start("127.0.0.57", "IDENTS kx4\n");
    pthread_t threads[3];
    int kinds[3] = {0, 1, 2};
    /* Started before the first connect, so commands also arrive while there is no connection. */
    for (int i = 0; i < 3; ++i)
        pthread_create(&threads[i], NULL, commands, &kinds[i]);

    int attempts = 0;
    for (int round = 0; round < 30; ++round) {
        char identifier[16];
        snprintf(identifier, sizeof identifier, "S%d", round);
        core_connect("127.0.0.57", 1, identifier);
        ++attempts;
        pause_ms(20);
        if (round % 3 == 0)
            telnet_peer_close(unit); /* the unit drops the connection: 200 from the reactor thread */
        else if (round % 3 == 1)
            core_disconnect();
        /* else the next connect replaces it */
        pause_ms(10);
    }
    /* Round 29 leaves its connection open (29 % 3 is 2) and no later connect replaces it, so it is
       ended here. */
    core_disconnect();
    running = 0;
    for (int i = 0; i < 3; ++i)
        pthread_join(threads[i], NULL);
    /* Comes after the joins, so no command thread is still calling the core, and before the totals
       are compared. */
    core_shutdown();
    telnet_peer_stop(unit);

    int failures = 0;
    /* Must match exactly: a lost final report and a doubled one both fail. */
    if (released_reports != attempts) {
        fprintf(stderr, "FAILED: %d connections, %d released\n", attempts, (int)released_reports);
        ++failures;
    }
    /* One success is enough, since a round may end its connection before the session is up; with
       none, the commands would have met no live client. */
    if (connected_reports == 0) {
        fprintf(stderr, "FAILED: no connection succeeded\n");
        ++failures;
    }
    printf("%d connections (%d connected), %ld command rounds\n", attempts, (int)connected_reports, (long)calls);
    return failures ? 1 : 0;
}
