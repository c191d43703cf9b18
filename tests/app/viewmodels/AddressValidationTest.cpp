#include "viewmodels/AddressValidation.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace Sorvane::App;

namespace {

struct Case {
    const char* text;
    bool ipv4;
    bool ipv6;
};

// The dialog's and the unit list's cases, and those where text after the address could point a URL elsewhere.
const Case kCases[] = {
    {"192.168.1.5", true, false},
    {"192.168.1.5:23", true, false},
    {"0.0.0.0", true, false},
    {"255.255.255.255", true, false},
    {"1.2.3.4:1", true, false},
    {"1.2.3.4:65535", true, false},
    {"192.168.1", false, false},
    {"256.1.1.1", false, false},
    {"", false, false},
    {"host.local", false, false},
    {"sorvane.example.org", false, false},
    {"::1", false, true},
    {"fe80::1", false, true},
    {"::ffff:10.0.0.5", false, true},
    {"[::1]", false, true},
    {"[::1]:80", false, true},
    {"[2001:db8::7]:65535", false, true},
    {"10.0.0.5:@x.org", false, false},
    {"10.0.0.5:80@x.org", false, false},
    {"10.0.0.5/x.org", false, false},
    {":0", false, false},
    {":80", false, false},
    {"1.2.3.4:0", false, false},
    {"1.2.3.4:65536", false, false},
    {"1.2.3.4:", false, false},
    {"1.2.3.4:80x", false, false},
    {"1.2.3.4:+80", false, false},
    {"1.2.3.4:8080:9", false, false},
    {"1.2.3.4 ", false, false},
    {"[::1]:", false, false},
    {"[::1]:0", false, false},
    {"[::1]x", false, false},
    {"[::1]:80@x.org", false, false},
    {"[1.2.3.4]", false, false},
    {"::1:80", false, true}, // a plain IPv6 text: the port needs brackets
};

} // namespace

TEST(AddressValidationTest, AcceptsAnAddressWithAnOptionalPortAndNothingAfterIt)
{
    for (const auto& c : kCases) {
        EXPECT_EQ(isValidIPv4Address(c.text), c.ipv4) << "IPv4 check of \"" << c.text << "\"";
        EXPECT_EQ(isValidIPv6Address(c.text), c.ipv6) << "IPv6 check of \"" << c.text << "\"";
    }
}

TEST(AddressValidationTest, AnEmbeddedNulNeverShortensTheText)
{
    EXPECT_FALSE(isValidIPv4Address(std::string("10.0.0.5\0evil", 13)));
    EXPECT_FALSE(isValidIPv6Address(std::string("::1\0evil", 8)));
}

TEST(AddressValidationTest, UrlsBracketIPv6Addresses)
{
    EXPECT_EQ(urlAuthority("10.0.0.5"), "10.0.0.5");
    EXPECT_EQ(urlAuthority("10.0.0.5:8080"), "10.0.0.5:8080");
    EXPECT_EQ(urlAuthority("fe80::1"), "[fe80::1]");
    EXPECT_EQ(urlAuthority("[::1]:80"), "[::1]:80");
    EXPECT_EQ(urlAuthority("10.0.0.5:@x.org"), std::nullopt);
    EXPECT_EQ(urlAuthority("host.local"), std::nullopt);
}
