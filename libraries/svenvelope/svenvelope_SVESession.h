#pragma once
// A longer conversation with the service: its identifier, its expiry rules and its current endpoint, one endpoint
// after another. Expiry mode 1: the session's own timer counts (expiry time plus margin); mode 2: the current
// endpoint decides; any other mode: no expiry. One thread at a time.

#include "svenvelope/svenvelope_IEnvelopeReaderFactory.h"
#include "svenvelope/svenvelope_IEnvelopeWriterFactory.h"
#include "svenvelope/svenvelope_Ref.h"
#include "svenvelope/svenvelope_SVEEndpoint.h"

#include "svcrypto/svcrypto_Identifier.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace svenvelope {

class SVESession {
public:
    static constexpr std::int32_t OwnTimer = 1;
    static constexpr std::int32_t EndpointTimer = 2;

    SVESession() = default;
    virtual ~SVESession();
    SVESession(const SVESession&) = delete;
    SVESession& operator=(const SVESession&) = delete;

    // Takes the identifier and the rules; the expiry time becomes now plus the lifetime.
    void setup(const svcrypto::Identifier& identifier, std::int32_t expiryMode, std::int64_t lifetime,
               std::int64_t margin);
    // Mode 1: SVETimeoutException "SVESession expired" once now is not earlier than the expiry time plus the
    // margin. (isExpired of the client session asks whether that sum lies before now: one second later.)
    void checkExpired() const;
    // A new request endpoint, started on a fresh expiry time, replaces the current one.
    void newRequest(Ref<IEnvelopeReaderFactory> reader);
    // A new query-reply endpoint on the peer's token, started likewise, replaces the current one.
    void newQueryReply(Ref<IEnvelopeWriterFactory> writer, Ref<IEnvelopeReaderFactory> reader, const char* text,
                       std::size_t len, const char* token, std::size_t tokenLen);
    // The current endpoint's token; SVEnvelopeException "No exchange in progress" without one.
    std::string localToken() const;

    const svcrypto::Identifier& identifier() const noexcept { return identifier_; }
    std::int32_t expiryMode() const noexcept { return expiryMode_; }
    std::int64_t lifetime() const noexcept { return lifetime_; }
    std::int64_t margin() const noexcept { return margin_; }
    std::int64_t expiryTime() const noexcept { return expiryTime_; }
    SVEEndpoint* endpoint() const noexcept { return endpoint_.get(); }

protected:
    // Now plus the lifetime, saturating.
    std::int64_t nextExpiry() const;
    void restartTimer() { expiryTime_ = nextExpiry(); }
    void dropEndpoint() noexcept { endpoint_.reset(); }

private:
    void adopt(std::unique_ptr<SVEEndpoint> endpoint);

    svcrypto::Identifier identifier_;
    std::int32_t expiryMode_ = OwnTimer;
    std::int64_t lifetime_ = 0;
    std::int64_t margin_ = 0;
    std::int64_t expiryTime_ = 0;
    std::unique_ptr<SVEEndpoint> endpoint_;
};

} // namespace svenvelope
