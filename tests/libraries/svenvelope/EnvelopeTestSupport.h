#pragma once

// What the envelope libraries' tests share: the message of a library exception, byte views of texts, and a small
// element kind ("note") with its version-1 writer, reader and factories, for the layers below the status envelope.

#include "svenvelope/svenvelope_EnvelopeReader_v1.h"
#include "svenvelope/svenvelope_EnvelopeWriter_v1.h"
#include "svenvelope/svenvelope_IEnvelopeReaderFactory.h"
#include "svenvelope/svenvelope_IEnvelopeWriterFactory.h"
#include "svenvelope/svenvelope_SVEException.h"

#include "svcore/svcore_Exception.h"
#include "svcore/svcore_StringRef.h"
#include "svcrypto/svcrypto_MixedBuffer.h"
#include "svcrypto/svcrypto_TimeDriver.h"

#include "LibraryErrors.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace EnvelopeTest {

using SorvaneTest::messageOf;

// The message of the library exception `run` throws, "" when it throws none.
inline std::string thrown(const std::function<void()>& run)
{
    return SorvaneTest::thrownMessage<svcore::Exception>(run);
}

// Runs the body within one second of the crypto libraries' clock, again when the second turned meanwhile; the body
// gets that second. An attempt's failures are held back and count only when its second held still: what the body
// reads from the clock is then the second it was given.
inline void atOneSecond(const std::function<void(std::int64_t)>& body)
{
    for (int attempt = 0; attempt < 10; ++attempt) {
        ::testing::TestPartResultArray results;
        const std::int64_t second = svcrypto::TimeDriver::instance().now();
        {
            const ::testing::ScopedFakeTestPartResultReporter holdBack(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
            body(second);
        }
        if (svcrypto::TimeDriver::instance().now() != second)
            continue;
        for (int i = 0; i < results.size(); ++i) {
            const ::testing::TestPartResult& result = results.GetTestPartResult(i);
            if (result.failed())
                ADD_FAILURE_AT(result.file_name() ? result.file_name() : "(unknown)", result.line_number())
                    << result.message();
        }
        return;
    }
    FAIL() << "the clock never held still for a second";
}

inline const std::uint8_t* bytes(std::string_view text) { return reinterpret_cast<const std::uint8_t*>(text.data()); }
inline std::span<const std::uint8_t> range(std::string_view text) { return {bytes(text), text.size()}; }

template <std::size_t N>
std::string textOf(const svcrypto::MixedBuffer<N>& buffer)
{
    return std::string(reinterpret_cast<const char*>(buffer.data()), buffer.size());
}

// An element with one text member; write fails on demand.
class Note final : public svenvelope::EnvelopeElement {
public:
    explicit Note(std::string text = {}, bool failing = false) : text(std::move(text)), failing(failing) {}

    void write(svcrypto::JSONNode& object) const override
    {
        if (failing)
            SVCORE_THROW(svenvelope::SVEException, "note cannot be written");
        object.setString("note", 4, text.data(), text.size());
    }
    void read(const svcrypto::JSONNode& object) override
    {
        const svcore::Variant value = object.getValue("note", 4);
        if (value.kind() != svcore::Variant::Kind::StringRef)
            SVCORE_THROW(svenvelope::SVEException, "note missing");
        text = value.getStringRef() ? std::string(value.getStringRef()->view()) : std::string();
    }

    std::string text;
    bool failing;
};

class NoteWriter final : public svenvelope::v1::EnvelopeWriter_v1 {
public:
    explicit NoteWriter(svenvelope::ElementList elements) : elements_(std::move(elements)) {}

private:
    void writeHeader(svcrypto::JSONNode& root) override { root.setString("header", 6, "h"); }
    void writeBody(svcrypto::JSONNode& array) override
    {
        for (const auto& element : elements_) {
            svcrypto::JSONNode object = array.newObject();
            element->write(object);
            array.append(object);
        }
    }

    svenvelope::ElementList elements_;
};

class NoteReader final : public svenvelope::v1::EnvelopeReader_v1 {
    void readHeader(svcrypto::JSONNode&, svenvelope::ElementList&) override {}
    void readBody(svcrypto::JSONNode& body, svenvelope::ElementList& elements) override
    {
        for (auto entry = body.begin(), end = body.end(); !(entry == end); ++entry) {
            auto note = svenvelope::Ref<Note>::make();
            note->read(*entry);
            elements.emplace_back(std::move(note));
        }
    }
};

inline constexpr const char* NoteType = "noteType";

class NoteWriterFactory final : public svenvelope::IEnvelopeWriterFactory {
public:
    explicit NoteWriterFactory(std::uint32_t version = 1, std::string type = NoteType, std::uint32_t writes = 1)
        : version_(version), type_(std::move(type)), writes_(writes)
    {
    }
    std::uint32_t version() const override { return version_; }
    std::string envelopeType() const override { return type_; }
    std::unique_ptr<svenvelope::IEnvelopeWriter> createWriter(std::uint32_t version,
                                                              svenvelope::ElementList& elements) const override
    {
        if (version != writes_)
            return nullptr;
        return std::make_unique<NoteWriter>(std::move(elements));
    }

private:
    std::uint32_t version_;
    std::string type_;
    std::uint32_t writes_;
};

class NoteReaderFactory final : public svenvelope::IEnvelopeReaderFactory {
public:
    explicit NoteReaderFactory(std::string type = NoteType, std::uint32_t reads = 1) : type_(std::move(type)), reads_(reads) {}
    std::string envelopeType() const override { return type_; }
    std::unique_ptr<svenvelope::IEnvelopeReader> createReader(std::uint32_t version) const override
    {
        if (version != reads_)
            return nullptr;
        return std::make_unique<NoteReader>();
    }

private:
    std::string type_;
    std::uint32_t reads_;
};

inline svenvelope::ElementList notes(std::initializer_list<std::string> texts)
{
    svenvelope::ElementList list;
    for (const std::string& text : texts)
        list.emplace_back(svenvelope::Ref<Note>::make(text));
    return list;
}

inline std::vector<std::string> textsOf(const svenvelope::ElementList& list)
{
    std::vector<std::string> texts;
    for (const auto& element : list)
        texts.push_back(dynamic_cast<const Note&>(*element).text);
    return texts;
}

} // namespace EnvelopeTest
