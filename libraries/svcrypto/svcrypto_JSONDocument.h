#pragma once
// A JSON document: the memory record shared with its nodes, and the RapidJSON document whose own pool
// (pool_) holds the root and everything parsing produces. Neither copied nor moved, since nodes point at its
// root. All memory it gives up is wiped. One thread at a time.

#include "svcrypto/svcrypto_JSONMemory.h"
#include "svcrypto/svcrypto_JSONNode.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace svcrypto {

class JSONDocument {
public:
    // Root kinds of create.
    static constexpr int kindNull = 0;
    static constexpr int kindObject = 1;
    static constexpr int kindArray = 2;

    // Root: an empty object (kindObject), an empty array (kindArray), or null (any other kind).
    explicit JSONDocument(int kind);
    static std::unique_ptr<JSONDocument> create(int kind);
    ~JSONDocument();

    JSONDocument(const JSONDocument&) = delete;
    JSONDocument& operator=(const JSONDocument&) = delete;

    // Strict JSON after an optional byte-order mark; one value, then only whitespace up to the end or
    // a NUL. "Invalid JSON document" on failure, with the root as it was.
    void parse(const std::uint8_t* bytes, std::size_t len);
    // Replaces out with the compact text. "Cannot write JSON document" (out unchanged) when a value has
    // no JSON form. The old text of out is wiped first; the caller wipes the new one when it is secret.
    void write(std::string& out) const;

    JSONNode root();
    JSONNode root() const;

private:
    JSONMemory* memory_;
    JSONPool pool_{JSONMemory::ChunkCapacity};
    JSONRapidDocument document_;
};

} // namespace svcrypto
