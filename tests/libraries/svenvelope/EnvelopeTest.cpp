#include "svenvelope/svenvelope_Envelope.h"
#include "svenvelope/svenvelope_SVEnvelopeException.h"
#include "svenvelope/svenvelope_WireConstants.h"

#include "svcrypto/svcrypto_JSONException.h"

#include "EnvelopeTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace EnvelopeTest;
using svenvelope::Envelope;
using svenvelope::ElementList;

std::string versionName() { return svenvelope::wire::EnvelopeVersion.reveal().str(); }
std::string typeName() { return svenvelope::wire::EnvelopeType.reveal().str(); }
std::string elementsName() { return svenvelope::wire::EnvelopeElements.reveal().str(); }

std::string envelopeText(const std::string& version, const std::string& type, const std::string& rest = "")
{
    return "{\"" + versionName() + "\":" + version + ",\"" + typeName() + "\":" + type + rest + "}";
}

void parse(Envelope& envelope, const std::string& text) { envelope.parse(bytes(text), text.size()); }

std::string written(const svenvelope::IEnvelopeWriterFactory& factory, ElementList elements)
{
    std::string text;
    svenvelope::writeEnvelopeText(factory, elements, text);
    return text;
}

} // namespace

TEST(Envelope, CreatedAndFinishedHoldsExactlyVersionThenType)
{
    Envelope envelope;
    envelope.create(1, "T", 1);
    std::string text;
    envelope.finish(text);
    EXPECT_EQ(text, "{\"" + versionName() + "\":1,\"" + typeName() + "\":\"T\"}");
    EXPECT_FALSE(envelope.hasDocument());
    EXPECT_EQ(envelope.version(), 0);
    EXPECT_EQ(envelope.type(), "");
}

TEST(Envelope, WrittenTextParsesBackToVersionAndType)
{
    Envelope envelope;
    envelope.create(7, "statusT", 7);
    std::string text;
    envelope.finish(text);
    parse(envelope, text);
    EXPECT_EQ(envelope.version(), 7);
    EXPECT_EQ(envelope.type(), "statusT");
}

TEST(Envelope, VersionAndTypeMembersAreChecked)
{
    struct Case {
        const char* name;
        std::string text;
        std::string error;
        std::int32_t version;
    };
    const Case cases[] = {
        {"minus one", envelopeText("-1", "\"T\""), "", -1},
        {"above 32 bits keeps the low bits", envelopeText("4294967297", "\"T\""), "", 1},
        {"unsigned above the signed range", envelopeText("3000000000", "\"T\""), "Invalid response", 0},
        {"version as a string", envelopeText("\"1\"", "\"T\""), "Invalid response", 0},
        {"version as a double", envelopeText("1.0", "\"T\""), "Invalid response", 0},
        {"type as a number", envelopeText("1", "5"), "Invalid response", 0},
        {"no version", "{\"" + typeName() + "\":\"T\"}", "Invalid response", 0},
        {"no type", "{\"" + versionName() + "\":1}", "Invalid response", 0},
        {"not JSON", "{\"" + versionName() + "\":", "Invalid JSON document", 0},
        {"array root", "[1]", "JSON node is not an object", 0},
    };
    for (const Case& c : cases) {
        Envelope envelope;
        EXPECT_EQ(thrown([&] { parse(envelope, c.text); }), c.error) << c.name;
        if (c.error.empty()) {
            EXPECT_EQ(envelope.version(), c.version) << c.name;
        }
    }
}

TEST(Envelope, EmptyTypeAndByteOrderMarkAreTaken)
{
    Envelope envelope;
    parse(envelope, "\xEF\xBB\xBF" + envelopeText("2", "\"\""));
    EXPECT_EQ(envelope.version(), 2);
    EXPECT_EQ(envelope.type(), "");
}

TEST(Envelope, TextOverTheCapIsRefusedBeforeParsing)
{
    std::string text = envelopeText("1", "\"T\"");
    text.append(Envelope::MaxTextSize + 1 - text.size(), ' ');
    Envelope envelope;
    EXPECT_EQ(thrown([&] { parse(envelope, text); }), "Invalid response");
    text.pop_back();
    EXPECT_EQ(thrown([&] { parse(envelope, text); }), "");
}

TEST(EnvelopeText, ElementsRoundTripThroughTheFactories)
{
    const std::string text = written(NoteWriterFactory(), notes({"a", "b"}));
    EXPECT_EQ(text, envelopeText("1", "\"noteType\"", ",\"header\":\"h\",\"" + elementsName()
                                                          + "\":[{\"note\":\"a\"},{\"note\":\"b\"}]"));
    ElementList read = notes({"kept"});
    svenvelope::readEnvelopeText(NoteReaderFactory(), bytes(text), text.size(), read);
    EXPECT_EQ(textsOf(read), (std::vector<std::string>{"kept", "a", "b"}));
}

TEST(EnvelopeText, FactoryWithoutWriterForItsVersionKeepsTheElements)
{
    ElementList elements = notes({"a"});
    std::string text = "old";
    EXPECT_EQ(thrown([&] { svenvelope::writeEnvelopeText(NoteWriterFactory(2), elements, text); }), "Invalid SVE version");
    EXPECT_EQ(elements.size(), 1u);
}

// A failing element fails the whole envelope: nothing is sent with elements missing.
TEST(EnvelopeText, ElementThatFailsToWriteFailsTheEnvelope)
{
    ElementList elements = notes({"a"});
    elements.emplace_back(svenvelope::Ref<Note>::make("b", true));
    std::string text = "old";
    EXPECT_EQ(thrown([&] { svenvelope::writeEnvelopeText(NoteWriterFactory(), elements, text); }),
              "note cannot be written");
    EXPECT_EQ(text, "");
}

TEST(EnvelopeText, ReaderChecksTypeAndVersionBeforeReading)
{
    const std::string text = written(NoteWriterFactory(), notes({"a"}));
    struct Case {
        const char* name;
        NoteReaderFactory factory;
    };
    const Case cases[] = {
        {"other type", NoteReaderFactory("noteTypf")},
        {"shorter type", NoteReaderFactory("note")},
        {"no reader for version 1", NoteReaderFactory(NoteType, 2)},
    };
    for (const Case& c : cases) {
        ElementList read;
        EXPECT_EQ(thrown([&] { svenvelope::readEnvelopeText(c.factory, bytes(text), text.size(), read); }),
                  "Invalid response")
            << c.name;
        EXPECT_TRUE(read.empty()) << c.name;
    }
}

TEST(EnvelopeText, EntryThatFailsToReadLeavesTheListAsItWas)
{
    const std::string text = envelopeText("1", "\"noteType\"", ",\"" + elementsName() + "\":[{\"note\":\"a\"},{}]");
    ElementList read = notes({"kept"});
    EXPECT_EQ(thrown([&] { svenvelope::readEnvelopeText(NoteReaderFactory(), bytes(text), text.size(), read); }),
              "note missing");
    EXPECT_EQ(textsOf(read), std::vector<std::string>{"kept"});
}

TEST(EnvelopeText, MissingElementListIsAFailedRead)
{
    const std::string text = envelopeText("1", "\"noteType\"");
    ElementList read;
    EXPECT_EQ(thrown([&] { svenvelope::readEnvelopeText(NoteReaderFactory(), bytes(text), text.size(), read); }),
              "JSON node is not an array");
}
