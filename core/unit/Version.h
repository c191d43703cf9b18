#pragma once

#include <cstdint>
#include <string>

namespace Sorvane::Communication::Network {

// A unit's software release, as the unit writes it: "3.2.1", "3.2.1rc4", "3.2.1rc4+".
// A plain value; any thread.
class Version {
public:
    // Fills the record from text; false (record unchanged) for empty text, no match, or a number out of range.
    bool parse(const std::string& text);

    // "%u.%u.%u", then "rc%d" for a release candidate, then "+".
    std::string toString() const;

    bool equals(const Version& other) const noexcept;
    // Order by major, minor, patch; then a release before a release candidate of the same three numbers, two
    // release candidates by number, and last a version without "+" before the same with it.
    bool isOlder(const Version& other) const noexcept;

    bool operator==(const Version& other) const noexcept { return equals(other); }
    bool operator<(const Version& other) const noexcept { return isOlder(other); }

    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    std::uint32_t patch = 0;
    bool releaseCandidate = false;
    std::uint32_t releaseCandidateNumber = 0;
    bool plus = false;
};

} // namespace Sorvane::Communication::Network
