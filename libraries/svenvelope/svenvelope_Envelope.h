#pragma once
// One envelope: a JSON document whose root object holds a version, a type text and the list of elements, and the
// two procedures that write an element list into envelope text with a writer factory and read it back with a
// reader factory. The text is the plaintext of an exchange: the document's memory is wiped when freed, and callers
// wipe the texts. One thread at a time.

#include "svenvelope/svenvelope_EnvelopeElement.h"
#include "svenvelope/svenvelope_IEnvelopeReaderFactory.h"
#include "svenvelope/svenvelope_IEnvelopeWriterFactory.h"

#include "svcrypto/svcrypto_JSONDocument.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace svenvelope {

class Envelope {
public:
    // The largest envelope text parse takes in: everything in it comes from a peer.
    static constexpr std::size_t MaxTextSize = std::size_t(1) << 20;

    Envelope() = default;
    ~Envelope();
    Envelope(const Envelope&) = delete;
    Envelope& operator=(const Envelope&) = delete;

    // A new document whose root object holds the version and the type member.
    void create(std::uint32_t version, const char* type, std::size_t len);
    // The root object; valid only while there is a document.
    svcrypto::JSONNode root();
    svcrypto::JSONNode root() const;
    // The compact text of the document into out, then back to empty. The caller wipes out when done.
    void finish(std::string& out);
    // Parses the text and takes in its version and type. SVEnvelopeException "Invalid response" for a text over
    // MaxTextSize, a version that is no signed 64-bit integer, a type that is no string; JSONException "Invalid
    // JSON document", "JSON node is not an object". After a failure version and type are as they were.
    void parse(const std::uint8_t* bytes, std::size_t len);
    void clear() noexcept;

    std::int32_t version() const noexcept { return version_; }
    const std::string& type() const noexcept { return type_; }
    bool hasDocument() const noexcept { return document_ != nullptr; }

private:
    std::int32_t version_ = 0;
    std::string type_;
    std::unique_ptr<svcrypto::JSONDocument> document_;
};

// The envelope text of the factory's version and type with the factory's writer into out (its old text wiped).
// SVEnvelopeException "Invalid SVE version" when the factory has no writer for its own version (the elements then
// stay with the caller); a writer's failure is raised as it came, and out is left empty.
void writeEnvelopeText(const IEnvelopeWriterFactory& factory, ElementList& elements, std::string& out);

// Appends the elements of an envelope text read with the factory's reader. SVEnvelopeException "Invalid response"
// when the type differs from the factory's or no reader exists for the received version; a reader's failure is
// raised as it came. On any failure the list is as it was.
void readEnvelopeText(const IEnvelopeReaderFactory& factory, const std::uint8_t* text, std::size_t len,
                      ElementList& elements);

} // namespace svenvelope
