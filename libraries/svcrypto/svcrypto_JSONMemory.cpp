#include "svcrypto/svcrypto_JSONMemory.h"

#include "svcrypto/svcrypto_Ops.h"

namespace svcrypto {

JSONMemory* JSONMemory::create()
{
    auto* memory = new JSONMemory();
    memory->addRef();
    return memory;
}

void JSONMemory::ref(JSONMemory* memory) noexcept
{
    if (memory)
        memory->addRef();
}

void JSONMemory::unref(JSONMemory* memory) noexcept
{
    if (memory && memory->release())
        delete memory;
}

void wipeValue(JSONValue& value) noexcept
{
    // All-zero bytes are RapidJSON's null, so the value stays valid for its destructor.
    static_assert(rapidjson::kNullType == 0);
    value.SetNull();
    secureZero(static_cast<void*>(&value), sizeof value);
}

} // namespace svcrypto
