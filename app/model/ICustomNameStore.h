#pragma once

namespace Sorvane::App {

// Where a unit's new custom name is stored: on the unit itself, through the core. The model names only what it
// needs, so it stays below the bridge that implements it. Main thread.
class ICustomNameStore {
public:
    virtual void setCustomName(const char* address, const char* name) = 0;

protected:
    ~ICustomNameStore() = default;
};

} // namespace Sorvane::App
