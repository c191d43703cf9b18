#pragma once

#include <cstdint>
#include <vector>

#include "vectors/HexBytes.h"

namespace TestVectors {

// PKCS #8 DER of a P-256 private key given as a bare scalar, without the public point (libcrypto computes it on
// import). Lets published vectors and tiny scalars such as 2 and 3 go through the ordinary private-key import.
inline std::vector<std::uint8_t> pkcs8FromScalar(std::vector<std::uint8_t> scalar)
{
    while (!scalar.empty() && scalar.front() == 0) {
        scalar.erase(scalar.begin());
    }
    if (scalar.size() < 32) {
        scalar.insert(scalar.begin(), 32 - scalar.size(), 0);
    }
    std::vector<std::uint8_t> der = fromHex("3041020100301306072a8648ce3d020106082a8648ce3d030107042730250201010420");
    der.insert(der.end(), scalar.begin(), scalar.end());
    return der;
}

} // namespace TestVectors
