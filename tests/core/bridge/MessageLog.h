/* The service messages a bridge test has seen, in order, and its failure count. The callback may run on any thread;
 * the rest is for the test's main thread. */
#ifndef SORVANE_TEST_MESSAGE_LOG_H
#define SORVANE_TEST_MESSAGE_LOG_H

#include <stddef.h>
#include <time.h>

/* The service callback: keeps a copy of every message. */
void on_message(void* context, const char* json);

/* Waits up to 5 s for the next message after the cursor that contains needle (the exact text when exact); moves
 * the cursor past it and copies it out. A miss is a failure, shown with the last messages seen. */
int wait_message(const char* needle, int exact, char* out, size_t size);
int messages_so_far(void);
int count_messages(const char* needle);
/* Moves the cursor past every message seen so far. */
void skip_to_end(void);
void free_messages(void);

void fail(const char* what, const char* detail);
void expect(int condition, const char* what);
int failure_count(void);

/* Makes folder (a mkdtemp pattern) and points the core's cache there; 0 when it cannot be made. */
int use_cache_folder(char* folder);
/* A log sink that shows errors and warnings on standard error. */
void log_errors_and_warnings(int level, const char* text);

void pause_ms(int ms);
/* A CLOCK_REALTIME deadline ms from now, for pthread_cond_timedwait. */
void deadline_in(struct timespec* deadline, int ms);

#endif
