#pragma once
// A UUID with its lower-case 8-4-4-4-12 text and a 64-bit hash; names endpoints, peers and sessions.
// Copies share the text by atomic count, so copies may live on different threads; one thread at a
// time per Identifier object.

#include "svcore/svcore_StringRef.h"
#include "svcore/svcore_UUID.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

namespace svcrypto {

class Identifier {
public:
    // Empty: no text, 16 zero bytes and their hash.
    Identifier() noexcept;
    Identifier(const Identifier& other) noexcept;
    Identifier& operator=(const Identifier& other) noexcept;
    ~Identifier();

    // Builds text and hash from the 16 bytes held, replacing the previous text.
    void fromBytes();
    // Sets the 16 bytes, then builds text and hash.
    void fromBytes(const std::uint8_t* bytes);
    // A new random identifier.
    static Identifier generate();

    svcore::UUID& bytes() noexcept { return bytes_; }
    const svcore::UUID& bytes() const noexcept { return bytes_; }
    std::uint64_t hash() const noexcept { return hash_; }
    // The 36-character text, or none for an identifier whose text was never built.
    const svcore::StringRef* textRef() const noexcept { return text_; }
    std::string_view text() const noexcept { return text_ ? text_->view() : std::string_view(); }
    // "Set" as the ECDH token means it: not all 16 bytes zero.
    bool isSet() const noexcept { return !bytes_.isZero(); }

    // Hash of 16 bytes: h ^= b + 0x9e3779b9 + (h << 6) + (h >> 2), from h = 0.
    static std::uint64_t hashBytes(const std::uint8_t* bytes) noexcept;

    friend bool operator==(const Identifier& a, const Identifier& b) noexcept { return a.bytes_ == b.bytes_; }

private:
    svcore::StringRef* text_ = nullptr;
    std::uint64_t hash_;
    svcore::UUID bytes_;
};

} // namespace svcrypto

template <>
struct std::hash<svcrypto::Identifier> {
    std::size_t operator()(const svcrypto::Identifier& id) const noexcept { return static_cast<std::size_t>(id.hash()); }
};
