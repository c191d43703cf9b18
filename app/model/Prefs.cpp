#include "model/Prefs.h"

#include "foundation/MainQueue.h"
#include "foundation/SettingsStore.h"

namespace Sorvane::App {

namespace {

std::optional<MachinePtr> storedMachine(const Platform::SettingsStore& defaults)
{
    auto text = defaults.string("lastMachine");
    if (!text)
        return std::nullopt;
    MachinePtr machine = Machine::decode(*text);
    if (!machine)
        return std::nullopt;
    return machine;
}

} // namespace

Prefs::Prefs(Platform::SettingsStore& defaults, Platform::MainQueue& mainQueue)
    : lastMachine(this, storedMachine(defaults)),
      autoConnect(this, defaults.boolean("autoConnect").value_or(false)),
      enableEuCon(this, defaults.boolean("enableEuCon").value_or(false)),
      cacheSize(this, defaults.string("cache_size_preference")),
      defaults_(defaults),
      mainQueue_(mainQueue)
{
}

Prefs& Prefs::shared()
{
    static Prefs* prefs = new Prefs(Platform::SettingsStore::standard(), Platform::MainQueue::main());
    return *prefs;
}

void Prefs::saveLastMachine()
{
    const auto& machine = lastMachine.get();
    if (!machine || !*machine)
        return;
    std::string text = (*machine)->encode();
    Platform::SettingsStore& defaults = defaults_;
    mainQueue_.post([&defaults, text] { defaults.setString("lastMachine", text); });
}

void Prefs::saveCacheSize()
{
    const auto& size = cacheSize.get();
    if (!size)
        return;
    std::string text = *size;
    Platform::SettingsStore& defaults = defaults_;
    mainQueue_.post([&defaults, text] { defaults.setString("cache_size_preference", text); });
}

} // namespace Sorvane::App
