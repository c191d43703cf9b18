#pragma once

#include <mutex>

namespace Sorvane::Communication::Network {

// The monitoring interfaces hand out references to state that a reactor thread replaces. A getter returns a copy
// taken under the owner's lock, one per getter (Owner, Slot) and calling thread: it stays valid until that thread
// calls the same getter again, whatever the reactor does meanwhile.
template <class Owner, int Slot, class Mutex, class T>
const T& threadSnapshot(Mutex& mutex, const T& value)
{
    thread_local T copy;
    std::lock_guard<Mutex> guard(mutex);
    copy = value;
    return copy;
}

} // namespace Sorvane::Communication::Network
