#include "svcrypto/svcrypto_MixedBuffer.h"

namespace svcrypto {

// The capacities the library uses, compiled in full once here.
template class MixedBuffer<8>;
template class MixedBuffer<16>;
template class MixedBuffer<24>;
template class MixedBuffer<32>;
template class MixedBuffer<128>;
template class MixedBuffer<256>;
template class MixedBuffer<308>;

} // namespace svcrypto
