/* Discovery through the C header: units announced on a private mDNS daemon (loopback only, in a private network
 * namespace) appear in the unit list, change, and disappear. */
#define _GNU_SOURCE
#include "service/sorvane_core.h"

#include <errno.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>

extern char** environ;

static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t changed = PTHREAD_COND_INITIALIZER;
static char last_list[8192];
static int lists;
static int failures;

static void on_message(void* context, const char* json)
{
    (void)context;
    if (json[0] != '[')
        return;
    pthread_mutex_lock(&lock);
    snprintf(last_list, sizeof last_list, "%s", json);
    ++lists;
    pthread_cond_broadcast(&changed);
    pthread_mutex_unlock(&lock);
}

static void on_log(int level, const char* text)
{
    if (level & 1)
        fprintf(stderr, "log %d: %s\n", level, text);
}

static pid_t publish(const char* name, const char* txt1, const char* txt2, const char* txt3)
{
    char* argv[] = {"avahi-publish", "-s", (char*)name, "_sorvanetelnet._tcp", "44100",
                    (char*)txt1, (char*)txt2, (char*)txt3, NULL};
    pid_t pid = -1;
    if (posix_spawnp(&pid, "avahi-publish", NULL, NULL, argv, environ) != 0)
        return -1;
    return pid;
}

static void withdraw(pid_t pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    waitpid(pid, NULL, 0);
}

/* Waits until the latest list contains (or, when absent, no longer contains) every needle. */
static int wait_list(int present, const char* a, const char* b, const char* c)
{
    struct timespec deadline;
    clock_gettime(CLOCK_REALTIME, &deadline);
    deadline.tv_sec += 15;
    int ok = 0;
    pthread_mutex_lock(&lock);
    for (;;) {
        const int has = strstr(last_list, a) && (!b || strstr(last_list, b)) && (!c || strstr(last_list, c));
        const int none = !strstr(last_list, a);
        if (lists > 0 && (present ? has : none)) {
            ok = 1;
            break;
        }
        if (pthread_cond_timedwait(&changed, &lock, &deadline) == ETIMEDOUT)
            break;
    }
    if (!ok) {
        fprintf(stderr, "FAILED: list %s %s; last list: %s\n", present ? "with" : "without", a, last_list);
        ++failures;
    }
    pthread_mutex_unlock(&lock);
    return ok;
}

int main(void)
{
    core_set_log_sink(on_log);
    core_set_service_callback(NULL, on_message);

    core_start_discovery();
    pid_t studio = publish("Vantorix 1234", "srpid=5243171", "custom_name=Studio", "ipv4=127.0.0.60");
    pid_t stage = publish("Vantorix 77", "srpid=5242957", "webview", "version=4.3.1");
    if (studio <= 0 || stage <= 0) {
        fprintf(stderr, "avahi-publish could not be started\n");
        return 1;
    }

    wait_list(1, "\"ip\":\"127.0.0.60\"", "\"name\":\"Studio\"", "\"srpid\":5243171");
    wait_list(1, "\"srpid\":5242957", "\"version\":\"4.3.1\"", "\"connectMode\":2");

    /* The unit announces itself again with other TXT values: the same record changes. */
    withdraw(studio);
    studio = publish("Vantorix 1234", "srpid=5243171", "custom_name=Control Room", "ipv4=127.0.0.60");
    wait_list(1, "\"name\":\"Control Room\"", "\"ip\":\"127.0.0.60\"", NULL);

    /* A unit that only offers the WebSocket protocol disappears with its announcement. */
    withdraw(stage);
    wait_list(0, "\"srpid\":5242957", NULL, NULL);

    core_stop_discovery();
    withdraw(studio);
    core_shutdown();
    if (failures)
        fprintf(stderr, "%d failure(s)\n", failures);
    else
        printf("bridge discovery test passed\n");
    return failures ? 1 : 0;
}
