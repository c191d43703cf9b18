#include "base/HttpPost.h"

#include <Poco/Net/HTTPClientSession.h>
#include <Poco/Net/HTTPRequest.h>
#include <Poco/Net/HTTPResponse.h>
#include <Poco/NullStream.h>
#include <Poco/StreamCopier.h>

namespace Sorvane::Communication::Network {

HttpPostAnswer httpPost(const std::string& host, unsigned short port, const std::string& path,
                        const std::string& contentType, const std::string& body, const Poco::Timespan& timeout)
{
    Poco::Net::HTTPClientSession session(host, port);
    session.setTimeout(timeout);
    Poco::Net::HTTPRequest request(Poco::Net::HTTPRequest::HTTP_POST, path, Poco::Net::HTTPMessage::HTTP_1_1);
    request.setContentType(contentType);
    request.setContentLength(static_cast<std::streamsize>(body.size()));
    session.sendRequest(request) << body;
    Poco::Net::HTTPResponse response;
    std::istream& answer = session.receiveResponse(response);
    Poco::NullOutputStream discard;
    Poco::StreamCopier::copyStream(answer, discard);
    return HttpPostAnswer{static_cast<int>(response.getStatus()), response.getReason()};
}

} // namespace Sorvane::Communication::Network
