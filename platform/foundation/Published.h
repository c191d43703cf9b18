#pragma once

#include "foundation/ObservableObject.h"
#include "foundation/Signal.h"

#include <functional>
#include <utility>

namespace Sorvane::Platform {

// A property that tells its subscribers of every write (also of a write of the same value). The owner's
// objectWillChange fires before the store, the subscribers after it. Main thread only.
template <class T>
class Published {
public:
    // Runs after the store and before the subscribers are told, e.g. to keep a second property in step.
    using DidSet = std::function<void(const T&)>;

    Published(ObservableObject* owner, T initial, DidSet didSet = {})
        : owner_(owner), value_(std::move(initial)), didSet_(std::move(didSet))
    {
    }
    Published(const Published&) = delete;
    Published& operator=(const Published&) = delete;

    const T& get() const noexcept { return value_; }

    void set(T value)
    {
        willChange();
        value_ = std::move(value);
        didChange();
    }

    // Changes the value in place (one write, one notification).
    template <class F>
    void modify(F&& change)
    {
        willChange();
        std::forward<F>(change)(value_);
        didChange();
    }

    // The subscriber gets the current value at once, then every new one.
    [[nodiscard]] Cancellable subscribe(std::function<void(const T&)> subscriber)
    {
        subscriber(value_);
        return changed_.connect(std::move(subscriber));
    }

    // How many subscriptions are live (for tests of who follows what).
    std::size_t subscriberCount() const noexcept { return changed_.subscriberCount(); }

    // Only the values written from now on.
    [[nodiscard]] Cancellable onChange(std::function<void(const T&)> subscriber)
    {
        return changed_.connect(std::move(subscriber));
    }

private:
    void willChange()
    {
        if (owner_ != nullptr)
            owner_->objectWillChange.send();
    }
    void didChange()
    {
        if (didSet_)
            didSet_(value_);
        // Subscribers get a copy: one of them may write the property again while the others are told.
        T snapshot = value_;
        changed_.send(snapshot);
    }

    ObservableObject* owner_;
    T value_;
    DidSet didSet_;
    Signal<T> changed_;
};

} // namespace Sorvane::Platform
