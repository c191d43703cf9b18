#pragma once
// Writes its status elements as the array of a version-1 envelope, in order. Lives for one write.

#include "svenvelope/svenvelope_EnvelopeElement.h"
#include "svenvelope/svenvelope_EnvelopeWriter_v1.h"

namespace svecommon::v1 {

class StatusEnvelopeWriter_v1 final : public svenvelope::v1::EnvelopeWriter_v1 {
public:
    // Takes the elements over.
    explicit StatusEnvelopeWriter_v1(svenvelope::ElementList elements) noexcept : elements_(std::move(elements)) {}

private:
    void writeHeader(svcrypto::JSONNode& root) override;
    // An element that fails to write fails the envelope.
    void writeBody(svcrypto::JSONNode& array) override;

    svenvelope::ElementList elements_;
};

} // namespace svecommon::v1
