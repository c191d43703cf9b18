#pragma once
// The memory record shared by a JSON document and all its nodes and iterators: a count, then the pool
// from which the helpers allocate every string, member table and element table they add.
// Only the count is atomic; a document with its nodes belongs to one thread at a time.

#include "svcore/svcore_RefCounted.h"
#include "svcrypto/svcrypto_WipingAllocator.h"

#include <rapidjson/allocators.h>
#include <rapidjson/document.h>
#include <rapidjson/encodings.h>

namespace svcrypto {

using JSONPool = rapidjson::MemoryPoolAllocator<WipingAllocator>;
using JSONValue = rapidjson::GenericValue<rapidjson::UTF8<>, JSONPool>;
using JSONRapidDocument = rapidjson::GenericDocument<rapidjson::UTF8<>, JSONPool, WipingAllocator>;

struct JSONMemory : svcore::RefCounted {
    // RapidJSON's 64 KiB default would have every document wipe 64 KiB when it goes, however little it held; a
    // value larger than a chunk gets a chunk of its own size.
    static constexpr std::size_t ChunkCapacity = 1024;

    JSONPool pool{ChunkCapacity};

    // A new record holding its first reference.
    static JSONMemory* create();
    static void ref(JSONMemory* memory) noexcept;
    // Drops one reference; the last one frees the pool and its chunks, wiped.
    static void unref(JSONMemory* memory) noexcept;
};

// Zeroes the value's own bytes, leaving null. RapidJSON keeps short strings (and numbers) inside the value rather
// than in the pool, and a move only retags its source as null, so a value is wiped where it is moved from or its
// storage given up. Pool memory it still reaches stays with the pool, which wipes it when freed.
void wipeValue(JSONValue& value) noexcept;

} // namespace svcrypto
