/*
 * Loads the application's settings from the store when constructed and writes each changed one
 * back through the main queue. Three paths meet here: construction reads the store directly,
 * assign() brings changes from other threads over to the main thread, and writeLater() defers each
 * save. Queued work shares one liveness flag with the object, so a job that outlasts the settings
 * finds the flag down and skips its body.
 */
#include "model/Prefs.h"

#include "foundation/MainQueue.h"
#include "foundation/SettingsStore.h"

#include <cstdio>

namespace Sorvane::App {

namespace {

std::optional<MachinePtr> storedMachine(const Platform::SettingsStore& defaults)
{
    // A value of another kind than the unit's text is no unit, silently; a text that does not decode is said.
    auto text = defaults.string("lastMachine");
    if (!text)
        return std::nullopt;
    MachinePtr machine = Machine::decode(*text);
    if (!machine) {
        std::printf("lastMachine: the stored unit cannot be read; there is no last unit\n");
        std::fflush(stdout);
        return std::nullopt;
    }
    return machine;
}

} // namespace

// The initial values are read through the parameter because the published members are initialised
// before defaults_. The callbacks use defaults_ and mainQueue_ through writeLater(), so they may
// only run once construction has finished. A key that is absent gives false, 0 or no value. The
// constructing thread is recorded as the main thread, which assign() compares against.
Prefs::Prefs(Platform::SettingsStore& defaults, Platform::MainQueue& mainQueue)
    : lastMachine(this, storedMachine(defaults), [this](const std::optional<MachinePtr>&) { saveLastMachine(); }),
      autoConnect(this, defaults.boolean("autoConnect").value_or(false),
                  [this](const bool&) {
                      writeLater([this](Platform::SettingsStore& store) { store.setBoolean("autoConnect", autoConnect.get()); });
                  }),
      enableEuCon(this, defaults.boolean("enableEuCon").value_or(false),
                  [this](const bool&) {
                      writeLater([this](Platform::SettingsStore& store) { store.setBoolean("enableEuCon", enableEuCon.get()); });
                  }),
      audioMetersMode(this, defaults.integer("audioMetersMode").value_or(0),
                      [this](const std::int64_t&) {
                          writeLater([this](Platform::SettingsStore& store) {
                              store.setInteger("audioMetersMode", audioMetersMode.get());
                          });
                      }),
      clearCache(this, defaults.boolean("clear_cache_preference").value_or(false)),
      cacheSize(this, defaults.string("cache_size_preference"), [this](const std::optional<std::string>&) { saveCacheSize(); }),
      defaults_(defaults),
      mainQueue_(mainQueue),
      mainThread_(std::this_thread::get_id())
{
}

// Queued jobs hold their own reference to the flag, so they can still read it after this object is
// gone.
Prefs::~Prefs()
{
    *alive_ = false;
}

Prefs& Prefs::shared()
{
    // Allocated and never deleted, so the settings are not torn down with other statics at exit.
    // The first call must come from the main thread, because that thread's id is the one kept.
    static Prefs* prefs = new Prefs(Platform::SettingsStore::standard(), Platform::MainQueue::main());
    return *prefs;
}

// An empty function is ignored. A change made on the main thread runs at once and so overtakes
// changes from other threads that are still queued.
void Prefs::assign(std::function<void(Prefs&)> change)
{
    if (!change)
        return;
    if (std::this_thread::get_id() == mainThread_) {
        change(*this);
        return;
    }
    mainQueue_.post([this, alive = alive_, change = std::move(change)] {
        if (*alive)
            change(*this);
    });
}

void Prefs::writeLater(std::function<void(Platform::SettingsStore&)> write)
{
    // The job carries the store itself and touches the settings only inside write, after the flag
    // has been checked.
    Platform::SettingsStore& defaults = defaults_;
    mainQueue_.post([&defaults, alive = alive_, write = std::move(write)] {
        if (*alive)
            write(defaults);
    });
}

void Prefs::saveLastMachine()
{
    // Encoded now: the write stores this unit even if another is assigned before it runs.
    const auto& machine = lastMachine.get();
    // No value and a value holding a null pointer both count as no unit, so encode() is not
    // reached through null.
    if (!machine || !*machine) {
        writeLater([](Platform::SettingsStore& store) { store.remove("lastMachine"); });
        return;
    }
    std::string text = (*machine)->encode();
    writeLater([text](Platform::SettingsStore& store) { store.setString("lastMachine", text); });
}

void Prefs::saveCacheSize()
{
    writeLater([this](Platform::SettingsStore& store) {
        // Only an absent value removes the key; an empty string is still a value and is stored.
        const auto& size = cacheSize.get();
        if (size)
            store.setString("cache_size_preference", *size);
        else
            store.remove("cache_size_preference");
    });
}

} // namespace Sorvane::App
