#pragma once
// Makes the readers of one envelope type. Shared by counted reference; not changed by its use, so any thread.

#include "svenvelope/svenvelope_IEnvelopeReader.h"

#include "svcore/svcore_VRefCounted.h"

#include <cstdint>
#include <memory>
#include <string>

namespace svenvelope {

class IEnvelopeReaderFactory : public svcore::VRefCounted {
public:
    ~IEnvelopeReaderFactory() override = default;

    // The envelope type text this factory accepts.
    virtual std::string envelopeType() const = 0;
    // A reader of that version, or none.
    virtual std::unique_ptr<IEnvelopeReader> createReader(std::uint32_t version) const = 0;
};

} // namespace svenvelope
