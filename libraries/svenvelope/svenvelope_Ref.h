#pragma once
// A counted reference to a shared object of the envelope libraries (an element, a factory): copying adds a
// reference, destroying or overwriting drops one, and the last one deletes the object. Objects are created with
// their count at 0, so the first Ref owns them. One thread at a time per Ref; the count itself is atomic.

#include "svcore/svcore_VRefCounted.h"

#include <cstddef>
#include <type_traits>
#include <utility>

namespace svenvelope {

template <class T>
class Ref {
public:
    Ref() noexcept = default;
    Ref(std::nullptr_t) noexcept {}
    explicit Ref(T* object) noexcept : object_(object)
    {
        if (object_)
            object_->addRef();
    }
    Ref(const Ref& other) noexcept : Ref(other.object_) {}
    Ref(Ref&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) noexcept : Ref(other.get())
    {
    }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(Ref<U>&& other) noexcept : object_(other.detach())
    {
    }
    ~Ref() { svcore::VRefCounted::unref(object_); }

    Ref& operator=(Ref other) noexcept
    {
        std::swap(object_, other.object_);
        return *this;
    }

    // A new object owned by the returned reference.
    template <class... Args>
    static Ref make(Args&&... args)
    {
        return Ref(new T(std::forward<Args>(args)...));
    }

    T* get() const noexcept { return object_; }
    T* operator->() const noexcept { return object_; }
    T& operator*() const noexcept { return *object_; }
    explicit operator bool() const noexcept { return object_ != nullptr; }

    // Gives up the reference without dropping it; the caller now holds it.
    T* detach() noexcept { return std::exchange(object_, nullptr); }

private:
    T* object_ = nullptr;
};

} // namespace svenvelope
