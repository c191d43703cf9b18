#pragma once
// Makes the writers of one envelope type. Shared by counted reference; not changed by its use, so any thread.

#include "svenvelope/svenvelope_EnvelopeElement.h"
#include "svenvelope/svenvelope_IEnvelopeWriter.h"

#include "svcore/svcore_VRefCounted.h"

#include <cstdint>
#include <memory>
#include <string>

namespace svenvelope {

class IEnvelopeWriterFactory : public svcore::VRefCounted {
public:
    ~IEnvelopeWriterFactory() override = default;

    // The envelope version this factory writes.
    virtual std::uint32_t version() const = 0;
    virtual std::string envelopeType() const = 0;
    // A writer that has taken the elements over (the list is left empty), or none when the factory cannot write
    // that version (the list stays with the caller).
    virtual std::unique_ptr<IEnvelopeWriter> createWriter(std::uint32_t version, ElementList& elements) const = 0;
};

} // namespace svenvelope
