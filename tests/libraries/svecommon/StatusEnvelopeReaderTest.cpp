#include "svecommon/status/v1/svecommon_StatusEnvelopeReaderFactory_v1.h"
#include "svecommon/status/v1/svecommon_StatusEnvelopeReader_v1.h"
#include "svecommon/status/v1/svecommon_StatusEnvelopeWriterFactory_v1.h"

#include "svenvelope/svenvelope_Envelope.h"
#include "svenvelope/svenvelope_WireConstants.h"

#include "StatusTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace StatusTest;
using EnvelopeTest::thrown;
using svenvelope::ElementList;
namespace wire = svenvelope::wire;

const svecommon::v1::StatusEnvelopeWriterFactory_v1 writer;
const svecommon::v1::StatusEnvelopeReaderFactory_v1 reader;

std::string envelopeOf(const std::string& entries)
{
    return "{\"" + wire::EnvelopeVersion.reveal().str() + "\":1,\"" + wire::EnvelopeType.reveal().str() + "\":\""
           + wire::StatusEnvelopeType.reveal().str() + "\",\"" + wire::EnvelopeElements.reveal().str() + "\":["
           + entries + "]}";
}

// A body with its format member replaced by the JSON text given (or removed, for "").
std::string withFormat(const std::string& body, const std::string& format)
{
    const std::string member = "\"" + wire::ElementFormat.reveal().str() + "\":1,";
    std::string text = body;
    const auto at = text.find(member);
    text.replace(at, member.size(), format.empty() ? "" : "\"" + wire::ElementFormat.reveal().str() + "\":" + format + ",");
    return text;
}

ElementList read(const std::string& text, std::string* error = nullptr)
{
    ElementList elements;
    const std::string failure = thrown([&] {
        svenvelope::readEnvelopeText(reader, EnvelopeTest::bytes(text), text.size(), elements);
    });
    if (error)
        *error = failure;
    else
        EXPECT_EQ(failure, "");
    return elements;
}

std::vector<std::uint32_t> kindsOf(const ElementList& elements)
{
    std::vector<std::uint32_t> kinds;
    for (const auto& element : elements)
        kinds.push_back(dynamic_cast<const Element&>(*element).kind());
    return kinds;
}

} // namespace

TEST(StatusEnvelopeFactories, VersionOneOfOneEightCharacterType)
{
    EXPECT_EQ(writer.version(), 1u);
    EXPECT_EQ(writer.envelopeType().size(), 8u);
    EXPECT_EQ(writer.envelopeType(), reader.envelopeType());
    EXPECT_EQ(reader.createReader(2), nullptr);
    EXPECT_NE(reader.createReader(1), nullptr);

    ElementList elements;
    elements.emplace_back(ElementRef::make());
    EXPECT_EQ(writer.createWriter(2, elements), nullptr);
    EXPECT_EQ(elements.size(), 1u) << "the list stays with the caller";
    EXPECT_NE(writer.createWriter(1, elements), nullptr);
    EXPECT_TRUE(elements.empty()) << "the writer took the list over";
}

TEST(StatusEnvelope, ElementsOfEveryKindRoundTripInOrder)
{
    const KeyPair key;
    ElementList elements;
    elements.emplace_back(ElementRef::make());
    for (std::uint32_t kind = Element::Fetching; kind <= Element::InternalTarget; ++kind)
        elements.emplace_back(finalised(kind, key));
    std::vector<std::string> bodies;
    for (const auto& element : elements)
        bodies.push_back(bodyOf(dynamic_cast<const Element&>(*element)));

    std::string text;
    svenvelope::writeEnvelopeText(writer, elements, text);
    const ElementList back = read(text);
    EXPECT_EQ(kindsOf(back), (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5, 6}));
    for (std::size_t i = 0; i < back.size(); ++i)
        EXPECT_EQ(bodyOf(dynamic_cast<const Element&>(*back[i])), bodies[i]) << i;
}

TEST(StatusEnvelope, EntriesOfAnotherFormatArePassedOver)
{
    const std::string body = bodyOf(Element());
    struct Case {
        const char* name;
        std::string entry;
    };
    const Case cases[] = {
        {"format 2", withFormat(body, "2")},
        {"format as a text", withFormat(body, "\"1\"")},
        {"format as a double", withFormat(body, "1.0")},
        {"no format", withFormat(body, "")},
        {"no object", "[1]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(read(envelopeOf(c.entry + "," + body)).size(), 1u) << c.name;
}

// An entry of format 1 that cannot be read fails the envelope: a bad identifier is a failed read, never the end of
// the process, and the list keeps none of the entries before it.
TEST(StatusEnvelope, UnreadableEntryFailsTheWholeEnvelope)
{
    const std::string body = bodyOf(Element());
    const std::string zero = "00000000-0000-0000-0000-000000000000";
    std::string badIdentifier = body;
    badIdentifier.replace(badIdentifier.find(zero), zero.size(), zero.substr(1));
    std::string badKind = body;
    badKind.replace(badKind.find("\"idle\""), 6, "7");

    for (const auto& [entry, message] : {std::pair{badIdentifier, "Invalid UUID"},
                                         std::pair{badKind, "Missing or invalid value in envelope JSON"}}) {
        std::string error;
        const ElementList elements = read(envelopeOf(body + "," + entry), &error);
        EXPECT_EQ(error, message);
        EXPECT_TRUE(elements.empty());
    }
}

TEST(StatusEnvelope, ElementThatCannotBeWrittenFailsTheWholeEnvelope)
{
    ElementList elements;
    elements.emplace_back(ElementRef::make());
    auto stranger = ElementRef::make();
    stranger->setKind(Element::UnknownKind);
    elements.emplace_back(stranger);
    std::string text;
    EXPECT_EQ(thrown([&] { svenvelope::writeEnvelopeText(writer, elements, text); }),
              "Missing or invalid value in envelope JSON");
    EXPECT_EQ(text, "");
}

TEST(StatusEnvelope, TooManyEntriesAreRefused)
{
    std::string entries = "1";
    for (std::size_t i = 1; i < svecommon::v1::StatusEnvelopeReader_v1::MaxEntries; ++i)
        entries += ",1";
    EXPECT_EQ(read(envelopeOf(entries)).size(), 0u);
    std::string error;
    read(envelopeOf(entries + ",1"), &error);
    EXPECT_EQ(error, "Invalid response");
}
