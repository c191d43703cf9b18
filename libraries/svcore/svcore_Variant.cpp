#include "svcore/svcore_Variant.h"

#include "svcore/svcore_StringRef.h"
#include "svcore/svcore_VRefCounted.h"

#include <cstring>
#include <new>
#include <string.h>
#include <utility>

namespace svcore {

struct Variant::Operations {
    void (*reset)(Variant& v, Kind kind);
    void (*assignValue)(Variant& v, Kind kind, const void* value);
    void (*assignFrom)(Variant& v, const Variant& other);
    void (*release)(Variant& v) noexcept;
};

namespace {

// A text buffer carries its length in characters just before the text, so that release can wipe all of
// it (a text copied from a given length may hold embedded NULs).
template <typename C>
C* newText(const C* text, std::size_t len)
{
    if (len > (SIZE_MAX - sizeof(std::uint64_t)) / sizeof(C) - 1)
        throw std::bad_alloc();
    auto* block = static_cast<std::uint64_t*>(::operator new(sizeof(std::uint64_t) + (len + 1) * sizeof(C)));
    *block = len;
    C* chars = reinterpret_cast<C*>(block + 1);
    if (len)
        std::memcpy(chars, text, len * sizeof(C));
    chars[len] = C(0);
    return chars;
}

template <typename C>
void deleteText(C* chars) noexcept
{
    if (!chars)
        return;
    auto* block = reinterpret_cast<std::uint64_t*>(chars) - 1;
    const std::size_t size = sizeof(std::uint64_t) + (static_cast<std::size_t>(*block) + 1) * sizeof(C);
    explicit_bzero(block, size);
    ::operator delete(block);
}

template <typename C>
std::size_t textLength(const C* text) noexcept
{
    std::size_t n = 0;
    if (text)
        while (text[n] != C(0))
            ++n;
    return n;
}

} // namespace

// Gives friend-level access to the fields for the per-kind operations below.
struct VariantAccess {
    static std::uint64_t& payload(Variant& v) noexcept { return v.payload_; }
    static std::uint64_t payload(const Variant& v) noexcept { return v.payload_; }
    static Variant::Kind& kind(Variant& v) noexcept { return v.kind_; }
};

namespace {

using Kind = Variant::Kind;
using A = VariantAccess;

void setEmpty(Variant& v) noexcept
{
    A::payload(v) = 0;
    A::kind(v) = Kind::Empty;
}

// Kinds 0 to 11: the payload is the value itself.
template <typename T>
struct Scalar {
    static void reset(Variant& v, Kind kind)
    {
        v.release();
        A::kind(v) = kind;
        A::payload(v) = 0;
    }
    static void assignValue(Variant& v, Kind kind, const void* value)
    {
        v.release();
        A::kind(v) = kind;
        A::payload(v) = 0;
        std::memcpy(&A::payload(v), value, sizeof(T));
    }
    static void assignFrom(Variant& v, const Variant& other)
    {
        const std::uint64_t payload = A::payload(other);
        const Kind kind = other.kind();
        v.release();
        A::kind(v) = kind;
        A::payload(v) = payload;
    }
    static void release(Variant& v) noexcept { setEmpty(v); }
};

struct Nothing {};
template <>
struct Scalar<Nothing> {
    static void reset(Variant& v, Kind) { v.release(); }
    static void assignValue(Variant& v, Kind, const void*) { v.release(); }
    static void assignFrom(Variant& v, const Variant&) { v.release(); }
    static void release(Variant& v) noexcept { setEmpty(v); }
};

// Kinds 12 to 15: an owned copy, length found by the terminator of the character width.
template <typename C>
struct Text {
    static void store(Variant& v, Kind kind, const C* text, std::size_t len)
    {
        C* copy;
        try {
            copy = newText<C>(text, len);
        } catch (...) {
            v.release(); // the old value is gone even when the copy fails
            throw;
        }
        v.release();
        A::kind(v) = kind;
        A::payload(v) = reinterpret_cast<std::uintptr_t>(copy);
    }
    static void reset(Variant& v, Kind kind) { store(v, kind, nullptr, 0); }
    static void assignValue(Variant& v, Kind kind, const void* value)
    {
        const C* text = static_cast<const C*>(value);
        store(v, kind, text, textLength(text));
    }
    static void assignFrom(Variant& v, const Variant& other)
    {
        const C* text = reinterpret_cast<const C*>(static_cast<std::uintptr_t>(A::payload(other)));
        store(v, other.kind(), text, textLength(text));
    }
    static void release(Variant& v) noexcept
    {
        deleteText(reinterpret_cast<C*>(static_cast<std::uintptr_t>(A::payload(v))));
        setEmpty(v);
    }
};

// Kinds 16 to 20: one counted reference. The new reference is stored before the old value goes, so
// assigning the block or object already held never frees it in between.
template <typename T, void (*Ref)(T*) noexcept, void (*Unref)(T*) noexcept>
struct Shared {
    static void store(Variant& v, Kind kind, T* target) noexcept
    {
        if (target)
            Ref(target);
        const std::uint64_t oldPayload = A::payload(v);
        const Kind oldKind = v.kind();
        A::kind(v) = kind;
        A::payload(v) = reinterpret_cast<std::uintptr_t>(target);
        Variant old;
        A::payload(old) = oldPayload;
        A::kind(old) = oldKind;
    }
    static void reset(Variant& v, Kind kind)
    {
        v.release();
        A::kind(v) = kind;
        A::payload(v) = 0;
    }
    static void assignValue(Variant& v, Kind kind, const void* value)
    {
        store(v, kind, static_cast<T*>(const_cast<void*>(value)));
    }
    static void assignFrom(Variant& v, const Variant& other)
    {
        store(v, other.kind(), reinterpret_cast<T*>(static_cast<std::uintptr_t>(A::payload(other))));
    }
    static void release(Variant& v) noexcept
    {
        T* target = reinterpret_cast<T*>(static_cast<std::uintptr_t>(A::payload(v)));
        setEmpty(v);
        if (target)
            Unref(target);
    }
};

void refBlock(StringRef* block) noexcept { block->ref(); }
void unrefBlock(StringRef* block) noexcept { StringRef::unref(block); }
void refObject(VRefCounted* object) noexcept { object->addRef(); }
void unrefObject(VRefCounted* object) noexcept { VRefCounted::unref(object); }

using SharedText = Shared<StringRef, refBlock, unrefBlock>;
using SharedObject = Shared<VRefCounted, refObject, unrefObject>;

template <typename Ops>
constexpr Variant::Operations row()
{
    return {&Ops::reset, &Ops::assignValue, &Ops::assignFrom, &Ops::release};
}

} // namespace

const Variant::Operations Variant::table[Variant::kindCount] = {
    row<Scalar<Nothing>>(),
    row<Scalar<bool>>(),
    row<Scalar<std::int8_t>>(),
    row<Scalar<std::uint8_t>>(),
    row<Scalar<std::int16_t>>(),
    row<Scalar<std::uint16_t>>(),
    row<Scalar<std::int32_t>>(),
    row<Scalar<std::uint32_t>>(),
    row<Scalar<std::int64_t>>(),
    row<Scalar<std::uint64_t>>(),
    row<Scalar<float>>(),
    row<Scalar<double>>(),
    row<Text<char>>(),
    row<Text<wchar_t>>(),
    row<Text<char16_t>>(),
    row<Text<char32_t>>(),
    row<SharedText>(),
    row<SharedText>(),
    row<SharedText>(),
    row<SharedText>(),
    row<SharedObject>(),
};

namespace {

int index(Variant::Kind kind) noexcept
{
    const int i = static_cast<int>(kind);
    return i >= 0 && i < Variant::kindCount ? i : 0;
}

} // namespace

Variant::Variant(const char* start, std::size_t len)
{
    Text<char>::store(*this, Kind::String, start, start ? len : 0);
}

Variant::Variant(svcore::StringRef* block) noexcept
{
    SharedText::store(*this, Kind::StringRef, block);
}

Variant::Variant(const Variant& other) { assign(other); }

Variant::Variant(Variant&& other) noexcept : payload_(other.payload_), kind_(other.kind_)
{
    setEmpty(other);
}

Variant& Variant::operator=(const Variant& other)
{
    assign(other);
    return *this;
}

Variant& Variant::operator=(Variant&& other) noexcept
{
    if (this != &other) {
        release();
        payload_ = other.payload_;
        kind_ = other.kind_;
        setEmpty(other);
    }
    return *this;
}

void Variant::reset(Kind kind) { table[index(kind)].reset(*this, kind); }
void Variant::release() noexcept { table[index(kind_)].release(*this); }
void Variant::assign(const Variant& other) { table[index(other.kind_)].assignFrom(*this, other); }
void Variant::assignValue(Kind kind, const void* value) { table[index(kind)].assignValue(*this, kind, value); }

void Variant::setBool(bool value) noexcept
{
    const std::uint8_t byte = value ? 1 : 0;
    assignValue(Kind::Bool, &byte);
}
void Variant::setInt8(std::int8_t value) noexcept { assignValue(Kind::Int8, &value); }
void Variant::setUInt8(std::uint8_t value) noexcept { assignValue(Kind::UInt8, &value); }
void Variant::setInt16(std::int16_t value) noexcept { assignValue(Kind::Int16, &value); }
void Variant::setUInt16(std::uint16_t value) noexcept { assignValue(Kind::UInt16, &value); }
void Variant::setInt32(std::int32_t value) noexcept { assignValue(Kind::Int32, &value); }
void Variant::setUInt32(std::uint32_t value) noexcept { assignValue(Kind::UInt32, &value); }
void Variant::setInt64(std::int64_t value) noexcept { assignValue(Kind::Int64, &value); }
void Variant::setUInt64(std::uint64_t value) noexcept { assignValue(Kind::UInt64, &value); }
void Variant::setFloat(float value) noexcept { assignValue(Kind::Float, &value); }
void Variant::setDouble(double value) noexcept { assignValue(Kind::Double, &value); }
void Variant::setString(const char* text) { assignValue(Kind::String, text); }
void Variant::setWString(const wchar_t* text) { assignValue(Kind::WString, text); }
void Variant::setU16String(const char16_t* text) { assignValue(Kind::U16String, text); }
void Variant::setU32String(const char32_t* text) { assignValue(Kind::U32String, text); }

void Variant::setStringRef(svcore::StringRef* block, Kind kind) noexcept
{
    if (kind != Kind::WStringRef && kind != Kind::U16StringRef && kind != Kind::U32StringRef)
        kind = Kind::StringRef;
    SharedText::store(*this, kind, block);
}

void Variant::setObject(VRefCounted* object) noexcept { SharedObject::store(*this, Kind::Object, object); }

namespace {

template <typename T>
T read(std::uint64_t payload) noexcept
{
    T value;
    std::memcpy(&value, &payload, sizeof(T));
    return value;
}

template <typename T>
T* pointer(std::uint64_t payload) noexcept
{
    return reinterpret_cast<T*>(static_cast<std::uintptr_t>(payload));
}

} // namespace

bool Variant::getBool() const noexcept { return read<std::uint8_t>(payload_) != 0; }
std::int8_t Variant::getInt8() const noexcept { return read<std::int8_t>(payload_); }
std::uint8_t Variant::getUInt8() const noexcept { return read<std::uint8_t>(payload_); }
std::int16_t Variant::getInt16() const noexcept { return read<std::int16_t>(payload_); }
std::uint16_t Variant::getUInt16() const noexcept { return read<std::uint16_t>(payload_); }
std::int32_t Variant::getInt32() const noexcept { return read<std::int32_t>(payload_); }
std::uint32_t Variant::getUInt32() const noexcept { return read<std::uint32_t>(payload_); }
std::int64_t Variant::getInt64() const noexcept { return read<std::int64_t>(payload_); }
std::uint64_t Variant::getUInt64() const noexcept { return payload_; }
float Variant::getFloat() const noexcept { return read<float>(payload_); }
double Variant::getDouble() const noexcept { return read<double>(payload_); }
const char* Variant::getString() const noexcept { return pointer<const char>(payload_); }
const wchar_t* Variant::getWString() const noexcept { return pointer<const wchar_t>(payload_); }
const char16_t* Variant::getU16String() const noexcept { return pointer<const char16_t>(payload_); }
const char32_t* Variant::getU32String() const noexcept { return pointer<const char32_t>(payload_); }
svcore::StringRef* Variant::getStringRef() const noexcept { return pointer<svcore::StringRef>(payload_); }
VRefCounted* Variant::getObject() const noexcept { return pointer<VRefCounted>(payload_); }

} // namespace svcore
