#pragma once
// Reading and setting JSON members under scrambled names: the name is revealed for the one call and wiped after it.

#include "svenvelope/svenvelope_ScrambledText.h"

#include "svcore/svcore_StringRef.h"
#include "svcore/svcore_Variant.h"
#include "svcrypto/svcrypto_JSONNode.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace svenvelope {

template <std::size_t N>
svcore::Variant getMember(const svcrypto::JSONNode& object, const ScrambledText<N>& name)
{
    const auto text = name.reveal();
    return object.getValue(text.data(), text.size());
}

template <std::size_t N>
svcrypto::JSONNode takeMember(svcrypto::JSONNode& object, const ScrambledText<N>& name)
{
    const auto text = name.reveal();
    return object.takeMember(text.data(), text.size());
}

template <std::size_t N>
void setUInt64(svcrypto::JSONNode& object, const ScrambledText<N>& name, std::uint64_t value)
{
    const auto text = name.reveal();
    object.setUInt64(text.data(), text.size(), value);
}

template <std::size_t N>
void setUInt32(svcrypto::JSONNode& object, const ScrambledText<N>& name, std::uint32_t value)
{
    const auto text = name.reveal();
    object.setUInt32(text.data(), text.size(), value);
}

template <std::size_t N>
void setInt64(svcrypto::JSONNode& object, const ScrambledText<N>& name, std::int64_t value)
{
    const auto text = name.reveal();
    object.setInt64(text.data(), text.size(), value);
}

template <std::size_t N>
void setString(svcrypto::JSONNode& object, const ScrambledText<N>& name, std::string_view value)
{
    const auto text = name.reveal();
    object.setString(text.data(), text.size(), value.data(), value.size());
}

// The 64 bits of a member holding a signed or unsigned 64-bit integer; none for any other value.
inline std::optional<std::uint64_t> integerBits(const svcore::Variant& value) noexcept
{
    switch (value.kind()) {
    case svcore::Variant::Kind::Int64: return static_cast<std::uint64_t>(value.getInt64());
    case svcore::Variant::Kind::UInt64: return value.getUInt64();
    default: return std::nullopt;
    }
}

// The characters of a member holding a string (the empty string included); none for any other value. The view
// lives as long as the Variant: keep that in a variable.
inline std::optional<std::string_view> stringView(const svcore::Variant& value) noexcept
{
    if (value.kind() != svcore::Variant::Kind::StringRef)
        return std::nullopt;
    const svcore::StringRef* block = value.getStringRef();
    return block ? block->view() : std::string_view();
}

} // namespace svenvelope
