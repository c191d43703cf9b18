/* The control-surface library's C interface as this program uses it. The library is loaded at run time
 * (EuConLibrary resolves each entry point by name on first use); nothing links against these declarations, which
 * give the entry points' names and types.
 *
 * Texts are UTF-8 `char` strings, terminated by NUL, everywhere: arguments, the value record and the node-event
 * record.
 *
 * Contract of the library:
 * - Every entry point may be called from any thread, also from inside a callback, except that a processor's
 *   unregistration (EuNodeUnregisterProcessor) and a node's (EuConUnregisterNode) must not be called from a
 *   callback of that processor or node.
 * - Callbacks come on any thread of the library, several at a time, only for a node registered with the manager
 *   and a processor registered with such a node. No callback for a processor runs after EuNodeUnregisterProcessor
 *   returns for it, and none for a node after EuConUnregisterNode returns for it: both wait for the callbacks in
 *   progress.
 * - Texts handed to a callback are valid only during that call. Texts passed to an entry point are copied.
 * - Entry points that return int32_t return 0 on success; the caller may ignore the result.
 * - Destroying a control takes it out of the processor or array that holds it; its primitives go with it.
 */
#ifndef SORVANE_EUCON_LIBRARY_H
#define SORVANE_EUCON_LIBRARY_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Opaque handles. Nodes, processors, controls and primitives share the attribute calls, hence one handle type. */
typedef struct EuConManager EuConManager;
typedef struct EuObject EuObject;
typedef EuObject* EuNodeRef;
typedef EuObject* EuProcessorRef;
typedef EuObject* EuControlRef;
typedef EuObject* EuPrimitiveRef;

/* Surface actions on a processor's controls. */
enum {
    kEuActionValueChange = 43, /* a control's value changed on the surface */
    kEuActionTextRequest = 44  /* the surface asks for the display text of a knob position */
};

/* What a surface action carries beside its action, control number and 16-bit value. For a value change the 16-bit
 * value is the value index that the surface reports; for a text request it is the requested position, also held in
 * `position`. The handler of a text request fills the three texts (cut to fit, at a character boundary) and sets
 * `answered`. */
typedef struct EuValueRecord {
    EuPrimitiveRef primitive; /* the primitive that changed; NULL for a text request */
    int32_t switchIndex;      /* for a member of a switch array, its index in the array; -1 otherwise */
    uint16_t position;        /* text request: the knob position asked for */
    char text4[17];           /* at most 4 characters */
    char text8[33];           /* at most 8 characters */
    char textLong[193];       /* at most 48 characters */
    int32_t answered;
} EuValueRecord;

typedef void (*EuProcessorCallback)(void* context, int32_t action, int32_t control, uint16_t value,
                                    EuValueRecord* record);

/* Node events: 0 sync, 1 attention channel, 12 a surface registered, 15 a surface unregistered, 19 a surface
 * requests data, 48 a surface's identification, 65 visibility changed. */
typedef struct EuNodeEventRecord {
    int32_t code;
    int32_t selectors[3];
    const char* text1;
    const char* text2;
} EuNodeEventRecord;

typedef void (*EuNodeEventCallback)(void* context, int32_t type, const EuNodeEventRecord* record);

/* The manager: 0 started, 2 the library's version does not match the one asked for, 3 already started. */
int32_t EuConManagerInitializeV21(int32_t interfaceVersion, int32_t maxSurfaces, int32_t flags);
/* 0 while started. */
int32_t EuConManagerGetInitializationStatus(void);
int32_t EuConManagerDestroy(void);
EuConManager* EuConManagerGetInstance(void);

int32_t EuConRegisterNode(EuConManager* manager, EuNodeRef node, const char* name);
int32_t EuConUnregisterNode(EuConManager* manager, EuNodeRef node);

EuNodeRef EuNodeCreate(EuNodeEventCallback callback, void* context);
int32_t EuNodeDestroy(EuNodeRef node);
int32_t EuNodeSetPersistenceID(EuNodeRef node, const char* id);
int32_t EuNodeFreeze(EuNodeRef node);
int32_t EuNodeThaw(EuNodeRef node);
int32_t EuNodeRefresh(EuNodeRef node);
int32_t EuNodeNodeIsFrozen(EuNodeRef node, int32_t* frozen);
int32_t EuNodeRegisterProcessor(EuNodeRef node, EuProcessorRef processor);
int32_t EuNodeUnregisterProcessor(EuNodeRef node, EuProcessorRef processor);

/* Attribute 5 is the display name. */
int32_t EuCommonSetAttributeInt32String(EuObject* object, int32_t attribute, const char* text);
int32_t EuCommonSetAttributeInt32Int32(EuObject* object, int32_t attribute, int32_t value);

EuProcessorRef EuProcessorCreate(void);
int32_t EuProcessorDestroy(EuProcessorRef processor);
int32_t EuProcessorAddControl(EuProcessorRef processor, EuControlRef control);
int32_t EuProcessorRemoveControl(EuProcessorRef processor, EuControlRef control);
int32_t EuProcessorSetPersistenceID(EuProcessorRef processor, const char* id);
/* Surface actions on the processor's controls reach the primitive callback; the library's confirmations and its
 * control and processor notices reach the other three. */
int32_t EuProcessorRegisterOnPrimitiveCallbackV21(EuProcessorRef processor, EuProcessorCallback callback,
                                                  void* context);
int32_t EuProcessorRegisterOnConfirmValueCallbackV21(EuProcessorRef processor, EuProcessorCallback callback,
                                                     void* context);
int32_t EuProcessorRegisterOnControlCallbackV21(EuProcessorRef processor, EuProcessorCallback callback, void* context);
int32_t EuProcessorRegisterOnProcessorCallbackV21(EuProcessorRef processor, EuProcessorCallback callback,
                                                  void* context);

/* A switch and a knob have two primitives (0 the value, 1 the labels); an array holds switches. */
EuControlRef EuControlSwitchCreate(void);
EuControlRef EuControlKnobCreate(void);
EuControlRef EuControlSwitchArrayCreate(void);
int32_t EuControlDestroy(EuControlRef control);
/* The number that comes back in the processor's callbacks. */
int32_t EuControlSetId(EuControlRef control, int32_t id);
int32_t EuControlSetPersistenceID(EuControlRef control, const char* id);
/* NULL when the control has no primitive of that index. */
EuPrimitiveRef EuControlSwitchGetPrimitiveV21(EuControlRef control, int32_t index);
EuPrimitiveRef EuControlKnobGetPrimitiveV21(EuControlRef control, int32_t index);
/* Writes the member's index, which it keeps until it is removed; a removed member's index may be given again. */
int32_t EuControlSwitchArrayPushBackV21(EuControlRef array, EuControlRef member, int32_t* index);
int32_t EuControlSwitchArrayRemove(EuControlRef array, int32_t index);

/* kind and count: (5, 101) a knob of 101 positions, (2, 1) a label, (0, 2) a switch of two values. */
int32_t EuPrimitiveControlInitializeV21(EuPrimitiveRef primitive, int32_t kind, int32_t count);
/* 0 latching, 1 toggling, 2 a member of a switch array. */
int32_t EuPrimitiveSwitchSetSwitchModeV21(EuPrimitiveRef primitive, int32_t mode);
/* Values from `first` to `last`, spread over the primitive's count. */
int32_t EuPrimitiveControlLoadValueTableInterpolatedInt32(EuPrimitiveRef primitive, int32_t first, int32_t last);
int32_t EuPrimitiveControlLoadValueAtStrings48Long(EuPrimitiveRef primitive, int32_t index, const char* text4,
                                                   const char* text8, const char* textLong);
int32_t EuPrimitiveControlSetCurrentValueInt32(EuPrimitiveRef primitive, int32_t value);
int32_t EuPrimitiveControlGetCurrentValueInt32V21(EuPrimitiveRef primitive, int32_t* value);
int32_t EuPrimitiveControlGetValueAtInt32V21(EuPrimitiveRef primitive, int32_t index, int32_t* value);
/* Shows the texts at a knob position. */
int32_t EuPrimitiveControlChangeAlgorithmicTextAtStrings48Long(EuPrimitiveRef primitive, int32_t position,
                                                              const char* text4, const char* text8,
                                                              const char* textLong);

#ifdef __cplusplus
}
#endif

#endif
