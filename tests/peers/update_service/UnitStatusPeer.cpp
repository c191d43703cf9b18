#include "UnitStatusPeer.h"

#include "svecommon/status/v1/svecommon_StatusEnvelopeWriterFactory_v1.h"

#include "svenvelope/svenvelope_SVEEndpoint.h"

#include "svcrypto/svcrypto_TimeDriver.h"

namespace StatusPeers {

namespace {

constexpr std::int64_t TokenLifetime = 60;
constexpr std::int64_t StatementLifetime = 3600;

} // namespace

UnitStatusPeer::UnitStatusPeer(std::string statement, std::uint32_t value)
    : statement_(std::move(statement)), value_(value), identifier_(svcrypto::Identifier::generate())
{
    key_.generate(svcrypto::PKeyType::ECDSA);
    key_.exportPrivateDER(privateKey_);
    key_.exportPublicDER(publicKey_);
}

void UnitStatusPeer::setAnswerEditor(AnswerEditor editor)
{
    const std::lock_guard lock(mutex_);
    editor_ = std::move(editor);
}

Answer UnitStatusPeer::answer(std::string_view clientToken) const
{
    const std::lock_guard lock(mutex_);
    return refusingFailures([&] {
        const svcrypto::Identifier session = sessionOf(clientToken);
        const std::int64_t now = svcrypto::TimeDriver::instance().now();
        svenvelope::SVEForward forward(svenvelope::Ref<svecommon::v1::StatusEnvelopeWriterFactory_v1>::make());
        forward.setLocalIdentifier(identifier_);
        forward.start(now + TokenLifetime);

        // The unit seals its statement as the session seals a source: the two kinds share their public value and
        // their additional data, so the session opens it alike.
        auto element = svenvelope::Ref<Element>::make();
        element->setKind(Element::InternalSource);
        element->setValue(value_);
        element->setStartsAt(now);
        element->setEndsAt(now + StatementLifetime);
        element->setFirstIdentifier(identifier_);
        element->setSecondIdentifier(session);
        element->setSignedData({reinterpret_cast<const std::uint8_t*>(statement_.data()), statement_.size()});
        element->setPrivateKey(privateKey_.span());
        element->finaliseForTarget(key_);
        element->setKind(Element::Fetching);

        svenvelope::ElementList elements;
        elements.emplace_back(std::move(element));
        if (editor_)
            editor_(elements);
        svcrypto::MixedBuffer<256> cipher;
        forward.writeMessage(clientToken.data(), clientToken.size(), elements, cipher);
        return Answer{forward.writeToken(), base64Of(cipher)};
    });
}

} // namespace StatusPeers
