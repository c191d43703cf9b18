/*
 * Creates a library processor, routes its surface actions to the derived class and fills in text
 * replies. An action arrives in the static primitiveCallback, which finds the object through the
 * context pointer and calls onPrimitive. For a text request, that method can use answer to write
 * the reply into the same record, which the library handed in.
 */
#include "hardware/EuProcessor.h"

#include "hardware/EuControl.h"

#include "base/Logger.h"

#include <cstring>
#include <exception>

namespace Sorvane::Communication::Hardware::EuCon {

namespace {

// Copies at most `characters` UTF-8 characters of text into a buffer of `size` bytes, never cutting a character.
void copyCut(char* out, std::size_t size, const std::string& text, std::size_t characters)
{
    std::size_t end = 0;
    std::size_t count = 0;
    while (end < text.size() && count < characters) {
        // Finds the end of the next character: bytes of the form 10xxxxxx continue the one before,
        // so they are taken along with it.
        std::size_t next = end + 1;
        while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80)
            ++next;
        // Keeps one byte for the terminator. With "Größe", 4 characters and a 5-byte buffer, end
        // goes 1, 2, 4; the ß would end at 6, so the result is "Grö".
        if (next >= size)
            break;
        end = next;
        ++count;
    }
    std::memcpy(out, text.data(), end);
    out[end] = '\0';
}

} // namespace

EuProcessor::EuProcessor(EuConLibrary& library) : EuCommon(library, library.EuProcessorCreate())
{
    // Without a handle there is nothing to register on, and the other methods then do nothing.
    if (!handle())
        return;
    library.EuProcessorRegisterOnPrimitiveCallbackV21(handle(), &EuProcessor::primitiveCallback, this);
    library.EuProcessorRegisterOnConfirmValueCallbackV21(handle(), &EuProcessor::otherCallback, this);
    library.EuProcessorRegisterOnControlCallbackV21(handle(), &EuProcessor::otherCallback, this);
    library.EuProcessorRegisterOnProcessorCallbackV21(handle(), &EuProcessor::otherCallback, this);
}

EuProcessor::~EuProcessor()
{
    if (handle())
        library().EuProcessorDestroy(handle());
}

void EuProcessor::addControl(EuControl& control)
{
    if (handle() && control.handle())
        library().EuProcessorAddControl(handle(), control.handle());
}

void EuProcessor::removeControl(EuControl& control)
{
    if (handle() && control.handle())
        library().EuProcessorRemoveControl(handle(), control.handle());
}

void EuProcessor::setPersistenceID(const std::string& id)
{
    if (handle())
        library().EuProcessorSetPersistenceID(handle(), id.c_str());
}

void EuProcessor::answer(EuValueRecord& record, const std::string& text)
{
    // The limits count characters, not bytes; the buffer size can cut a text with multi-byte
    // characters earlier.
    copyCut(record.text4, sizeof record.text4, text, 4);
    copyCut(record.text8, sizeof record.text8, text, 8);
    copyCut(record.textLong, sizeof record.textLong, text, 48);
    record.answered = 1;
}

void EuProcessor::primitiveCallback(void* context, std::int32_t action, std::int32_t control, std::uint16_t value,
                                    EuValueRecord* record)
{
    // onPrimitive takes the record by reference, so a null one has to stop here.
    if (!context || !record)
        return;
    // Nothing may unwind into the library.
    try {
        static_cast<EuProcessor*>(context)->onPrimitive(action, control, value, *record);
    } catch (const std::exception& e) {
        logLine(LogError, "[hardware/eucon] Surface action %d on control %d: %s", action, control, e.what());
    } catch (...) {
        logLine(LogError, "[hardware/eucon] Surface action %d on control %d: unknown exception", action, control);
    }
}

// The library's confirmations and its control and processor notices ask nothing of this program.
void EuProcessor::otherCallback(void*, std::int32_t, std::int32_t, std::uint16_t, EuValueRecord*) {}

} // namespace Sorvane::Communication::Hardware::EuCon
