// Interim stand-in for PRII81, until the model input is built: print of control-data words.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Prints N words of control-data array IA from word IP on the message unit, NWL per line;
// after a data-handling error " *** ERROR RETURN FROM PRII81 " and "SINCE DHS ERROR IS
// DETECTED" and nothing more.
void PRII81(Int IA, Int IP, Int N, Int NWL);

}  // namespace pelmox
