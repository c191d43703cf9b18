#include "svcrypto/svcrypto_JSONMemory.h"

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

} // namespace svcrypto
