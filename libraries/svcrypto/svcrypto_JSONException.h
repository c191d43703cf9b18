#pragma once
// Misuse of the JSON helpers: wrong value type, unconvertible value, unreadable or unwritable document.

#include "svcore/svcore_Exception.h"

namespace svcrypto {

class JSONException : public svcore::Exception {
public:
    using svcore::Exception::Exception;
    ~JSONException() override;
};

} // namespace svcrypto
