#pragma once
// A handle on one JSON value: either a value inside a document, or a value the node owns in its own
// slot (from newArray, newObject or takeMember) until append or addMember moves it into a document.
// A node keeps the memory record alive; one that reaches parsed values must not outlive their
// document. Copying a node that owns its value copies the value. Names given as a pointer and a
// length; a null name is the empty name. Errors are JSONException; nothing changes when one is raised.

#include "svcrypto/svcrypto_JSONArrayIterator.h"
#include "svcrypto/svcrypto_JSONMemory.h"

#include "svcore/svcore_Variant.h"

#include <cstddef>
#include <cstdint>

namespace svcore {
class StringRef;
}

namespace svcrypto {

class JSONNode {
public:
    JSONNode(const JSONNode& other);
    JSONNode(JSONNode&& other) noexcept;
    JSONNode& operator=(const JSONNode& other);
    JSONNode& operator=(JSONNode&& other) noexcept;
    ~JSONNode();

    bool isObject() const noexcept;

    // The value of the first member of that name, moved out (the member stays, holding null); a
    // node holding null when there is none.
    JSONNode takeMember(const char* name, std::size_t len);
    // The first member of that name as a Variant; Empty when there is none.
    svcore::Variant getValue(const char* name, std::size_t len) const;

    JSONArrayIterator begin() const;
    JSONArrayIterator end() const;

    // New values on the same memory record, owned by the returned node.
    JSONNode newArray() const;
    JSONNode newObject() const;

    // Moves node's value to the end of this array; node then holds null.
    void append(JSONNode& node);
    // Appends a member (without looking for one of that name) with node's value moved in.
    void addMember(const char* name, std::size_t len, JSONNode& node);

    // Setters replace the value of the first member of that name, or append a new member.
    // "invalid JSON value" for a Variant kind without a JSON form.
    void setValue(const char* name, std::size_t len, const svcore::Variant& value);
    void setInt32(const char* name, std::size_t len, std::int32_t value);
    void setInt64(const char* name, std::size_t len, std::int64_t value);
    void setUInt32(const char* name, std::size_t len, std::uint32_t value);
    void setUInt64(const char* name, std::size_t len, std::uint64_t value);
    void setString(const char* name, std::size_t len, const char* text);
    void setString(const char* name, std::size_t len, const svcore::StringRef* text);
    void setString(const char* name, std::size_t len, const char* text, std::size_t textLen);

    // The value in use; for the helpers of this library.
    JSONValue& value() noexcept { return *value_; }
    const JSONValue& value() const noexcept { return *value_; }

private:
    friend class JSONDocument;
    friend class JSONArrayIterator;
    // A node on a value it does not own.
    JSONNode(JSONMemory* memory, JSONValue* value) noexcept;
    // A node owning value (moved into its slot).
    JSONNode(JSONMemory* memory, JSONValue&& value) noexcept;

    bool owns() const noexcept { return value_ == &slot_; }
    JSONValue& object(); // throws unless the value is an object
    const JSONValue& object() const;
    JSONValue& array() const; // throws unless the value is an array
    void setMember(const char* name, std::size_t len, JSONValue&& value);

    JSONMemory* memory_;
    JSONValue slot_;
    JSONValue* value_;
};

} // namespace svcrypto
