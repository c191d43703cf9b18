/*
 * Turns libcrypto failures into ACError values, leaving the thread's error queue empty on each
 * path, even when the caller passed no error object.
 */
#include "cryptbridge/OpenSSLFailure.h"

#include <openssl/err.h>

namespace PlatformCryptBridge {

void failWithOpenSSL(ACError* error, const char* what)
{
    // Takes the oldest queued code, which must happen before the clearing; 0 means the queue was
    // empty, and the text is then `what` alone.
    unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (error == nullptr) {
        return;
    }
    std::string text = what;
    if (code != 0) {
        char reason[256];
        ERR_error_string_n(code, reason, sizeof reason);
        text += " (";
        text += reason;
        text += ")";
    }
    *error = ACError::framework(std::move(text));
}

void failWithFramework(ACError* error, const char* what)
{
    ERR_clear_error();
    if (error != nullptr) {
        *error = ACError::framework(what);
    }
}

void failWithMessage(ACError* error, const char* text)
{
    ERR_clear_error();
    if (error != nullptr) {
        *error = ACError::message(text);
    }
}

} // namespace PlatformCryptBridge
