// The transfer options every update request shares, against an HTTPS peer with an authority made for the test.
#include "update/CurlTransfer.h"

#include "HttpsServicePeer.h"
#include "TestCertificates.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using Sorvane::Communication::Update::CurlTransfer;
using Sorvane::Communication::Update::TransferOptions;
using SorvaneTest::HttpsServicePeer;
using SorvaneTest::TestCertificates;

namespace {

std::int64_t fetch(const std::string& url, const TransferOptions& options, std::string* body = nullptr)
{
    CurlTransfer transfer(options);
    std::string text;
    transfer.setUrl(url);
    transfer.collectBody(body ? *body : text);
    return transfer.performChecked("[test]");
}

TEST(CurlTransferTest, HttpsChecksThePeerAgainstTheGivenAuthorityAndItsName)
{
    const TestCertificates certificates("127.0.0.1");
    HttpsServicePeer peer("127.0.0.1", 0, certificates);
    peer.setHandler("/ok", [](const HttpsServicePeer::Request&) { return HttpsServicePeer::Reply{200, "{}", {}, {}}; });
    TransferOptions trusted;
    trusted.caFile = certificates.caFile();
    std::string body;
    EXPECT_EQ(fetch("https://" + peer.host() + "/ok", trusted, &body), 0);
    EXPECT_EQ(body, "{}");
    EXPECT_EQ(fetch("https://" + peer.host() + "/ok", {}), CURLE_PEER_FAILED_VERIFICATION) << "system store only";

    const TestCertificates otherName("127.0.0.2");
    HttpsServicePeer misnamed("127.0.0.1", 0, otherName);
    TransferOptions trustsOther;
    trustsOther.caFile = otherName.caFile();
    EXPECT_EQ(fetch("https://" + misnamed.host() + "/ok", trustsOther), CURLE_PEER_FAILED_VERIFICATION)
        << "a certificate for another host";
    EXPECT_EQ(fetch("https://" + peer.host() + "/missing", trusted), 404);
}

TEST(CurlTransferTest, OnlyHttpAndHttpsAndBoundedBodies)
{
    EXPECT_EQ(fetch("file:///etc/hostname", {}), CURLE_UNSUPPORTED_PROTOCOL);
    EXPECT_EQ(fetch("ftp://127.0.0.1/x", {}), CURLE_UNSUPPORTED_PROTOCOL);

    const TestCertificates certificates("127.0.0.1");
    HttpsServicePeer peer("127.0.0.1", 0, certificates);
    peer.setHandler("/huge", [](const HttpsServicePeer::Request&) {
        return HttpsServicePeer::Reply{200, std::string(CurlTransfer::kBodyLimit + 1, ' '), {}, {}};
    });
    TransferOptions trusted;
    trusted.caFile = certificates.caFile();
    EXPECT_EQ(fetch("https://" + peer.host() + "/huge", trusted), CURLE_WRITE_ERROR);
}

TEST(CurlTransferTest, HeaderValuesAndLoggedUrls)
{
    const std::string headers = "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nSV-Server-Token:  abc \r\n"
                                "Content-Type: application/json\r\n\r\n";
    EXPECT_EQ(CurlTransfer::headerValue(headers, "sv-server-token"), std::optional<std::string>("abc"));
    EXPECT_EQ(CurlTransfer::headerValue(headers, "sv-machine-token"), std::nullopt);
    EXPECT_EQ(CurlTransfer::withoutQuery("https://h/get?key=a&token=secret"), "https://h/get");
    EXPECT_EQ(CurlTransfer::withoutQuery("http://h/a#b"), "http://h/a");
}

} // namespace
