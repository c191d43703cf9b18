#include "svenvelope/svenvelope_Envelope.h"

#include "svenvelope/svenvelope_SVEnvelopeException.h"
#include "svenvelope/svenvelope_WireConstants.h"
#include "svenvelope/svenvelope_WireMembers.h"

#include "svcore/svcore_Variant.h"
#include "svcrypto/svcrypto_Ops.h"

namespace svenvelope {

Envelope::~Envelope() = default;

void Envelope::create(std::uint32_t version, const char* type, std::size_t len)
{
    auto document = svcrypto::JSONDocument::create(svcrypto::JSONDocument::kindObject);
    svcrypto::JSONNode root = document->root();
    const std::string_view typeText(type ? type : "", type ? len : 0);
    setUInt32(root, wire::EnvelopeVersion, version);
    setString(root, wire::EnvelopeType, typeText);
    type_.assign(typeText);
    version_ = static_cast<std::int32_t>(version);
    document_ = std::move(document);
}

svcrypto::JSONNode Envelope::root() { return document_->root(); }

svcrypto::JSONNode Envelope::root() const { return static_cast<const svcrypto::JSONDocument&>(*document_).root(); }

void Envelope::finish(std::string& out)
{
    try {
        document_->write(out);
    } catch (...) {
        clear();
        throw;
    }
    clear();
}

void Envelope::parse(const std::uint8_t* bytes, std::size_t len)
{
    document_ = svcrypto::JSONDocument::create(svcrypto::JSONDocument::kindNull);
    if (len > MaxTextSize)
        SVCORE_THROW(SVEnvelopeException, "Invalid response");
    document_->parse(bytes, len);
    const svcrypto::JSONNode node = document_->root();
    const svcore::Variant version = getMember(node, wire::EnvelopeVersion);
    if (version.kind() != svcore::Variant::Kind::Int64)
        SVCORE_THROW(SVEnvelopeException, "Invalid response");
    const svcore::Variant type = getMember(node, wire::EnvelopeType);
    const auto text = stringView(type);
    if (!text)
        SVCORE_THROW(SVEnvelopeException, "Invalid response");
    type_.assign(*text);
    version_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(version.getInt64()));
}

void Envelope::clear() noexcept
{
    document_.reset();
    version_ = 0;
    type_.clear();
}

void writeEnvelopeText(const IEnvelopeWriterFactory& factory, ElementList& elements, std::string& out)
{
    const std::uint32_t version = factory.version();
    const std::string type = factory.envelopeType();
    Envelope envelope;
    envelope.create(version, type.data(), type.size());
    std::unique_ptr<IEnvelopeWriter> writer = factory.createWriter(version, elements);
    if (!writer)
        SVCORE_THROW(SVEnvelopeException, "Invalid SVE version");
    std::exception_ptr failure;
    {
        svcrypto::JSONNode root = envelope.root();
        failure = writer->write(root);
    }
    if (failure) {
        svcrypto::wipeString(out);
        std::rethrow_exception(failure);
    }
    envelope.finish(out);
}

void readEnvelopeText(const IEnvelopeReaderFactory& factory, const std::uint8_t* text, std::size_t len,
                      ElementList& elements)
{
    Envelope envelope;
    envelope.parse(text, len);
    const std::string type = factory.envelopeType();
    if (type.size() != envelope.type().size() || svcrypto::compareBytes(type.data(), envelope.type().data(), type.size()) != 0)
        SVCORE_THROW(SVEnvelopeException, "Invalid response");
    std::unique_ptr<IEnvelopeReader> reader = factory.createReader(static_cast<std::uint32_t>(envelope.version()));
    if (!reader)
        SVCORE_THROW(SVEnvelopeException, "Invalid response");
    std::exception_ptr failure;
    {
        svcrypto::JSONNode root = envelope.root();
        failure = reader->read(root, elements);
    }
    if (failure)
        std::rethrow_exception(failure);
    envelope.clear();
}

} // namespace svenvelope
