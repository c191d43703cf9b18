#pragma once
// Base of every element an envelope carries: it stores itself into a JSON object and sets itself from one.
// Shared by counted reference (Ref), created with the count at 0. Reading or writing an envelope does not change
// the elements it writes; one thread at a time reads into an element.

#include "svenvelope/svenvelope_Ref.h"

#include "svcore/svcore_VRefCounted.h"
#include "svcrypto/svcrypto_JSONNode.h"

#include <vector>

namespace svenvelope {

class EnvelopeElement : public svcore::VRefCounted {
public:
    ~EnvelopeElement() override;

    // Stores the element's members into the object node.
    virtual void write(svcrypto::JSONNode& object) const = 0;
    // Sets the element from the members of the object node.
    virtual void read(const svcrypto::JSONNode& object) = 0;

protected:
    EnvelopeElement() noexcept = default;
};

// The elements of one envelope, in order. Releasing the list drops one reference per element.
using ElementList = std::vector<Ref<EnvelopeElement>>;

} // namespace svenvelope
