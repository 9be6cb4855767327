// Interim of the lookup of an IAS entry by internal element number (FIAS00) and of the
// array numbers of the element control records, until the element-record layer lands.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

inline constexpr Int kMpcdArray = 11;   // MPCD entries, 14 words per element type
inline constexpr Int kMplcdArray = 12;  // MPLCD pointer tables
inline constexpr Int kMparArray = 13;   // MPAR blocks, 36 words each

// First word in array 51 of the IAS entry whose word 2 is IELT; 0 for IELT below 1, no match
// or a failed read.
Int FIAS00(Int IELT);

}  // namespace pelmox
