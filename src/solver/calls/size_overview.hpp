// Diagnostic overviews of the solver's memory needs, problem sizes and step types: the caller
// picks one of eleven layouts by number and passes the values; nothing is computed.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Prints overview KIND (41, 141, 38, 138, 143, 300, 44, 144, 42, 142, 33) of V1..V9 on UNIT;
// any other KIND prints nothing.
void QFX_SIZE_OVERVIEW(Int4 UNIT, Int4 KIND, Int4 V1 = 0, Int4 V2 = 0, Int4 V3 = 0, Int4 V4 = 0,
                       Int4 V5 = 0, Int4 V6 = 0, Int4 V7 = 0, Int4 V8 = 0, Int4 V9 = 0);

}  // namespace pelmox
