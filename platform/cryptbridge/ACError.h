#pragma once

#include <string>

namespace PlatformCryptBridge {

// The error that every fallible bridge method sets in its trailing out-parameter. Kind Message is the bridge's own
// case ("Missing Private Key", "Missing Public Key", "Invalid Signature"); kind Framework carries a failure of
// libcrypto (malformed DER or PEM, wrong key size or curve, unacceptable nonce or tag, failed authentication).
// A plain value: any thread.
class ACError {
public:
    enum class Kind { Message, Framework };

    static ACError message(std::string text) { return ACError(Kind::Message, std::move(text)); }
    static ACError framework(std::string text) { return ACError(Kind::Framework, std::move(text)); }

    ACError() = default;

    Kind kind() const noexcept { return m_kind; }
    const std::string& text() const noexcept { return m_text; }
    // What callers put into their exception messages; for the bridge's own case it is the message itself.
    const std::string& localizedDescription() const noexcept { return m_text; }

private:
    ACError(Kind kind, std::string text) : m_kind(kind), m_text(std::move(text)) {}

    Kind m_kind = Kind::Message;
    std::string m_text;
};

} // namespace PlatformCryptBridge
