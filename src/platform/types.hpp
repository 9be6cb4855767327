// Basic number types of the program: 8-byte integers and reals everywhere, 4-byte integers
// and single precision only where a file layout or routine asks for them.
#pragma once
#include <cstdint>

namespace pelmox {

using Int = std::int64_t;   // the program's integer
using Real = double;        // the program's real
using Int4 = std::int32_t;  // 4-byte integer of file layouts and the shell's utilities
using Real4 = float;        // single precision of file layouts
// Two reals moved and added at once (the compiler's vector type); each word gets the operations
// it would get alone.
using RealPair = Real __attribute__((vector_size(2 * sizeof(Real))));

}  // namespace pelmox
