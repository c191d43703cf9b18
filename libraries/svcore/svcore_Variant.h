#pragma once
// Typed value: one 64-bit payload (a scalar or a pointer) and a kind. Owns its payload: texts of the
// String kinds are its own copies, the shared kinds hold one counted reference each.
// Not synchronised: one thread at a time per Variant.

#include <cstddef>
#include <cstdint>

namespace svcore {

class StringRef;
class VRefCounted;

class Variant {
public:
    enum class Kind : std::int32_t {
        Empty = 0,
        Bool,
        Int8,
        UInt8,
        Int16,
        UInt16,
        Int32,
        UInt32,
        Int64,
        UInt64,
        Float,
        Double,
        String,
        WString,
        U16String,
        U32String,
        StringRef,
        WStringRef,
        U16StringRef,
        U32StringRef,
        Object,
    };
    static constexpr int kindCount = 21;

    Variant() noexcept = default;
    // Kind String holding exactly len bytes and a NUL; a null start gives the empty text.
    Variant(const char* start, std::size_t len);
    // Kind StringRef sharing block (one reference added); a null block is a StringRef without a block.
    explicit Variant(svcore::StringRef* block) noexcept;
    Variant(const Variant& other);
    Variant(Variant&& other) noexcept;
    Variant& operator=(const Variant& other);
    Variant& operator=(Variant&& other) noexcept;
    ~Variant() { release(); }

    Kind kind() const noexcept { return kind_; }
    bool isEmpty() const noexcept { return kind_ == Kind::Empty; }

    // Releases the value, then takes kind with its default (0, false, empty text, no block, no object).
    void reset(Kind kind);
    // Frees what the kind owns; the Variant becomes Empty.
    void release() noexcept;
    // Takes the kind and a copy of the value of other.
    void assign(const Variant& other);

    void setBool(bool value) noexcept;
    void setInt8(std::int8_t value) noexcept;
    void setUInt8(std::uint8_t value) noexcept;
    void setInt16(std::int16_t value) noexcept;
    void setUInt16(std::uint16_t value) noexcept;
    void setInt32(std::int32_t value) noexcept;
    void setUInt32(std::uint32_t value) noexcept;
    void setInt64(std::int64_t value) noexcept;
    void setUInt64(std::uint64_t value) noexcept;
    void setFloat(float value) noexcept;
    void setDouble(double value) noexcept;
    // Copies of the text up to its terminator; a null text is the empty text.
    void setString(const char* text);
    void setWString(const wchar_t* text);
    void setU16String(const char16_t* text);
    void setU32String(const char32_t* text);
    // kind is one of the four shared-text kinds; the new reference is taken before the old one goes.
    void setStringRef(svcore::StringRef* block, Kind kind = Kind::StringRef) noexcept;
    void setObject(VRefCounted* object) noexcept;

    // Payload readers: meaningful only for the matching kind.
    bool getBool() const noexcept;
    std::int8_t getInt8() const noexcept;
    std::uint8_t getUInt8() const noexcept;
    std::int16_t getInt16() const noexcept;
    std::uint16_t getUInt16() const noexcept;
    std::int32_t getInt32() const noexcept;
    std::uint32_t getUInt32() const noexcept;
    std::int64_t getInt64() const noexcept;
    std::uint64_t getUInt64() const noexcept;
    float getFloat() const noexcept;
    double getDouble() const noexcept;
    const char* getString() const noexcept;
    const wchar_t* getWString() const noexcept;
    const char16_t* getU16String() const noexcept;
    const char32_t* getU32String() const noexcept;
    svcore::StringRef* getStringRef() const noexcept;
    VRefCounted* getObject() const noexcept;

    // The per-kind operations (reset, assign from a value, assign from a holder, release), one row per kind.
    struct Operations;

private:
    friend struct VariantAccess;
    static const Operations table[kindCount];

    void assignValue(Kind kind, const void* value);

    std::uint64_t payload_ = 0;
    Kind kind_ = Kind::Empty;
};

} // namespace svcore
