#include "svcrypto/svcrypto_Identifier.h"

namespace svcrypto {

namespace {

const std::uint8_t zeroBytes[16] = {};

} // namespace

std::uint64_t Identifier::hashBytes(const std::uint8_t* bytes) noexcept
{
    std::uint64_t h = 0;
    for (int i = 0; i < 16; ++i)
        h ^= std::uint64_t(bytes[i]) + 0x9e3779b9u + (h << 6) + (h >> 2);
    return h;
}

Identifier::Identifier() noexcept : hash_(hashBytes(zeroBytes)) {}

Identifier::Identifier(const Identifier& other) noexcept : text_(other.text_), hash_(other.hash_), bytes_(other.bytes_)
{
    if (text_)
        text_->ref();
}

Identifier& Identifier::operator=(const Identifier& other) noexcept
{
    if (other.text_)
        other.text_->ref();
    svcore::StringRef::unref(text_);
    text_ = other.text_;
    hash_ = other.hash_;
    bytes_ = other.bytes_;
    return *this;
}

Identifier::~Identifier() { svcore::StringRef::unref(text_); }

void Identifier::fromBytes()
{
    static constexpr char hex[] = "0123456789abcdef";
    char text[36];
    const std::uint8_t* b = bytes_.data();
    std::size_t at = 0;
    for (int i = 0; i < 16; ++i) {
        text[at++] = hex[b[i] >> 4];
        text[at++] = hex[b[i] & 15];
        if (i == 3 || i == 5 || i == 7 || i == 9)
            text[at++] = '-';
    }
    svcore::StringRef* block = svcore::StringRef::create(text, sizeof text);
    block->ref();
    svcore::StringRef::unref(text_);
    text_ = block;
    hash_ = hashBytes(b);
}

void Identifier::fromBytes(const std::uint8_t* bytes)
{
    bytes_.setBytes(bytes);
    fromBytes();
}

Identifier Identifier::generate()
{
    Identifier id;
    svcore::UUID::generate(id.bytes_);
    id.fromBytes();
    return id;
}

} // namespace svcrypto
