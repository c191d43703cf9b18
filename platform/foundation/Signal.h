/*
 * Keeps subscribers in a shared state block and calls them from a copy of the list, so they may
 * connect or cancel while a send runs. The handle from connect() refers to that block weakly, so
 * cancelling after the signal is gone does nothing.
 */
#pragma once

#include "foundation/Cancellable.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Sorvane::Platform {

// A list of subscribers told in subscription order. Main thread only.
// A subscriber cancelled while a send runs is not called again, even within that send.
template <class... Args>
class Signal {
public:
    using Slot = std::function<void(const Args&...)>;

    Signal() = default;
    // A copy would share the state pointer, and with it the subscribers.
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    [[nodiscard]] Cancellable connect(Slot slot)
    {
        auto entry = std::make_shared<Entry>(Entry{state_->nextId++, std::move(slot), true});
        state_->entries.push_back(entry);
        std::weak_ptr<State> weak = state_;
        std::uint64_t id = entry->id;
        return Cancellable([weak, id] {
            if (auto state = weak.lock()) {
                for (auto it = state->entries.begin(); it != state->entries.end(); ++it) {
                    if ((*it)->id == id) {
                        (*it)->alive = false;
                        // The entry is marked dead before this, because a running send holds it in
                        // its own list and would otherwise still call it.
                        state->entries.erase(it);
                        break;
                    }
                }
            }
        });
    }

    void send(const Args&... args) const
    {
        // With A, B and C connected, if A cancels B and connects D, this send calls A and C; D is
        // first told by the next one. The copy also keeps a slot alive that cancels itself while
        // running.
        auto entries = state_->entries;
        for (const auto& entry : entries) {
            if (entry->alive)
                entry->slot(args...);
        }
    }

    std::size_t subscriberCount() const noexcept { return state_->entries.size(); }

private:
    struct Entry {
        std::uint64_t id;
        Slot slot;
        bool alive;
    };
    struct State {
        std::uint64_t nextId = 1;
        std::vector<std::shared_ptr<Entry>> entries;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace Sorvane::Platform
