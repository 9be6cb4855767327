// Interim stand-in for PRII81: see the header.
#include "model/interim_prii81.hpp"

#include <string>

#include "control/interim_registry.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"

namespace pelmox {

// Words are fetched one at a time and gathered into a line, written when full; a fetch error drops
// the unfinished line.
void PRII81(Int IA, Int IP, Int N, Int NWL) {
  interimCheck("PRII81");
  // With N 12 and NWL 0, ten words go out in the loop and two after it.
  const Int perLine = NWL < 1 ? 10 : NWL;
  std::string line;
  for (Int i = 0; i < N; ++i) {
    const Int v = ICDR00(IA, IP + i);
    if (safe.IERR() < 0) {
      writeMessage(" *** ERROR RETURN FROM PRII81 ");
      writeMessage("SINCE DHS ERROR IS DETECTED");
      return;
    }
    line += intField(v, 10);
    if ((i + 1) % perLine == 0) {
      writeMessage(line);
      line.clear();
    }
  }
  if (!line.empty()) writeMessage(line);
}

}  // namespace pelmox
