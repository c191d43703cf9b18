#include "svenvelope/svenvelope_SVESession.h"

#include "svenvelope/svenvelope_SVEnvelopeException.h"
#include "svenvelope/svenvelope_SVETimeoutException.h"

#include "svcrypto/svcrypto_TimeDriver.h"

namespace svenvelope {

SVESession::~SVESession() = default;

void SVESession::setup(const svcrypto::Identifier& identifier, std::int32_t expiryMode, std::int64_t lifetime,
                       std::int64_t margin)
{
    identifier_ = identifier;
    expiryMode_ = expiryMode;
    lifetime_ = lifetime;
    margin_ = margin;
    restartTimer();
}

void SVESession::checkExpired() const
{
    if (expiryMode_ != OwnTimer)
        return;
    if (svcrypto::TimeDriver::instance().now() >= svcrypto::saturatingAdd(expiryTime_, margin_))
        SVCORE_THROW(SVETimeoutException, "SVESession expired");
}

std::int64_t SVESession::nextExpiry() const { return svcrypto::saturatingAdd(svcrypto::TimeDriver::instance().now(), lifetime_); }

void SVESession::adopt(std::unique_ptr<SVEEndpoint> endpoint)
{
    endpoint->start(expiryTime_);
    endpoint->setLocalIdentifier(identifier_);
    endpoint->setExpiryCheck(expiryMode_ == EndpointTimer);
    endpoint->setExpiryMargin(margin_);
    endpoint_ = std::move(endpoint);
}

void SVESession::newRequest(Ref<IEnvelopeReaderFactory> reader)
{
    restartTimer();
    adopt(std::make_unique<SVERequest>(std::move(reader)));
}

void SVESession::newQueryReply(Ref<IEnvelopeWriterFactory> writer, Ref<IEnvelopeReaderFactory> reader,
                               const char* text, std::size_t len, const char* token, std::size_t tokenLen)
{
    restartTimer();
    adopt(std::make_unique<SVEQueryReply>(std::move(writer), std::move(reader), text, len, token, tokenLen));
}

std::string SVESession::localToken() const
{
    if (!endpoint_)
        SVCORE_THROW(SVEnvelopeException, "No exchange in progress");
    return endpoint_->writeToken();
}

} // namespace svenvelope
