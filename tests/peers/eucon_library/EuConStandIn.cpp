// The stand-in control-surface library: the entry points of eucon_library.h over a small object model that keeps
// what a surface would show, and the test side of eucon_standin.h. Written from the interface's contract, not from
// the client that calls it.

#include "eucon_standin.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

struct EuObject {
    enum Kind { Node, Processor, Switch, Knob, Array, Primitive };

    Kind kind;
    int serial;
    std::string persistenceId;
    std::map<int32_t, std::string> texts;
    std::map<int32_t, int32_t> integers;

    // Node
    EuNodeEventCallback nodeCallback = nullptr;
    void* nodeContext = nullptr;
    bool registered = false; // node: with the manager; processor: with a registered node
    int frozen = 0;
    std::vector<EuObject*> processors;
    int inFlight = 0; // callbacks running for this node or processor

    // Processor
    EuProcessorCallback primitiveCallback = nullptr;
    void* primitiveContext = nullptr;
    EuObject* node = nullptr;
    bool retired = false; // unregistered after having been registered
    std::vector<EuObject*> controls;

    // Control
    int32_t id = -1;
    EuObject* holder = nullptr; // the processor or array that holds the control
    EuObject* primitives[2] = {nullptr, nullptr};
    std::map<int32_t, EuObject*> members; // array: by index

    // Primitive
    EuObject* control = nullptr;
    int32_t primitiveKind = -1;
    int32_t count = 0;
    int32_t mode = -1;
    std::vector<int32_t> table;
    int32_t current = 0;
    std::map<int32_t, std::vector<std::string>> labels;
    bool shown = false;
    int32_t shownPosition = 0;
    std::string shownText;
};

struct EuConManager {
    int unused = 0;
};

namespace {

const char* kindName(EuObject::Kind kind)
{
    switch (kind) {
    case EuObject::Node: return "node";
    case EuObject::Processor: return "processor";
    case EuObject::Switch: return "switch";
    case EuObject::Knob: return "knob";
    case EuObject::Array: return "array";
    case EuObject::Primitive: return "primitive";
    }
    return "object";
}

std::string quoted(const char* text)
{
    if (!text)
        return "NULL";
    std::string out = "\"";
    for (const char* c = text; *c; ++c) {
        if (*c == '\n')
            out += "\\n";
        else
            out += *c;
    }
    return out + "\"";
}

struct Action {
    bool node = false;
    EuObject* target = nullptr; // the control (processor actions) or the node
    int32_t action = 0;
    int32_t valueIndex = 0;
    uint16_t position = 0;
    EuNodeEventRecord event{};
    std::string text1, text2;
    // Set for waiting callers.
    std::shared_ptr<EuValueRecord> reply;
    std::shared_ptr<int> result;
    std::shared_ptr<bool> done;
};

// Never destroyed: the delivery threads and late callers may outlive static destruction.
struct State {
    std::mutex mutex;
    std::condition_variable changed;
    EuConManager manager;
    int32_t initializeResult = 0;
    bool started = false;
    int nextSerial = 1;
    std::set<EuObject*> objects;
    std::vector<std::string> journal;
    std::vector<std::string> violations;
    std::deque<Action> queue;
    int pending = 0; // queued and being delivered
    bool stopping = false;
    std::vector<std::thread> threads;
};

State& state()
{
    static State* instance = new State;
    return *instance;
}

thread_local EuObject* deliveringTo = nullptr; // the node or processor whose callback this thread runs

// With the state locked; an object the core destroyed is named, never read.
std::string name(const EuObject* object)
{
    if (!object)
        return "NULL";
    if (!state().objects.count(const_cast<EuObject*>(object)))
        return "unknown";
    return std::string(kindName(object->kind)) + std::to_string(object->serial);
}

void journal(State& s, const std::string& line)
{
    s.journal.push_back(line);
}

void violation(State& s, const std::string& what)
{
    s.violations.push_back(what);
    std::fprintf(stderr, "eucon stand-in: %s\n", what.c_str());
}

// The processor a control or primitive belongs to, through its holders.
EuObject* processorOf(EuObject* object)
{
    while (object) {
        if (object->kind == EuObject::Processor)
            return object;
        object = object->kind == EuObject::Primitive ? object->control : object->holder;
    }
    return nullptr;
}

// Checks a handle the core passed; journals the call either way. False when the object is unknown.
bool checked(State& s, EuObject* object, const char* entry, const std::string& arguments, bool lateAllowed = false)
{
    journal(s, std::string(entry) + (arguments.empty() ? "" : " " + arguments));
    if (!object || !s.objects.count(object)) {
        violation(s, std::string(entry) + " on an unknown or destroyed object");
        return false;
    }
    EuObject* processor = processorOf(object);
    if (!lateAllowed && processor && processor->retired)
        violation(s, std::string(entry) + " on " + name(object) + " after " + name(processor) + " was unregistered");
    return true;
}

EuObject* make(State& s, EuObject::Kind kind)
{
    auto* object = new EuObject{};
    object->kind = kind;
    object->serial = s.nextSerial++;
    s.objects.insert(object);
    return object;
}

void detachControl(EuObject* control)
{
    EuObject* holder = control->holder;
    if (!holder)
        return;
    if (holder->kind == EuObject::Processor) {
        auto& list = holder->controls;
        list.erase(std::remove(list.begin(), list.end(), control), list.end());
    } else if (holder->kind == EuObject::Array) {
        for (auto it = holder->members.begin(); it != holder->members.end(); ++it)
            if (it->second == control) {
                holder->members.erase(it);
                break;
            }
    }
    control->holder = nullptr;
}

void destroy(State& s, EuObject* object)
{
    if (object->kind == EuObject::Switch || object->kind == EuObject::Knob || object->kind == EuObject::Array) {
        detachControl(object);
        for (auto& member : object->members)
            member.second->holder = nullptr;
        for (EuObject* primitive : object->primitives)
            if (primitive) {
                s.objects.erase(primitive);
                delete primitive;
            }
    }
    if (object->kind == EuObject::Processor)
        for (EuObject* control : object->controls)
            control->holder = nullptr;
    s.objects.erase(object);
    delete object;
}

EuObject* primitiveOf(State& s, EuObject* control)
{
    if (!control || !s.objects.count(control))
        return nullptr;
    return control->primitives[0];
}

// ---- delivery on the library's threads ----

void deliver(Action& action)
{
    State& s = state();
    std::unique_lock lock(s.mutex);
    int result = -1;
    if (action.node) {
        EuObject* node = action.target;
        if (s.started && s.objects.count(node) && node->registered && node->nodeCallback) {
            ++node->inFlight;
            const auto callback = node->nodeCallback;
            void* context = node->nodeContext;
            EuNodeEventRecord event = action.event;
            event.text1 = action.text1.c_str();
            event.text2 = action.text2.c_str();
            lock.unlock();
            deliveringTo = node;
            callback(context, action.action, &event);
            deliveringTo = nullptr;
            lock.lock();
            --node->inFlight;
            result = 0;
        }
    } else {
        EuObject* control = action.target;
        EuObject* processor = s.objects.count(control) ? processorOf(control) : nullptr;
        if (s.started && processor && processor->registered && processor->primitiveCallback) {
            EuValueRecord record{};
            record.switchIndex = -1;
            int32_t id = control->id;
            if (control->holder && control->holder->kind == EuObject::Array) {
                for (const auto& member : control->holder->members)
                    if (member.second == control)
                        record.switchIndex = member.first;
                id = control->holder->id;
            }
            EuObject* primitive = control->primitives[0];
            uint16_t value = static_cast<uint16_t>(action.valueIndex);
            if (action.action == kEuActionValueChange) {
                record.primitive = primitive;
                if (primitive && action.valueIndex >= 0 &&
                    action.valueIndex < static_cast<int32_t>(primitive->table.size()))
                    primitive->current = primitive->table[static_cast<std::size_t>(action.valueIndex)];
            } else {
                record.position = action.position;
                value = action.position;
            }
            ++processor->inFlight;
            const auto callback = processor->primitiveCallback;
            void* context = processor->primitiveContext;
            lock.unlock();
            deliveringTo = processor;
            callback(context, action.action, id, value, &record);
            deliveringTo = nullptr;
            lock.lock();
            --processor->inFlight;
            if (action.reply)
                *action.reply = record;
            result = 0;
        }
    }
    if (action.result)
        *action.result = result;
    if (action.done)
        *action.done = true;
    --s.pending;
    s.changed.notify_all();
}

void run()
{
    State& s = state();
    for (;;) {
        Action action;
        {
            std::unique_lock lock(s.mutex);
            s.changed.wait(lock, [&] { return s.stopping || !s.queue.empty(); });
            if (s.queue.empty())
                return;
            action = std::move(s.queue.front());
            s.queue.pop_front();
        }
        deliver(action);
    }
}

// Two threads, so that surface actions may overlap as a real library's do.
[[maybe_unused]] void startThreads(State& s)
{
    s.stopping = false;
    for (int i = 0; i < 2; ++i)
        s.threads.emplace_back(run);
}

void stopThreads(std::unique_lock<std::mutex>& lock)
{
    State& s = state();
    s.stopping = true;
    s.changed.notify_all();
    std::vector<std::thread> threads = std::move(s.threads);
    s.threads.clear();
    lock.unlock();
    for (auto& thread : threads)
        if (thread.get_id() != std::this_thread::get_id())
            thread.join();
        else
            thread.detach();
    lock.lock();
    s.stopping = false;
}

int enqueue(Action action, bool wait)
{
    State& s = state();
    std::unique_lock lock(s.mutex);
    if (!s.started)
        return -1;
    auto result = std::make_shared<int>(-1);
    auto done = std::make_shared<bool>(false);
    action.result = result;
    action.done = done;
    ++s.pending;
    s.queue.push_back(std::move(action));
    s.changed.notify_all();
    if (!wait)
        return 0;
    s.changed.wait(lock, [&] { return *done; });
    return *result;
}

// Waits until no callback runs for the node or processor; never from inside one of its own.
void waitForCallbacks(State& s, std::unique_lock<std::mutex>& lock, EuObject* object, const char* entry)
{
    if (deliveringTo == object) {
        violation(s, std::string(entry) + " called from a callback of " + name(object));
        return;
    }
    s.changed.wait(lock, [&] { return object->inFlight == 0; });
}

} // namespace

// ---- the library's entry points ----

namespace {

// One entry point on one object: the call journaled and its handle checked, then its work with the state locked;
// 1 for an unknown object. `late` allows the call on an object of an unregistered processor (taking it apart).
template <class Work>
int32_t onObject(const char* entry, EuObject* object, const std::string& arguments, Work&& work, bool late = false)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (!checked(s, object, entry, name(object) + (arguments.empty() ? "" : " " + arguments), late))
        return 1;
    return work(s);
}

// The same for an object and a second one it takes (a control, a processor), which must be known too.
template <class Work>
int32_t onPair(const char* entry, EuObject* object, EuObject* other, Work&& work, bool late = false)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (!checked(s, object, entry, name(object) + " " + name(other), late))
        return 1;
    if (!s.objects.count(other)) {
        violation(s, std::string(entry) + " with an unknown or destroyed object");
        return 1;
    }
    return work(s);
}

std::string numbers(std::initializer_list<int32_t> values)
{
    std::string text;
    for (int32_t value : values)
        text += (text.empty() ? "" : " ") + std::to_string(value);
    return text;
}

int32_t registerCallback(const char* entry, EuProcessorRef processor, EuProcessorCallback callback, void* context,
                         bool primitive)
{
    return onObject(entry, processor, "", [&](State&) {
        if (primitive) {
            processor->primitiveCallback = callback;
            processor->primitiveContext = context;
        }
        return 0;
    });
}

EuControlRef makeControl(EuObject::Kind kind, const char* entry)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    EuObject* control = make(s, kind);
    if (kind != EuObject::Array)
        for (auto& primitive : control->primitives) {
            primitive = make(s, EuObject::Primitive);
            primitive->control = control;
        }
    journal(s, std::string(entry) + " " + name(control));
    return control;
}

EuPrimitiveRef primitiveAt(const char* entry, EuControlRef control, int32_t index)
{
    EuPrimitiveRef found = nullptr;
    onObject(entry, control, numbers({index}), [&](State&) {
        found = index >= 0 && index < 2 ? control->primitives[index] : nullptr;
        return 0;
    });
    return found;
}

int32_t showTexts(const char* entry, EuPrimitiveRef primitive, int32_t at, const char* text4, const char* text8,
                  const char* textLong, const std::function<void(EuObject*)>& keep)
{
    return onObject(entry, primitive, numbers({at}) + " " + quoted(text4) + " " + quoted(text8) + " " + quoted(textLong),
                    [&](State&) {
                        keep(primitive);
                        return 0;
                    });
}

} // namespace

extern "C" {

#ifndef EUCON_STANDIN_WITHOUT_INITIALIZE
int32_t EuConManagerInitializeV21(int32_t interfaceVersion, int32_t maxSurfaces, int32_t flags)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    journal(s, "EuConManagerInitializeV21 " + numbers({interfaceVersion, maxSurfaces, flags}));
    if (s.started)
        return 3;
    const int32_t result = s.initializeResult;
    if (result == 0) {
        s.started = true;
        startThreads(s);
    }
    return result;
}
#endif

int32_t EuConManagerGetInitializationStatus(void)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    journal(s, "EuConManagerGetInitializationStatus");
    return s.started ? 0 : 1;
}

int32_t EuConManagerDestroy(void)
{
    State& s = state();
    std::unique_lock lock(s.mutex);
    journal(s, "EuConManagerDestroy");
    if (!s.started)
        return 1;
    s.started = false;
    stopThreads(lock);
    return 0;
}

EuConManager* EuConManagerGetInstance(void)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    journal(s, "EuConManagerGetInstance");
    return s.started ? &s.manager : nullptr;
}

int32_t EuConRegisterNode(EuConManager* manager, EuNodeRef node, const char* nodeName)
{
    return onObject("EuConRegisterNode", node, quoted(nodeName), [&](State& s) {
        if (manager != &s.manager || !s.started) {
            violation(s, "EuConRegisterNode without a started manager");
            return 1;
        }
        node->registered = true;
        for (EuObject* processor : node->processors)
            processor->registered = true;
        return 0;
    });
}

int32_t EuConUnregisterNode(EuConManager* manager, EuNodeRef node)
{
    State& s = state();
    std::unique_lock lock(s.mutex);
    if (!checked(s, node, "EuConUnregisterNode", name(node)))
        return 1;
    if (manager != &s.manager)
        violation(s, "EuConUnregisterNode with another manager");
    node->registered = false;
    for (EuObject* processor : node->processors)
        processor->registered = false;
    waitForCallbacks(s, lock, node, "EuConUnregisterNode");
    return 0;
}

EuNodeRef EuNodeCreate(EuNodeEventCallback callback, void* context)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    EuObject* node = make(s, EuObject::Node);
    node->nodeCallback = callback;
    node->nodeContext = context;
    journal(s, "EuNodeCreate " + name(node));
    return node;
}

int32_t EuNodeDestroy(EuNodeRef node)
{
    return onObject("EuNodeDestroy", node, "", [&](State& s) {
        if (node->registered)
            violation(s, "EuNodeDestroy of a registered node");
        for (EuObject* processor : node->processors)
            processor->node = nullptr;
        destroy(s, node);
        return 0;
    });
}

int32_t EuNodeSetPersistenceID(EuNodeRef node, const char* id)
{
    return onObject("EuNodeSetPersistenceID", node, quoted(id), [&](State&) {
        node->persistenceId = id ? id : "";
        return 0;
    });
}

int32_t EuNodeFreeze(EuNodeRef node)
{
    return onObject("EuNodeFreeze", node, "", [&](State&) {
        ++node->frozen;
        return 0;
    });
}

int32_t EuNodeThaw(EuNodeRef node)
{
    return onObject("EuNodeThaw", node, "", [&](State& s) {
        if (node->frozen == 0)
            violation(s, "EuNodeThaw of a node that is not frozen");
        else
            --node->frozen;
        return 0;
    });
}

int32_t EuNodeRefresh(EuNodeRef node)
{
    return onObject("EuNodeRefresh", node, "", [](State&) { return 0; });
}

int32_t EuNodeNodeIsFrozen(EuNodeRef node, int32_t* frozen)
{
    return onObject("EuNodeNodeIsFrozen", node, "", [&](State&) {
        if (frozen)
            *frozen = node->frozen > 0;
        return 0;
    });
}

int32_t EuNodeRegisterProcessor(EuNodeRef node, EuProcessorRef processor)
{
    return onPair("EuNodeRegisterProcessor", node, processor, [&](State&) {
        processor->node = node;
        processor->retired = false;
        processor->registered = node->registered;
        node->processors.push_back(processor);
        return 0;
    });
}

int32_t EuNodeUnregisterProcessor(EuNodeRef node, EuProcessorRef processor)
{
    State& s = state();
    std::unique_lock lock(s.mutex);
    if (!checked(s, node, "EuNodeUnregisterProcessor", name(node) + " " + name(processor)) ||
        !s.objects.count(processor))
        return 1;
    auto& list = node->processors;
    list.erase(std::remove(list.begin(), list.end(), processor), list.end());
    processor->registered = false;
    processor->node = nullptr;
    // The callbacks in progress may still call in; from the return on, nothing may.
    waitForCallbacks(s, lock, processor, "EuNodeUnregisterProcessor");
    processor->retired = true;
    return 0;
}

int32_t EuCommonSetAttributeInt32String(EuObject* object, int32_t attribute, const char* text)
{
    return onObject("EuCommonSetAttributeInt32String", object, numbers({attribute}) + " " + quoted(text), [&](State&) {
        object->texts[attribute] = text ? text : "";
        return 0;
    });
}

int32_t EuCommonSetAttributeInt32Int32(EuObject* object, int32_t attribute, int32_t value)
{
    return onObject("EuCommonSetAttributeInt32Int32", object, numbers({attribute, value}), [&](State&) {
        object->integers[attribute] = value;
        return 0;
    });
}

EuProcessorRef EuProcessorCreate(void)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    EuObject* processor = make(s, EuObject::Processor);
    journal(s, "EuProcessorCreate " + name(processor));
    return processor;
}

int32_t EuProcessorDestroy(EuProcessorRef processor)
{
    return onObject(
        "EuProcessorDestroy", processor, "",
        [&](State& s) {
            if (processor->registered)
                violation(s, "EuProcessorDestroy of a registered processor");
            if (processor->node) {
                auto& list = processor->node->processors;
                list.erase(std::remove(list.begin(), list.end(), processor), list.end());
            }
            destroy(s, processor);
            return 0;
        },
        true);
}

int32_t EuProcessorAddControl(EuProcessorRef processor, EuControlRef control)
{
    return onPair("EuProcessorAddControl", processor, control, [&](State&) {
        if (control->holder == processor)
            return 2;
        detachControl(control);
        control->holder = processor;
        processor->controls.push_back(control);
        return 0;
    });
}

int32_t EuProcessorRemoveControl(EuProcessorRef processor, EuControlRef control)
{
    return onPair(
        "EuProcessorRemoveControl", processor, control,
        [&](State&) {
            if (control->holder != processor)
                return 2;
            detachControl(control);
            return 0;
        },
        true);
}

int32_t EuProcessorSetPersistenceID(EuProcessorRef processor, const char* id)
{
    return onObject("EuProcessorSetPersistenceID", processor, quoted(id), [&](State&) {
        processor->persistenceId = id ? id : "";
        return 0;
    });
}

int32_t EuProcessorRegisterOnPrimitiveCallbackV21(EuProcessorRef processor, EuProcessorCallback callback,
                                                  void* context)
{
    return registerCallback("EuProcessorRegisterOnPrimitiveCallbackV21", processor, callback, context, true);
}

int32_t EuProcessorRegisterOnConfirmValueCallbackV21(EuProcessorRef processor, EuProcessorCallback callback,
                                                     void* context)
{
    return registerCallback("EuProcessorRegisterOnConfirmValueCallbackV21", processor, callback, context, false);
}

int32_t EuProcessorRegisterOnControlCallbackV21(EuProcessorRef processor, EuProcessorCallback callback, void* context)
{
    return registerCallback("EuProcessorRegisterOnControlCallbackV21", processor, callback, context, false);
}

int32_t EuProcessorRegisterOnProcessorCallbackV21(EuProcessorRef processor, EuProcessorCallback callback,
                                                  void* context)
{
    return registerCallback("EuProcessorRegisterOnProcessorCallbackV21", processor, callback, context, false);
}

EuControlRef EuControlSwitchCreate(void)
{
    return makeControl(EuObject::Switch, "EuControlSwitchCreate");
}

EuControlRef EuControlKnobCreate(void)
{
    return makeControl(EuObject::Knob, "EuControlKnobCreate");
}

EuControlRef EuControlSwitchArrayCreate(void)
{
    return makeControl(EuObject::Array, "EuControlSwitchArrayCreate");
}

int32_t EuControlDestroy(EuControlRef control)
{
    return onObject(
        "EuControlDestroy", control, "",
        [&](State& s) {
            destroy(s, control);
            return 0;
        },
        true);
}

int32_t EuControlSetId(EuControlRef control, int32_t id)
{
    return onObject("EuControlSetId", control, numbers({id}), [&](State&) {
        control->id = id;
        return 0;
    });
}

int32_t EuControlSetPersistenceID(EuControlRef control, const char* id)
{
    return onObject("EuControlSetPersistenceID", control, quoted(id), [&](State&) {
        control->persistenceId = id ? id : "";
        return 0;
    });
}

EuPrimitiveRef EuControlSwitchGetPrimitiveV21(EuControlRef control, int32_t index)
{
    return primitiveAt("EuControlSwitchGetPrimitiveV21", control, index);
}

EuPrimitiveRef EuControlKnobGetPrimitiveV21(EuControlRef control, int32_t index)
{
    return primitiveAt("EuControlKnobGetPrimitiveV21", control, index);
}

int32_t EuControlSwitchArrayPushBackV21(EuControlRef array, EuControlRef member, int32_t* index)
{
    return onPair("EuControlSwitchArrayPushBackV21", array, member, [&](State&) {
        if (array->kind != EuObject::Array)
            return 2;
        detachControl(member);
        int32_t free = 0;
        while (array->members.count(free))
            ++free;
        array->members[free] = member;
        member->holder = array;
        if (index)
            *index = free;
        return 0;
    });
}

int32_t EuControlSwitchArrayRemove(EuControlRef array, int32_t index)
{
    return onObject(
        "EuControlSwitchArrayRemove", array, numbers({index}),
        [&](State&) {
            const auto it = array->members.find(index);
            if (it == array->members.end())
                return 2;
            it->second->holder = nullptr;
            array->members.erase(it);
            return 0;
        },
        true);
}

int32_t EuPrimitiveControlInitializeV21(EuPrimitiveRef primitive, int32_t kind, int32_t count)
{
    return onObject("EuPrimitiveControlInitializeV21", primitive, numbers({kind, count}), [&](State&) {
        primitive->primitiveKind = kind;
        primitive->count = count;
        return 0;
    });
}

int32_t EuPrimitiveSwitchSetSwitchModeV21(EuPrimitiveRef primitive, int32_t mode)
{
    return onObject("EuPrimitiveSwitchSetSwitchModeV21", primitive, numbers({mode}), [&](State&) {
        primitive->mode = mode;
        return 0;
    });
}

int32_t EuPrimitiveControlLoadValueTableInterpolatedInt32(EuPrimitiveRef primitive, int32_t first, int32_t last)
{
    return onObject("EuPrimitiveControlLoadValueTableInterpolatedInt32", primitive, numbers({first, last}),
                    [&](State&) {
                        primitive->table.clear();
                        const int32_t count = std::max<int32_t>(primitive->count, 1);
                        for (int32_t i = 0; i < count; ++i)
                            primitive->table.push_back(count == 1 ? first : first + (last - first) * i / (count - 1));
                        return 0;
                    });
}

int32_t EuPrimitiveControlLoadValueAtStrings48Long(EuPrimitiveRef primitive, int32_t index, const char* text4,
                                                   const char* text8, const char* textLong)
{
    return showTexts("EuPrimitiveControlLoadValueAtStrings48Long", primitive, index, text4, text8, textLong,
                     [&](EuObject* p) {
                         p->labels[index] = {text4 ? text4 : "", text8 ? text8 : "", textLong ? textLong : ""};
                     });
}

int32_t EuPrimitiveControlSetCurrentValueInt32(EuPrimitiveRef primitive, int32_t value)
{
    return onObject("EuPrimitiveControlSetCurrentValueInt32", primitive, numbers({value}), [&](State&) {
        primitive->current = value;
        return 0;
    });
}

int32_t EuPrimitiveControlGetCurrentValueInt32V21(EuPrimitiveRef primitive, int32_t* value)
{
    return onObject("EuPrimitiveControlGetCurrentValueInt32V21", primitive, "", [&](State&) {
        if (value)
            *value = primitive->current;
        return 0;
    });
}

int32_t EuPrimitiveControlGetValueAtInt32V21(EuPrimitiveRef primitive, int32_t index, int32_t* value)
{
    return onObject("EuPrimitiveControlGetValueAtInt32V21", primitive, numbers({index}), [&](State&) {
        if (index < 0 || index >= static_cast<int32_t>(primitive->table.size()))
            return 2;
        if (value)
            *value = primitive->table[static_cast<std::size_t>(index)];
        return 0;
    });
}

int32_t EuPrimitiveControlChangeAlgorithmicTextAtStrings48Long(EuPrimitiveRef primitive, int32_t position,
                                                              const char* text4, const char* text8,
                                                              const char* textLong)
{
    return showTexts("EuPrimitiveControlChangeAlgorithmicTextAtStrings48Long", primitive, position, text4, text8,
                     textLong, [&](EuObject* p) {
                         p->shown = true;
                         p->shownPosition = position;
                         p->shownText = textLong ? textLong : "";
                     });
}

} // extern "C"

// ---- the test side ----

namespace {

int copyOut(const std::string& text, char* out, size_t size)
{
    if (out && size > 0)
        std::snprintf(out, size, "%s", text.c_str());
    return 1;
}

int lineCount(const std::vector<std::string> State::*lines)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    return static_cast<int>((s.*lines).size());
}

// Line `index` of the journal or of the violations; 0 past the end.
int lineAt(const std::vector<std::string> State::*lines, int index, char* out, size_t size)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    const auto& list = s.*lines;
    if (index < 0 || index >= static_cast<int>(list.size()))
        return 0;
    return copyOut(list[static_cast<std::size_t>(index)], out, size);
}

} // namespace

extern "C" {

void eucon_standin_reset(void)
{
    State& s = state();
    std::unique_lock lock(s.mutex);
    if (!s.threads.empty())
        stopThreads(lock);
    s.started = false;
    s.queue.clear();
    s.changed.wait(lock, [&] { return s.pending == 0; });
    for (EuObject* object : s.objects)
        delete object;
    s.objects.clear();
    s.journal.clear();
    s.violations.clear();
    s.initializeResult = 0;
}

void eucon_standin_set_initialize_result(int32_t result)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.initializeResult = result;
}

int eucon_standin_journal_size(void)
{
    return lineCount(&State::journal);
}

int eucon_standin_journal_line(int index, char* out, size_t size)
{
    return lineAt(&State::journal, index, out, size);
}

int eucon_standin_journal_find(int from, const char* prefix)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    const std::size_t length = prefix ? std::strlen(prefix) : 0;
    for (std::size_t i = static_cast<std::size_t>(std::max(from, 0)); i < s.journal.size(); ++i)
        if (s.journal[i].compare(0, length, prefix ? prefix : "") == 0)
            return static_cast<int>(i);
    return -1;
}

int eucon_standin_violations(void)
{
    return lineCount(&State::violations);
}

int eucon_standin_violation(int index, char* out, size_t size)
{
    return lineAt(&State::violations, index, out, size);
}

} // extern "C"

namespace {

std::vector<EuObject*> registeredProcessors(State& s)
{
    std::vector<EuObject*> found;
    for (EuObject* object : s.objects)
        if (object->kind == EuObject::Node && object->registered)
            for (EuObject* processor : object->processors)
                found.push_back(processor);
    return found;
}

} // namespace

extern "C" {

int eucon_standin_processor_count(void)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    return static_cast<int>(registeredProcessors(s).size());
}

EuProcessorRef eucon_standin_processor(int index)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    const auto found = registeredProcessors(s);
    return index >= 0 && index < static_cast<int>(found.size()) ? found[static_cast<std::size_t>(index)] : nullptr;
}

EuProcessorRef eucon_standin_processor_named(const char* wanted)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    for (EuObject* processor : registeredProcessors(s)) {
        const auto it = processor->texts.find(5);
        if ((it != processor->texts.end() && it->second == wanted) || processor->persistenceId == wanted)
            return processor;
    }
    return nullptr;
}

EuControlRef eucon_standin_control(EuProcessorRef processor, int32_t id)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (!processor || !s.objects.count(processor))
        return nullptr;
    for (EuObject* control : processor->controls)
        if (control->id == id)
            return control;
    return nullptr;
}

int eucon_standin_member_count(EuControlRef array)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    return array && s.objects.count(array) ? static_cast<int>(array->members.size()) : 0;
}

EuControlRef eucon_standin_member(EuControlRef array, int k, int32_t* index)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (!array || !s.objects.count(array) || k < 0 || k >= static_cast<int>(array->members.size()))
        return nullptr;
    auto it = array->members.begin();
    std::advance(it, k);
    if (index)
        *index = it->first;
    return it->second;
}

EuNodeRef eucon_standin_node(void)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    for (EuObject* object : s.objects)
        if (object->kind == EuObject::Node && object->registered)
            return object;
    return nullptr;
}

int eucon_standin_node_frozen(void)
{
    EuNodeRef node = eucon_standin_node();
    State& s = state();
    std::lock_guard lock(s.mutex);
    return node && s.objects.count(node) ? node->frozen : 0;
}

int eucon_standin_text_attribute(EuObject* object, int32_t attribute, char* out, size_t size)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (!object || !s.objects.count(object) || !object->texts.count(attribute))
        return 0;
    return copyOut(object->texts[attribute], out, size);
}

int eucon_standin_int_attribute(EuObject* object, int32_t attribute, int32_t* value)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (!object || !s.objects.count(object) || !object->integers.count(attribute))
        return 0;
    if (value)
        *value = object->integers[attribute];
    return 1;
}

int eucon_standin_persistence_id(EuObject* object, char* out, size_t size)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (!object || !s.objects.count(object))
        return 0;
    return copyOut(object->persistenceId, out, size);
}

int eucon_standin_value(EuControlRef control, int32_t* value)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    EuObject* primitive = primitiveOf(s, control);
    if (!primitive)
        return 0;
    if (value)
        *value = primitive->current;
    return 1;
}

int eucon_standin_shown_text(EuControlRef knob, int32_t* position, char* text, size_t size)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    EuObject* primitive = primitiveOf(s, knob);
    if (!primitive || !primitive->shown)
        return 0;
    if (position)
        *position = primitive->shownPosition;
    return copyOut(primitive->shownText, text, size);
}

void eucon_standin_describe(EuProcessorRef processor, char* out, size_t size)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    std::string text;
    if (processor && s.objects.count(processor)) {
        for (EuObject* control : processor->controls) {
            const auto title = control->texts.count(5) ? control->texts[5] : std::string();
            text += std::string(kindName(control->kind)) + " " + std::to_string(control->id) + " " +
                    quoted(title.c_str());
            if (control->primitives[0])
                text += " value " + std::to_string(control->primitives[0]->current);
            text += "\n";
            for (const auto& [index, member] : control->members) {
                const auto label = member->texts.count(5) ? member->texts[5] : std::string();
                text += "  member " + std::to_string(index) + " " + quoted(label.c_str()) + " " +
                        quoted(member->persistenceId.c_str());
                if (member->primitives[0])
                    text += " value " + std::to_string(member->primitives[0]->current);
                text += "\n";
            }
        }
    }
    copyOut(text, out, size);
}

int eucon_standin_set_current(EuControlRef control, int32_t value)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    EuObject* primitive = primitiveOf(s, control);
    if (!primitive)
        return 0;
    primitive->current = value;
    return 1;
}

int eucon_standin_press(EuControlRef control, int32_t valueIndex)
{
    Action action;
    action.target = control;
    action.action = kEuActionValueChange;
    action.valueIndex = valueIndex;
    return enqueue(std::move(action), true);
}

int eucon_standin_request_text(EuControlRef knob, uint16_t position, EuValueRecord* reply)
{
    Action action;
    action.target = knob;
    action.action = kEuActionTextRequest;
    action.position = position;
    action.reply = std::make_shared<EuValueRecord>();
    const int result = enqueue(action, true);
    if (reply)
        *reply = *action.reply;
    return result;
}

int eucon_standin_node_event(int32_t type, const EuNodeEventRecord* record)
{
    Action action;
    action.node = true;
    action.target = eucon_standin_node();
    action.action = type;
    if (record) {
        action.event = *record;
        action.text1 = record->text1 ? record->text1 : "";
        action.text2 = record->text2 ? record->text2 : "";
    }
    return enqueue(std::move(action), true);
}

void eucon_standin_post_press(EuControlRef control, int32_t valueIndex)
{
    Action action;
    action.target = control;
    action.action = kEuActionValueChange;
    action.valueIndex = valueIndex;
    enqueue(std::move(action), false);
}

void eucon_standin_post_text_request(EuControlRef knob, uint16_t position)
{
    Action action;
    action.target = knob;
    action.action = kEuActionTextRequest;
    action.position = position;
    enqueue(std::move(action), false);
}

int eucon_standin_wait_idle(int timeout_ms)
{
    State& s = state();
    std::unique_lock lock(s.mutex);
    return s.changed.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return s.pending == 0; }) ? 1 : 0;
}

} // extern "C"
