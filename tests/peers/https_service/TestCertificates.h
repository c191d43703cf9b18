#pragma once

#include <string>

namespace SorvaneTest {

// A certificate authority made for one test run and a server certificate it signs, as PEM files in a temporary
// folder that goes with the object: what a fake HTTPS service presents and what the client is told to trust.
class TestCertificates {
public:
    // host: the name or IPv4 address the server certificate is for (its subject alternative name).
    explicit TestCertificates(const std::string& host);
    ~TestCertificates();
    TestCertificates(const TestCertificates&) = delete;
    TestCertificates& operator=(const TestCertificates&) = delete;

    const std::string& caFile() const noexcept { return _caFile; }
    const std::string& certificateFile() const noexcept { return _certificateFile; }
    const std::string& keyFile() const noexcept { return _keyFile; }

private:
    std::string _folder;
    std::string _caFile;
    std::string _certificateFile;
    std::string _keyFile;
};

} // namespace SorvaneTest
