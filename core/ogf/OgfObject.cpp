/*
 * Wraps one tree node in a reference-counted handle, so C++ code can read and change a tree
 * without handling the node's counters itself. The getters find a node (the handle's own, the
 * entry under a key, or what a path leads to) and hand it to a shared typed reader, so the three
 * forms agree on types and defaults. Writing runs through set and append: a plain value first
 * becomes a temporary handle, then the container is given a reference of its own. The destructor
 * drops the handle's reference if it owns one.
 */
#include "ogf/OgfObject.h"

#include "ogf/ogf_path.h"
#include "ogf/ogf_symbol.h"

#include <string>
#include <vector>

namespace Sorvane::Communication::Persistance {

namespace {

// The last argument 0 asks for no creation, so reading an unknown path leaves the tree as it was.
// A null result is what the typed readers turn into the default.
_ogf_t* locate(_ogf_t* from, const std::string& path)
{
    _ogf_t* slot = from; // never written: locating without create leaves the slot alone
    return from ? ogf_get_path_location_text(&slot, path.c_str(), 0) : nullptr;
}

int intOf(const _ogf_t* node, int defaultValue)
{
    // Left unset on purpose: the getter writes it only when it returns 1, and it is read only
    // then.
    int32_t value;
    return ogf_get_int(node, &value) ? value : defaultValue;
}

ogf_sym_t symbolOf(const _ogf_t* node, ogf_sym_t defaultValue)
{
    ogf_sym_t value;
    return ogf_get_symbol(node, &value) ? value : defaultValue;
}

double doubleOf(const _ogf_t* node, double defaultValue)
{
    double value;
    return ogf_get_double(node, &value) ? value : defaultValue;
}

double numberOf(const _ogf_t* node, double defaultValue)
{
    double value;
    return ogf_get_number(node, &value) ? value : defaultValue;
}

// Accepts both widths: an int node holding 5 gives 5, an int64 node its full value. Other types,
// doubles included, give the default and are not rounded.
std::int64_t int64Of(const _ogf_t* node, std::int64_t defaultValue)
{
    int32_t small;
    int64_t wide;
    if (ogf_get_int(node, &small))
        return small;
    return ogf_get_int64(node, &wide) ? wide : defaultValue;
}

// Booleans are stored as one of two symbols. An int node holding 1, or a symbol with another id,
// is no boolean and gives the default, which may be true.
bool boolOf(const _ogf_t* node, bool defaultValue)
{
    ogf_sym_t value;
    if (!ogf_get_symbol(node, &value))
        return defaultValue;
    if (value == OGF_SYM_TRUE)
        return true;
    if (value == OGF_SYM_FALSE)
        return false;
    return defaultValue;
}

// The text is copied out, so the result outlives the node. An empty string node gives an empty
// string, not the default, since only a null pointer counts as missing.
std::string stringOf(const _ogf_t* node, const std::string& defaultValue)
{
    const char* text = ogf_get_string(node);
    return text ? std::string(text) : defaultValue;
}

// Takes no reference: the items belong to the list and may be walked only while it is kept.
ogf_list_item_t* listOf(const _ogf_t* node)
{
    return OGF_IS_LIST(node) ? ogf_list_head(node) : nullptr;
}

// A new node (refcnt 1) for the value an Any holds; borrowed is set for a node the caller lent.
_ogf_t* nodeOfAny(const Poco::Any& value, bool& borrowed, bool& shared)
{
    borrowed = false;
    shared = false;
    // The tests match the exact type, without conversions: an unsigned short fits none of them and
    // ends as an empty node at the bottom.
    const std::type_info& type = value.type();
    if (type == typeid(OgfObject::Ptr)) {
        const auto& other = Poco::RefAnyCast<OgfObject::Ptr>(value);
        // Set before the null test without harm: for a null handle, or one without a node, the
        // constructor returns on the null result before it looks at this flag.
        shared = true;
        return other ? other->node() : nullptr;
    }
    if (type == typeid(OgfObject*)) {
        OgfObject* other = Poco::AnyCast<OgfObject*>(value);
        shared = true;
        return other ? other->node() : nullptr;
    }
    if (type == typeid(_ogf_t*)) {
        borrowed = true;
        return Poco::AnyCast<_ogf_t*>(value);
    }
    if (type == typeid(int))
        return ogf_new_int(Poco::AnyCast<int>(value));
    if (type == typeid(short))
        return ogf_new_int(Poco::AnyCast<short>(value));
    if (type == typeid(signed char))
        return ogf_new_int(Poco::AnyCast<signed char>(value));
    if (type == typeid(long long))
        return ogf_new_int64(Poco::AnyCast<long long>(value));
    if (type == typeid(long)) // std::int64_t on this platform
        return ogf_new_int64(Poco::AnyCast<long>(value));
    // Widening keeps the float's own value: 0.1f is stored as about 0.100000001, not as 0.1.
    if (type == typeid(float))
        return ogf_new_double(Poco::AnyCast<float>(value));
    if (type == typeid(double))
        return ogf_new_double(Poco::AnyCast<double>(value));
    if (type == typeid(unsigned int))
        return ogf_new_symbol(Poco::AnyCast<unsigned int>(value));
    // Stored as the symbols that boolOf reads back; an int node would read as the default.
    if (type == typeid(bool))
        return ogf_new_symbol(Poco::AnyCast<bool>(value) ? OGF_SYM_TRUE : OGF_SYM_FALSE);
    // char* and const char* are different types to typeid, so both need a test. A null pointer
    // becomes an empty string node, as ogf_new_string replaces NULL by "".
    if (type == typeid(char*))
        return ogf_new_string(Poco::AnyCast<char*>(value));
    if (type == typeid(const char*))
        return ogf_new_string(Poco::AnyCast<const char*>(value));
    if (type == typeid(std::string))
        return ogf_new_string(Poco::RefAnyCast<std::string>(value).c_str());
    if (type == typeid(std::vector<int>)) {
        // A successful append takes over the reference each int node is created with, so nothing
        // is dropped here. An empty vector gives an empty list.
        _ogf_t* list = ogf_new_list();
        for (int v : Poco::RefAnyCast<std::vector<int>>(value))
            ogf_list_append(list, ogf_new_int(v));
        return list;
    }
    return ogf_new(OGF_TYPE_EMPTY);
}

} // namespace

// A null node is never marked as owned, whatever the caller asked for.
OgfObject::OgfObject(_ogf_t* node, bool owned)
    : _node(node)
    , _owned(owned && node)
{
    if (_owned)
        ogf_ref(_node);
}

// Adds no reference: a new node already counts 1 and that count becomes the handle's. Counting it
// again would leave 1 after the destructor, and the node would leak.
OgfObject::OgfObject(_ogf_t* node, Adopt) noexcept
    : _node(node)
    , _owned(node != nullptr)
{
}

OgfObject::OgfObject(ogf_type type)
    : OgfObject(ogf_new(static_cast<uint8_t>(type)), Adopt{})
{
}

OgfObject::OgfObject(int value)
    : OgfObject(ogf_new_int(value), Adopt{})
{
}

OgfObject::OgfObject(ogf_sym_t symbol)
    : OgfObject(ogf_new_symbol(symbol), Adopt{})
{
}

OgfObject::OgfObject(const Poco::Any& value)
{
    // Returning early keeps the in-class defaults: no node, not owned.
    if (value.empty())
        return;
    bool borrowed = false, shared = false;
    _node = nodeOfAny(value, borrowed, shared);
    if (!_node)
        return;
    // A node made for the value is adopted with its count of 1, a lent one stays the caller's, and
    // a shared one gets one more count below, to match the unref in the destructor.
    _owned = !borrowed;
    if (shared)
        ogf_ref(_node); // a second owner of the other handle's node
}

OgfObject::~OgfObject()
{
    // Frees the node only when no other handle counts it and no container holds it.
    if (_owned)
        ogf_unref(_node);
}

int OgfObject::type() const noexcept
{
    return OGF_TYPE(_node);
}

bool OgfObject::isHash() const noexcept
{
    return OGF_IS_HASH(_node);
}

bool OgfObject::isList() const noexcept
{
    return OGF_IS_LIST(_node);
}

bool OgfObject::isBoolean() const noexcept
{
    ogf_sym_t value;
    return ogf_get_symbol(_node, &value) && (value == OGF_SYM_TRUE || value == OGF_SYM_FALSE);
}

bool OgfObject::isLeaf() const noexcept
{
    return !OGF_IS_CONTAINER(_node);
}

bool OgfObject::isIntArray() const noexcept
{
    return OGF_TYPE(_node) == OGF_TYPE_INT_ARRAY;
}

bool OgfObject::equals(const OgfObject& other) const noexcept
{
    return ogf_compare(_node, other._node) == OGF_CMP_EQUAL;
}

int OgfObject::getInt(int defaultValue) const
{
    return intOf(_node, defaultValue);
}

ogf_sym_t OgfObject::getSymbol(ogf_sym_t defaultValue) const
{
    return symbolOf(_node, defaultValue);
}

double OgfObject::getDouble(double defaultValue) const
{
    return doubleOf(_node, defaultValue);
}

double OgfObject::getNumber(double defaultValue) const
{
    return numberOf(_node, defaultValue);
}

std::int64_t OgfObject::getInt64(std::int64_t defaultValue) const
{
    return int64Of(_node, defaultValue);
}

std::int64_t OgfObject::getInt64(ogf_sym_t key, std::int64_t defaultValue) const
{
    return int64Of(ogf_hash_get(_node, key), defaultValue);
}

std::int64_t OgfObject::getInt64(const std::string& path, std::int64_t defaultValue) const
{
    return int64Of(locate(_node, path), defaultValue);
}

bool OgfObject::getBool(bool defaultValue) const
{
    return boolOf(_node, defaultValue);
}

std::string OgfObject::getString(const std::string& defaultValue) const
{
    return stringOf(_node, defaultValue);
}

ogf_list_item_t* OgfObject::getList() const
{
    return listOf(_node);
}

_ogf_t* OgfObject::getIntArray() const
{
    return OGF_TYPE(_node) == OGF_TYPE_INT_ARRAY ? _node : nullptr;
}

// On a hash the result is a handle even if the key is absent; on another type it is a null
// pointer, so test it before use.
OgfObject::Ptr OgfObject::child(ogf_sym_t key) const
{
    if (!OGF_IS_HASH(_node))
        return {};
    return new OgfObject(ogf_hash_get(_node, key), false);
}

// A handle without a node still answers its getters with the defaults, so calls can be chained
// without a null test.
OgfObject::Ptr OgfObject::child(const std::string& path) const
{
    return new OgfObject(locate(_node, path), false);
}

int OgfObject::getInt(ogf_sym_t key, int defaultValue) const
{
    return intOf(ogf_hash_get(_node, key), defaultValue);
}

ogf_sym_t OgfObject::getSymbol(ogf_sym_t key, ogf_sym_t defaultValue) const
{
    return symbolOf(ogf_hash_get(_node, key), defaultValue);
}

bool OgfObject::getBool(ogf_sym_t key, bool defaultValue) const
{
    return boolOf(ogf_hash_get(_node, key), defaultValue);
}

std::string OgfObject::getString(ogf_sym_t key, const std::string& defaultValue) const
{
    return stringOf(ogf_hash_get(_node, key), defaultValue);
}

ogf_list_item_t* OgfObject::getList(ogf_sym_t key) const
{
    return listOf(ogf_hash_get(_node, key));
}

int OgfObject::getInt(const std::string& path, int defaultValue) const
{
    return intOf(locate(_node, path), defaultValue);
}

double OgfObject::getDouble(const std::string& path, double defaultValue) const
{
    return doubleOf(locate(_node, path), defaultValue);
}

double OgfObject::getNumber(const std::string& path, double defaultValue) const
{
    return numberOf(locate(_node, path), defaultValue);
}

ogf_sym_t OgfObject::getSymbol(const std::string& path, ogf_sym_t defaultValue) const
{
    return symbolOf(locate(_node, path), defaultValue);
}

bool OgfObject::getBool(const std::string& path, bool defaultValue) const
{
    return boolOf(locate(_node, path), defaultValue);
}

std::string OgfObject::getString(const std::string& path, const std::string& defaultValue) const
{
    return stringOf(locate(_node, path), defaultValue);
}

ogf_list_item_t* OgfObject::getList(const std::string& path) const
{
    return listOf(locate(_node, path));
}

// Returns the tree's own node without taking a reference, so it must not be unreferenced by the
// caller.
_ogf_t* OgfObject::getStringArray(const std::string& path) const
{
    _ogf_t* node = locate(_node, path);
    return OGF_TYPE(node) == OGF_TYPE_STRING_ARRAY ? node : nullptr;
}

bool OgfObject::set(ogf_sym_t key, const OgfObject& value)
{
    if (!OGF_IS_HASH(_node) || !value._node)
        return false;
    // The container takes over one reference on success, so it gets an extra one and the handle
    // keeps its own. An int node goes from 1 to 2 here; once the temporary handle is gone, the
    // hash alone holds it.
    ogf_ref(value._node);
    if (ogf_hash_set(_node, key, value._node) < 0) {
        // On failure nobody took the extra reference, so it is given back; otherwise the node
        // could not be freed.
        ogf_unref(value._node);
        return false;
    }
    return true;
}

bool OgfObject::set(ogf_sym_t key, int value)
{
    Ptr temporary = new OgfObject(value);
    return set(key, *temporary);
}

bool OgfObject::set(ogf_sym_t key, ogf_sym_t symbol)
{
    Ptr temporary = new OgfObject(symbol);
    return set(key, *temporary);
}

// An empty Any makes a handle without a node, so set returns false and the hash keeps its entry.
bool OgfObject::set(ogf_sym_t key, const Poco::Any& value)
{
    Ptr temporary = new OgfObject(value);
    return set(key, *temporary);
}

bool OgfObject::append(const OgfObject& value)
{
    if (!OGF_IS_LIST(_node) || !value._node)
        return false;
    // Same handover as in set: one reference for the list, given back if the append fails.
    ogf_ref(value._node);
    if (ogf_list_append(_node, value._node) < 0) {
        ogf_unref(value._node);
        return false;
    }
    return true;
}

bool OgfObject::append(int value)
{
    Ptr temporary = new OgfObject(value);
    return append(*temporary);
}

bool OgfObject::append(ogf_sym_t symbol)
{
    Ptr temporary = new OgfObject(symbol);
    return append(*temporary);
}

bool OgfObject::append(const Poco::Any& value)
{
    Ptr temporary = new OgfObject(value);
    return append(*temporary);
}

// The C call reports success as 0, which becomes true here.
bool OgfObject::copyFrom(const OgfObject& other)
{
    if (!OGF_IS_HASH(_node) || !OGF_IS_HASH(other._node))
        return false;
    return ogf_hash_copy(_node, other._node) == 0;
}

// Scalars and arrays are left alone and give false. Borrowed handles on removed children must not
// be used afterwards; owned ones keep their node.
bool OgfObject::clear()
{
    if (OGF_IS_HASH(_node)) {
        ogf_hash_clear(_node);
        return true;
    }
    if (OGF_IS_LIST(_node)) {
        ogf_list_clear(_node);
        return true;
    }
    return false;
}

} // namespace Sorvane::Communication::Persistance
