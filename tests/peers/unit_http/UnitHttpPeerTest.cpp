// The fake unit's update side must read a form and script its answers right, or the tests built on it prove
// nothing.
#include "UnitHttpPeer.h"

#include <Poco/Net/HTMLForm.h>
#include <Poco/Net/HTTPClientSession.h>
#include <Poco/Net/HTTPRequest.h>
#include <Poco/Net/HTTPResponse.h>
#include <Poco/Net/StringPartSource.h>
#include <Poco/StreamCopier.h>

#include <gtest/gtest.h>

using SorvaneTest::UnitHttpPeer;

namespace {

std::string get(UnitHttpPeer& peer, const std::string& path, int& status)
{
    Poco::Net::HTTPClientSession session("127.0.0.1", peer.port());
    Poco::Net::HTTPRequest request(Poco::Net::HTTPRequest::HTTP_GET, path, Poco::Net::HTTPMessage::HTTP_1_1);
    session.sendRequest(request);
    Poco::Net::HTTPResponse response;
    std::string body;
    Poco::StreamCopier::copyToString(session.receiveResponse(response), body);
    status = response.getStatus();
    return body;
}

TEST(UnitHttpPeer, ReadsTheUploadedPartAsSent)
{
    UnitHttpPeer peer("127.0.0.1", 0);
    Poco::Net::HTMLForm form(Poco::Net::HTMLForm::ENCODING_MULTIPART);
    form.addPart("  ", new Poco::Net::StringPartSource("abc", "application/octet-stream", "u-2.1.img"));
    Poco::Net::HTTPClientSession session("127.0.0.1", peer.port());
    Poco::Net::HTTPRequest request(Poco::Net::HTTPRequest::HTTP_POST, "/file/system/swupdate/update",
                                   Poco::Net::HTTPMessage::HTTP_1_1);
    form.prepareSubmit(request);
    form.write(session.sendRequest(request));
    Poco::Net::HTTPResponse response;
    session.receiveResponse(response);

    EXPECT_EQ(response.getStatus(), 200);
    const auto upload = peer.lastUpload();
    ASSERT_TRUE(upload.has_value());
    EXPECT_EQ(upload->parts, 1);
    EXPECT_EQ(upload->name, "  ");
    EXPECT_EQ(upload->fileName, "u-2.1.img");
    EXPECT_EQ(upload->bytes, 3u);
    EXPECT_EQ(upload->md5, "900150983cd24fb0d6963f7d28e17f72");
}

TEST(UnitHttpPeer, InstallRepliesFollowTheScriptAndTheLastRepeats)
{
    UnitHttpPeer peer("127.0.0.1", 0);
    peer.setInstallReplies({UnitHttpPeer::installState(true, true), UnitHttpPeer::Reply{503, "", {}},
                            UnitHttpPeer::installState(std::nullopt, false, "SYM('success')")});
    int status = 0;
    EXPECT_EQ(get(peer, "/rest/system/swupdate", status), R"({"update_running":true,"b_updating":true})");
    get(peer, "/rest/system/swupdate", status);
    EXPECT_EQ(status, 503);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(get(peer, "/rest/system/swupdate", status), R"x({"b_updating":false,"result":"SYM('success')"})x");
    get(peer, "/elsewhere", status);
    EXPECT_EQ(status, 404);
    EXPECT_EQ(peer.count("/rest/system/swupdate"), 4);
}

} // namespace
