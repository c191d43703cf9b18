#pragma once

namespace Sorvane::Notification {

// A read-only view of state that the poster of a notification keeps alive while the notification is delivered.
// It binds to lvalues only: a temporary would be gone before the first observer runs.
template <class T>
class PosterRef {
public:
    PosterRef(const T& value) noexcept : _value(&value) {}
    PosterRef(T&&) = delete;

    const T& get() const noexcept { return *_value; }

private:
    const T* _value;
};

} // namespace Sorvane::Notification
