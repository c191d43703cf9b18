/*
 * Turns release texts into comparable records and back. Version::parse checks the text against one
 * regular expression, converts the captured digits through parseNumber and replaces the record
 * only when every part has succeeded. The comparisons work on the six parsed fields, not on the
 * text, so an ignored fourth number has no effect on them.
 */
#include "unit/Version.h"

#include "base/Logger.h"

#include <Poco/NumberParser.h>

#include <cstdio>
#include <regex>
#include <tuple>

namespace Sorvane::Communication::Network {

namespace {

// Far beyond any real release ("4294967295.4294967295.4294967295.4294967295rc4294967295+" is 56).
constexpr std::size_t kMaxTextLength = 64;

// Compiled on the first call and shared afterwards, since building a std::regex costs far more
// than matching a short text.
const std::regex& versionPattern()
{
    // A fourth dotted number is accepted and ignored; the release-candidate and plus suffixes are optional.
    static const std::regex pattern(R"(^([0-9]+)\.([0-9]+)\.([0-9]+)(\.([0-9]+))*([rc\d]*)([\+]*)$)");
    return pattern;
}

bool parseNumber(const std::string& digits, const std::string& text, std::uint32_t& out)
{
    unsigned value = 0;
    // The pattern bounds the characters but not the value: 4294967296 matches as digits and is
    // refused here, one past the 32-bit range.
    if (!Poco::NumberParser::tryParseUnsigned(digits, value)) {
        logLine(LogWarning, "[network/machine] Exception while parsing machhine release number '%s'", text.c_str());
        return false;
    }
    out = value;
    return true;
}

} // namespace

bool Version::parse(const std::string& text)
{
    if (text.empty())
        return false;
    // The matcher recurses once per character: a long text from a peer would exhaust the stack.
    if (text.size() > kMaxTextLength) {
        logLine(LogWarning, "[network/machine] Release text of %zu characters refused", text.size());
        return false;
    }
    std::smatch match;
    if (!std::regex_match(text, match, versionPattern()))
        return false;

    // Filled apart from *this, so a failure halfway leaves the old record whole, and a text
    // without suffixes clears an earlier candidate or plus.
    Version parsed;
    if (!parseNumber(match[1].str(), text, parsed.major) || !parseNumber(match[2].str(), text, parsed.minor) ||
        !parseNumber(match[3].str(), text, parsed.patch))
        return false;

    std::string candidate = match[6].str();
    if (!candidate.empty()) {
        parsed.releaseCandidate = true;
        // "rc4" becomes "4". A bare "rc" becomes empty, which parseNumber refuses, so "3.2.1rc"
        // fails as a whole.
        for (std::string::size_type at; (at = candidate.find("rc")) != std::string::npos;)
            candidate.erase(at, 2);
        if (!parseNumber(candidate, text, parsed.releaseCandidateNumber))
            return false;
    }
    parsed.plus = match[7].str() == "+";
    *this = parsed;
    return true;
}

std::string Version::toString() const
{
    // Three 10-digit numbers and two dots take 32 characters, so the text is never cut and length
    // stays within the buffer.
    char text[64];
    int length = std::snprintf(text, sizeof text, "%u.%u.%u", major, minor, patch);
    std::string result(text, static_cast<std::size_t>(length));
    if (releaseCandidate)
        result += "rc" + std::to_string(releaseCandidateNumber);
    if (plus)
        result += '+';
    return result;
}

bool Version::equals(const Version& other) const noexcept
{
    return major == other.major && minor == other.minor && patch == other.patch &&
           releaseCandidate == other.releaseCandidate && releaseCandidateNumber == other.releaseCandidateNumber &&
           plus == other.plus;
}

// The first differing field decides, by number and not by text: 3.2.9 is older than 3.10.0 because
// 2 < 10.
bool Version::isOlder(const Version& other) const noexcept
{
    // A release sorts before its own release candidates, as the update service orders them.
    return std::tie(major, minor, patch, releaseCandidate, releaseCandidateNumber, plus) <
           std::tie(other.major, other.minor, other.patch, other.releaseCandidate, other.releaseCandidateNumber,
                    other.plus);
}

} // namespace Sorvane::Communication::Network
