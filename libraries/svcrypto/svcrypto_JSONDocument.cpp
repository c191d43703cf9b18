#include "svcrypto/svcrypto_JSONDocument.h"

#include "svcrypto/svcrypto_JSONException.h"
#include "svcrypto/svcrypto_Ops.h"

#include <rapidjson/memorystream.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace svcrypto {

namespace {

// Iterative parsing gives the same results as the recursive parser, but a deeply nested document from
// the service cannot exhaust the stack.
constexpr unsigned parseFlags = rapidjson::kParseIterativeFlag;

using Buffer = rapidjson::GenericStringBuffer<rapidjson::UTF8<>, WipingAllocator>;
using Writer = rapidjson::Writer<Buffer, rapidjson::UTF8<>, rapidjson::UTF8<>, WipingAllocator>;

rapidjson::Type rootType(int kind) noexcept
{
    switch (kind) {
    case JSONDocument::kindObject: return rapidjson::kObjectType;
    case JSONDocument::kindArray: return rapidjson::kArrayType;
    default: return rapidjson::kNullType;
    }
}

} // namespace

JSONDocument::JSONDocument(int kind) : memory_(JSONMemory::create()), document_(rootType(kind), &pool_) {}

std::unique_ptr<JSONDocument> JSONDocument::create(int kind) { return std::make_unique<JSONDocument>(kind); }

JSONDocument::~JSONDocument()
{
    wipeValue(document_);
    JSONMemory::unref(memory_);
}

void JSONDocument::parse(const std::uint8_t* bytes, std::size_t len)
{
    if (!bytes)
        len = 0;
    std::size_t at = 0;
    static const std::uint8_t bom[3] = {0xEF, 0xBB, 0xBF};
    for (std::uint8_t mark : bom) {
        if (at < len && bytes[at] == mark)
            ++at;
        else
            break;
    }
    // Parse beside the root, into the same pool, so that a failure leaves the root untouched.
    JSONRapidDocument parsed(&document_.GetAllocator());
    rapidjson::MemoryStream stream(reinterpret_cast<const char*>(bytes) + at, len - at);
    parsed.ParseStream<parseFlags, rapidjson::UTF8<>>(stream);
    if (parsed.HasParseError())
        SVCORE_THROW(JSONException, "Invalid JSON document");
    static_cast<JSONValue&>(document_) = static_cast<JSONValue&>(parsed);
    wipeValue(parsed);
}

void JSONDocument::write(std::string& out) const
{
    Buffer buffer;
    Writer writer(buffer);
    if (!document_.Accept(writer))
        SVCORE_THROW(JSONException, "Cannot write JSON document");
    wipeString(out);
    out.assign(buffer.GetString(), buffer.GetSize());
}

JSONNode JSONDocument::root() { return JSONNode(memory_, static_cast<JSONValue*>(&document_)); }

JSONNode JSONDocument::root() const
{
    return JSONNode(memory_, static_cast<JSONValue*>(const_cast<JSONRapidDocument*>(&document_)));
}

} // namespace svcrypto
