#include "svcrypto/svcrypto_JSONArrayIterator.h"

#include "svcrypto/svcrypto_JSONNode.h"

namespace svcrypto {

JSONArrayIterator::JSONArrayIterator(JSONMemory* memory, JSONValue* element) noexcept
    : memory_(memory), element_(element)
{
    JSONMemory::ref(memory_);
}

JSONArrayIterator::JSONArrayIterator(const JSONArrayIterator& other) noexcept
    : JSONArrayIterator(other.memory_, other.element_)
{
}

JSONArrayIterator& JSONArrayIterator::operator=(const JSONArrayIterator& other) noexcept
{
    JSONMemory::ref(other.memory_);
    JSONMemory::unref(memory_);
    memory_ = other.memory_;
    element_ = other.element_;
    return *this;
}

JSONArrayIterator::~JSONArrayIterator() { JSONMemory::unref(memory_); }

JSONArrayIterator& JSONArrayIterator::operator++() noexcept
{
    ++element_;
    return *this;
}

JSONNode JSONArrayIterator::operator*() const { return JSONNode(memory_, element_); }

} // namespace svcrypto
