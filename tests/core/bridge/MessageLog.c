/*
 * One mutex guards an array of copied messages, its count and a cursor that successive waits
 * share. on_message appends and wakes wait_message, which moves the cursor on past what it has
 * looked at, so a test has to await messages in the order they arrive. count_messages looks
 * through the whole array, wherever the cursor stands. A failure is printed and counted but does
 * not end the test, which learns the total from failure_count.
 */
#define _GNU_SOURCE
#include "MessageLog.h"

#include <errno.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define MAX_MESSAGES 200000

static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t changed = PTHREAD_COND_INITIALIZER;
static char* messages[MAX_MESSAGES];
static int message_count;
static int cursor; /* first message not yet looked at */
static int failures;

void on_message(void* context, const char* json)
{
    (void)context;
    pthread_mutex_lock(&lock);
    if (message_count < MAX_MESSAGES)
        messages[message_count++] = strdup(json);
    pthread_cond_broadcast(&changed);
    pthread_mutex_unlock(&lock);
}

void deadline_in(struct timespec* deadline, int ms)
{
    /* The condition variable has default attributes, so pthread_cond_timedwait measures its
       deadline on this clock. */
    clock_gettime(CLOCK_REALTIME, deadline);
    deadline->tv_sec += ms / 1000;
    deadline->tv_nsec += (long)(ms % 1000) * 1000000L;
    /* The nanoseconds have to stay below one second, or the wait rejects the deadline. With 1500
       ms added at x.7 s they come to 1,200,000,000, which is carried as one more second and
       200,000,000. */
    if (deadline->tv_nsec >= 1000000000L) {
        deadline->tv_sec += 1;
        deadline->tv_nsec -= 1000000000L;
    }
}

void fail(const char* what, const char* detail)
{
    fprintf(stderr, "FAILED: %s%s%s\n", what, detail ? ": " : "", detail ? detail : "");
    ++failures;
}

void expect(int condition, const char* what)
{
    if (!condition)
        fail(what, NULL);
}

int failure_count(void)
{
    return failures;
}

int wait_message(const char* needle, int exact, char* out, size_t size)
{
    struct timespec deadline;
    deadline_in(&deadline, 5000);
    int found = 0;
    pthread_mutex_lock(&lock);
    for (;;) {
        /* Messages that do not match are passed for good; a later wait for one of them will miss
           it. */
        for (; cursor < message_count; ++cursor) {
            const char* m = messages[cursor];
            if (exact ? strcmp(m, needle) == 0 : strstr(m, needle) != NULL) {
                if (out)
                    snprintf(out, size, "%s", m);
                /* The break skips the loop's own increment; without this one the next wait would
                   find the same message again. */
                ++cursor;
                found = 1;
                break;
            }
        }
        /* The deadline is absolute, so wake-ups by other messages do not lengthen the wait. */
        if (found || pthread_cond_timedwait(&changed, &lock, &deadline) == ETIMEDOUT)
            break;
    }
    pthread_mutex_unlock(&lock);
    if (!found) {
        fail("missing message", needle);
        pthread_mutex_lock(&lock);
        /* Of 30 messages this shows indexes 18 to 29; of 12 or fewer, all. */
        for (int i = message_count > 12 ? message_count - 12 : 0; i < message_count; ++i)
            fprintf(stderr, "  seen: %s\n", messages[i]);
        pthread_mutex_unlock(&lock);
    }
    return found;
}

int messages_so_far(void)
{
    pthread_mutex_lock(&lock);
    int n = message_count;
    pthread_mutex_unlock(&lock);
    return n;
}

int count_messages(const char* needle)
{
    pthread_mutex_lock(&lock);
    int n = 0;
    for (int i = 0; i < message_count; ++i)
        n += strstr(messages[i], needle) != NULL;
    pthread_mutex_unlock(&lock);
    return n;
}

void skip_to_end(void)
{
    pthread_mutex_lock(&lock);
    cursor = message_count;
    pthread_mutex_unlock(&lock);
}

void free_messages(void)
{
    pthread_mutex_lock(&lock);
    for (int i = 0; i < message_count; ++i)
        free(messages[i]);
    message_count = 0;
    cursor = 0;
    pthread_mutex_unlock(&lock);
}

void pause_ms(int ms)
{
    struct timespec t = {ms / 1000, (long)(ms % 1000) * 1000000L};
    nanosleep(&t, NULL);
}

int use_cache_folder(char* folder)
{
    if (!mkdtemp(folder))
        return 0;
    setenv("XDG_CACHE_HOME", folder, 1);
    return 1;
}

void log_errors_and_warnings(int level, const char* text)
{
    if (level & 3)
        fprintf(stderr, "log %d: %s\n", level, text);
}
