/* The test side of the stand-in control-surface library: it implements eucon_library.h as a surface would see it,
 * journals every call, and lets a test set the manager's answers, act as the surface (presses, knob turns, node
 * events, on the library's own threads) and read back every control. A test links this library and points the
 * core at the same file, so both reach one instance. */
#ifndef SORVANE_TEST_EUCON_STANDIN_H
#define SORVANE_TEST_EUCON_STANDIN_H

#include "hardware/eucon_library.h"

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Stops the manager and its threads, forgets every object and empties the journal; the next initialisation
 * answers 0 again. */
void eucon_standin_reset(void);
/* What the next EuConManagerInitializeV21 answers (0, 2, 3, 46 ...); a 0 starts the manager. */
void eucon_standin_set_initialize_result(int32_t result);

/* The journal: one line per call, "<entry point> <arguments>", objects named "node1", "processor2", "switch3",
 * "knob4", "array5", "primitive6", texts in double quotes with line feeds written as \n. */
int eucon_standin_journal_size(void);
/* Copies line index; 0 past the end. */
int eucon_standin_journal_line(int index, char* out, size_t size);
/* The index of the first line at or after `from` that begins with prefix; -1 when none. */
int eucon_standin_journal_find(int from, const char* prefix);

/* Calls against the library's contract: on an object of a processor after its unregistration, on an unknown or
 * destroyed object, an unregistration from inside the processor's or node's own callback. */
int eucon_standin_violations(void);
int eucon_standin_violation(int index, char* out, size_t size);

/* The processors registered with a registered node, in registration order. */
int eucon_standin_processor_count(void);
EuProcessorRef eucon_standin_processor(int index);
/* The registered processor whose name (attribute 5) or persistence id is `name`; NULL when none. */
EuProcessorRef eucon_standin_processor_named(const char* name);
/* The control of that id added to the processor; NULL when none. */
EuControlRef eucon_standin_control(EuProcessorRef processor, int32_t id);
/* An array's members in index order: how many, and the k-th with its index. */
int eucon_standin_member_count(EuControlRef array);
EuControlRef eucon_standin_member(EuControlRef array, int k, int32_t* index);
/* The registered node; NULL when none. */
EuNodeRef eucon_standin_node(void);
int eucon_standin_node_frozen(void);

/* Reading back; 0 when the object has no such value. */
int eucon_standin_text_attribute(EuObject* object, int32_t attribute, char* out, size_t size);
int eucon_standin_int_attribute(EuObject* object, int32_t attribute, int32_t* value);
int eucon_standin_persistence_id(EuObject* object, char* out, size_t size);
/* The current value of a control's primitive 0. */
int eucon_standin_value(EuControlRef control, int32_t* value);
/* The last algorithmic text a knob's primitive 0 showed, with its position. */
int eucon_standin_shown_text(EuControlRef knob, int32_t* position, char* text, size_t size);
/* A processor's controls, one per line: "<kind> <id> \"<name>\" value <v>", an array's members below it as
 * "  member <index> \"<name>\" \"<persistence id>\" value <v>". */
void eucon_standin_describe(EuProcessorRef processor, char* out, size_t size);

/* The surface sets a control's primitive 0 to a value by itself (no callback). */
int eucon_standin_set_current(EuControlRef control, int32_t value);
/* The surface presses a switch (or a member of an array): its primitive 0 takes the value at valueIndex, then the
 * processor's callback gets action 43 on a library thread. Waits until the callback returned; -1 when the
 * processor is not registered or the manager is stopped. */
int eucon_standin_press(EuControlRef control, int32_t valueIndex);
/* The surface asks for a knob position's text (action 44); the handler's reply is copied out. */
int eucon_standin_request_text(EuControlRef knob, uint16_t position, EuValueRecord* reply);
/* The node's event callback gets this event on a library thread; waits until it returned. */
int eucon_standin_node_event(int32_t type, const EuNodeEventRecord* record);
/* Queues a press without waiting; eucon_standin_wait_idle waits until every queued action was delivered. */
void eucon_standin_post_press(EuControlRef control, int32_t valueIndex);
void eucon_standin_post_text_request(EuControlRef knob, uint16_t position);
int eucon_standin_wait_idle(int timeout_ms);

#ifdef __cplusplus
}
#endif

#endif
