#include "svenvelope/svenvelope_Envelope.h"
#include "svenvelope/svenvelope_SVEWrap.h"

#include "svcrypto/svcrypto_PKey.h"

#include "EnvelopeTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace EnvelopeTest;
using svenvelope::ElementList;

const std::string Secret(32, 's');

svcrypto::AESKey key(std::string_view label = "label")
{
    svcrypto::AESKey out;
    svenvelope::deriveAESKey(out, range(Secret), range(label), range("ctx"));
    return out;
}

} // namespace

TEST(SVEWrap, DerivedKeyIsTheCounterModeDerivation)
{
    svcrypto::MixedBuffer<32> expected;
    expected.resize(32);
    svcrypto::hkdf(range(Secret), range("label"), range("ctx"), expected.span());
    const svcrypto::AESKey derived = key();
    ASSERT_EQ(derived.bytes().size(), 32u);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), derived.bytes().begin()));
}

TEST(SVEWrap, WrappedElementsUnwrapWithTheSameKeyAndAdditionalData)
{
    ElementList elements = notes({"saved", "twice"});
    svcrypto::MixedBuffer<256> blob;
    svenvelope::wrap(key(), NoteWriterFactory(), elements, range("aad"), blob);
    EXPECT_TRUE(elements.empty()) << "the writer took the elements over";

    ElementList read;
    svenvelope::unwrap(key(), NoteReaderFactory(), blob.span(), range("aad"), read);
    EXPECT_EQ(textsOf(read), (std::vector<std::string>{"saved", "twice"}));

    struct Case {
        const char* name;
        svcrypto::AESKey key;
        std::string aad;
    };
    const Case cases[] = {{"other key", key("other"), "aad"}, {"other additional data", key(), "aae"}};
    for (const Case& c : cases) {
        ElementList none;
        EXPECT_EQ(thrown([&] { svenvelope::unwrap(c.key, NoteReaderFactory(), blob.span(), range(c.aad), none); })
                      .rfind("Cannot decrypt: ", 0),
                  0u)
            << c.name;
        EXPECT_TRUE(none.empty());
    }
    ElementList wrongType;
    EXPECT_EQ(thrown([&] {
        svenvelope::unwrap(key(), NoteReaderFactory("otherTyp"), blob.span(), range("aad"), wrongType);
    }),
              "Invalid response");
}

TEST(SVEWrap, FactoryWithoutWriterRaisesInvalidVersion)
{
    ElementList elements = notes({"a"});
    svcrypto::MixedBuffer<256> blob;
    EXPECT_EQ(thrown([&] { svenvelope::wrap(key(), NoteWriterFactory(3), elements, range("aad"), blob); }),
              "Invalid SVE version");
    EXPECT_EQ(elements.size(), 1u);
}

TEST(SVEWrap, CipherDataPastTheEnvelopeCapIsRefusedBeforeDeciphering)
{
    const std::vector<std::uint8_t> huge(svenvelope::Envelope::MaxTextSize + 51, 0);
    ElementList none;
    EXPECT_EQ(thrown([&] { svenvelope::unwrap(key(), NoteReaderFactory(), huge, range("aad"), none); }), "Invalid response");
    const std::vector<std::uint8_t> atCap(svenvelope::Envelope::MaxTextSize + 50, 0);
    EXPECT_EQ(thrown([&] { svenvelope::unwrap(key(), NoteReaderFactory(), atCap, range("aad"), none); }), "Invalid Cipher Data");
}
