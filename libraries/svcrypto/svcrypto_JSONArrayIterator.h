#pragma once
// Iterator over the elements of a JSON array. A light handle: it keeps the memory record alive, but
// must not outlive the document whose values it reaches.

#include "svcrypto/svcrypto_JSONMemory.h"

namespace svcrypto {

class JSONNode;

class JSONArrayIterator {
public:
    JSONArrayIterator(const JSONArrayIterator& other) noexcept;
    JSONArrayIterator& operator=(const JSONArrayIterator& other) noexcept;
    ~JSONArrayIterator();

    JSONArrayIterator& operator++() noexcept;
    // A node on the current element (not owning it).
    JSONNode operator*() const;

    friend bool operator==(const JSONArrayIterator& a, const JSONArrayIterator& b) noexcept
    {
        return a.memory_ == b.memory_ && a.element_ == b.element_;
    }

private:
    friend class JSONNode;
    JSONArrayIterator(JSONMemory* memory, JSONValue* element) noexcept;

    JSONMemory* memory_;
    JSONValue* element_;
};

} // namespace svcrypto
