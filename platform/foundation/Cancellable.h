#pragma once

#include <functional>
#include <vector>

namespace Sorvane::Platform {

// Ends a subscription when it goes out of scope (or on cancel()). Main thread only, like the signal it came from.
class Cancellable {
public:
    Cancellable() = default;
    explicit Cancellable(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    Cancellable(Cancellable&& other) noexcept : cancel_(std::move(other.cancel_)) { other.cancel_ = nullptr; }
    Cancellable& operator=(Cancellable&& other) noexcept
    {
        if (this != &other) {
            cancel();
            cancel_ = std::move(other.cancel_);
            other.cancel_ = nullptr;
        }
        return *this;
    }
    Cancellable(const Cancellable&) = delete;
    Cancellable& operator=(const Cancellable&) = delete;
    ~Cancellable() { cancel(); }

    void cancel() noexcept
    {
        if (cancel_) {
            auto cancel = std::move(cancel_);
            cancel_ = nullptr;
            cancel();
        }
    }

    // Keeps the subscription alive as long as the list.
    void store(std::vector<Cancellable>& cancellables) && { cancellables.push_back(std::move(*this)); }

private:
    std::function<void()> cancel_;
};

using Cancellables = std::vector<Cancellable>;

} // namespace Sorvane::Platform
