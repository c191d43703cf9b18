#pragma once

#include "foundation/Signal.h"

namespace Sorvane::Platform {

// An object whose published properties announce every write on one object-wide signal, before the write.
// Main thread only. Owners of published state are not copyable: properties point back at their owner.
class ObservableObject {
public:
    ObservableObject(const ObservableObject&) = delete;
    ObservableObject& operator=(const ObservableObject&) = delete;

    Signal<> objectWillChange;

protected:
    ObservableObject() = default;
    ~ObservableObject() = default;
};

} // namespace Sorvane::Platform
