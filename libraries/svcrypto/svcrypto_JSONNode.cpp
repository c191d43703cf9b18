#include "svcrypto/svcrypto_JSONNode.h"

#include "svcrypto/svcrypto_JSONException.h"

#include "svcore/svcore_StringRef.h"

#include <cstring>
#include <rapidjson/rapidjson.h>

namespace svcrypto {

namespace {

using rapidjson::SizeType;

using Member = rapidjson::GenericMember<rapidjson::UTF8<>, JSONPool>;

// The first member of that name, or null. Counted rather than compared with MemberEnd(), whose iterator
// comparison is ambiguous under C++20's reversed operators.
Member* findMember(JSONValue& object, const char* name, std::size_t len) noexcept
{
    auto m = object.MemberBegin();
    for (SizeType i = 0, n = object.MemberCount(); i < n; ++i, ++m) {
        if (m->name.GetStringLength() == len && (len == 0 || std::memcmp(m->name.GetString(), name, len) == 0))
            return &*m;
    }
    return nullptr;
}

// RapidJSON counts string lengths in 32 bits.
SizeType stringLength(std::size_t len)
{
    if (len > rapidjson::SizeType(-1) / 2)
        throw std::bad_alloc();
    return static_cast<SizeType>(len);
}

void setText(JSONValue& v, const char* text, std::size_t len, JSONPool& pool)
{
    v.SetString(text ? text : "", text ? stringLength(len) : 0, pool);
}

JSONValue copyOfText(const char* text, std::size_t len, JSONPool& pool)
{
    JSONValue v;
    setText(v, text, len, pool);
    return v;
}

// Doubles keep their precision: rounding them to single precision on reading would change the values
// the service sends.
svcore::Variant toVariant(const JSONValue& v)
{
    svcore::Variant out;
    if (v.IsBool()) {
        out.setBool(v.GetBool());
    } else if (v.IsString()) {
        std::size_t len = v.GetStringLength();
        const char* chars = v.GetString();
        if (len > 0 && chars[len - 1] == '\0')
            --len;
        if (len == 0)
            out.setStringRef(nullptr);
        else
            out.setStringRef(svcore::StringRef::create(chars, len));
    } else if (v.IsInt()) {
        out.setInt64(v.GetInt());
    } else if (v.IsUint()) {
        out.setUInt64(v.GetUint());
    } else if (v.IsInt64()) {
        out.setInt64(v.GetInt64());
    } else if (v.IsUint64()) {
        out.setUInt64(v.GetUint64());
    } else if (v.IsNumber()) {
        out.setDouble(v.GetDouble());
    }
    return out;
}

JSONValue fromVariant(const svcore::Variant& v, JSONPool& pool)
{
    using Kind = svcore::Variant::Kind;
    JSONValue out;
    switch (v.kind()) {
    case Kind::Empty: break;
    case Kind::Bool: out.SetBool(v.getBool()); break;
    case Kind::Int8: out.SetInt64(v.getInt8()); break;
    case Kind::Int16: out.SetInt64(v.getInt16()); break;
    case Kind::Int32: out.SetInt64(v.getInt32()); break;
    case Kind::Int64: out.SetInt64(v.getInt64()); break;
    case Kind::UInt8: out.SetUint64(v.getUInt8()); break;
    case Kind::UInt16: out.SetUint64(v.getUInt16()); break;
    case Kind::UInt32: out.SetUint64(v.getUInt32()); break;
    case Kind::UInt64: out.SetUint64(v.getUInt64()); break;
    case Kind::Float: out.SetDouble(v.getFloat()); break;
    case Kind::Double: out.SetDouble(v.getDouble()); break;
    case Kind::String: {
        const char* text = v.getString();
        setText(out, text, text ? std::strlen(text) : 0, pool);
        break;
    }
    case Kind::StringRef: {
        const svcore::StringRef* block = v.getStringRef();
        setText(out, block ? block->c_str() : "", block ? block->length() : 0, pool);
        break;
    }
    default: SVCORE_THROW(JSONException, "invalid JSON value");
    }
    return out;
}

} // namespace

JSONNode::JSONNode(JSONMemory* memory, JSONValue* value) noexcept : memory_(memory), value_(value)
{
    JSONMemory::ref(memory_);
}

JSONNode::JSONNode(JSONMemory* memory, JSONValue&& value) noexcept : memory_(memory), slot_(std::move(value)), value_(&slot_)
{
    JSONMemory::ref(memory_);
}

JSONNode::JSONNode(const JSONNode& other) : memory_(other.memory_), value_(other.value_)
{
    if (other.owns()) {
        slot_.CopyFrom(other.slot_, memory_->pool);
        value_ = &slot_;
    }
    JSONMemory::ref(memory_);
}

JSONNode::JSONNode(JSONNode&& other) noexcept : memory_(other.memory_), value_(other.value_)
{
    if (other.owns()) {
        slot_ = other.slot_;
        wipeValue(other.slot_);
        value_ = &slot_;
    }
    JSONMemory::ref(memory_);
}

JSONNode& JSONNode::operator=(const JSONNode& other)
{
    if (this != &other) {
        JSONNode copy(other);
        *this = std::move(copy);
    }
    return *this;
}

JSONNode& JSONNode::operator=(JSONNode&& other) noexcept
{
    if (this == &other)
        return *this;
    JSONMemory::ref(other.memory_);
    JSONMemory::unref(memory_);
    memory_ = other.memory_;
    if (other.owns()) {
        slot_ = other.slot_;
        wipeValue(other.slot_);
        value_ = &slot_;
    } else {
        wipeValue(slot_);
        value_ = other.value_;
    }
    return *this;
}

// The slot's own bytes may hold a short string; what it holds in the pool is wiped with the pool.
JSONNode::~JSONNode()
{
    wipeValue(slot_);
    JSONMemory::unref(memory_);
}

bool JSONNode::isObject() const noexcept { return value_->IsObject(); }

JSONValue& JSONNode::object()
{
    if (!value_->IsObject())
        SVCORE_THROW(JSONException, "JSON node is not an object");
    return *value_;
}

const JSONValue& JSONNode::object() const
{
    if (!value_->IsObject())
        SVCORE_THROW(JSONException, "JSON node is not an object");
    return *value_;
}

JSONValue& JSONNode::array() const
{
    if (!value_->IsArray())
        SVCORE_THROW(JSONException, "JSON node is not an array");
    return *value_;
}

JSONNode JSONNode::takeMember(const char* name, std::size_t len)
{
    JSONValue& o = object();
    Member* m = findMember(o, name, name ? len : 0);
    if (!m)
        return JSONNode(memory_, JSONValue());
    JSONNode taken(memory_, std::move(m->value));
    wipeValue(m->value);
    return taken;
}

svcore::Variant JSONNode::getValue(const char* name, std::size_t len) const
{
    JSONValue& o = const_cast<JSONValue&>(object());
    const Member* m = findMember(o, name, name ? len : 0);
    if (!m)
        return svcore::Variant();
    return toVariant(m->value);
}

JSONArrayIterator JSONNode::begin() const { return JSONArrayIterator(memory_, array().Begin()); }

JSONArrayIterator JSONNode::end() const { return JSONArrayIterator(memory_, array().End()); }

JSONNode JSONNode::newArray() const { return JSONNode(memory_, JSONValue(rapidjson::kArrayType)); }

JSONNode JSONNode::newObject() const { return JSONNode(memory_, JSONValue(rapidjson::kObjectType)); }

void JSONNode::append(JSONNode& node)
{
    array().PushBack(*node.value_, memory_->pool);
    if (node.owns())
        wipeValue(node.slot_);
}

void JSONNode::addMember(const char* name, std::size_t len, JSONNode& node)
{
    JSONValue& o = object();
    JSONValue key = copyOfText(name ? name : "", name ? len : 0, memory_->pool);
    o.AddMember(key, *node.value_, memory_->pool);
    if (node.owns())
        wipeValue(node.slot_);
}

void JSONNode::setMember(const char* name, std::size_t len, JSONValue&& value)
{
    JSONValue& o = object();
    if (!name)
        len = 0;
    Member* m = findMember(o, name, len);
    if (m) {
        m->value = value;
    } else {
        JSONValue key = copyOfText(name ? name : "", len, memory_->pool);
        o.AddMember(key, value, memory_->pool);
    }
    // The caller's temporary keeps the bytes of a short string after the move.
    wipeValue(value);
}

void JSONNode::setValue(const char* name, std::size_t len, const svcore::Variant& value)
{
    object();
    setMember(name, len, fromVariant(value, memory_->pool));
}

void JSONNode::setInt32(const char* name, std::size_t len, std::int32_t value)
{
    setMember(name, len, JSONValue(value));
}

void JSONNode::setInt64(const char* name, std::size_t len, std::int64_t value)
{
    setMember(name, len, JSONValue(static_cast<std::int64_t>(value)));
}

void JSONNode::setUInt32(const char* name, std::size_t len, std::uint32_t value)
{
    setMember(name, len, JSONValue(value));
}

void JSONNode::setUInt64(const char* name, std::size_t len, std::uint64_t value)
{
    setMember(name, len, JSONValue(static_cast<std::uint64_t>(value)));
}

void JSONNode::setString(const char* name, std::size_t len, const char* text)
{
    object();
    setMember(name, len, copyOfText(text, text ? std::strlen(text) : 0, memory_->pool));
}

void JSONNode::setString(const char* name, std::size_t len, const svcore::StringRef* text)
{
    object();
    setMember(name, len, text ? copyOfText(text->c_str(), text->length(), memory_->pool) : copyOfText("", 0, memory_->pool));
}

void JSONNode::setString(const char* name, std::size_t len, const char* text, std::size_t textLen)
{
    object();
    setMember(name, len, copyOfText(text, textLen, memory_->pool));
}

} // namespace svcrypto
