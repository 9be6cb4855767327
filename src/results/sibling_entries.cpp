// Entries of the nonlinear sibling program: see the header.
#include "results/sibling_entries.hpp"

#include <string>
#include <string_view>

#include "results/record_layer_state.hpp"

namespace pelmox {
namespace {

// The line that tells which empty entry was entered, on IW of /SAFE/.
void enteredLine(std::string_view entry) {
  layerPrint(" *** DUMMY KORMIN ROUTINE ENTERED !!! " + std::string(entry) + " ***");
}

}  // namespace

void CONSAV(Int&, Int&, Int&, Int&, Int&, Int&, Int&, Int&, Int&, Int&, Int&, Int&, Int&, Int&,
            Int&, Int&, Int&, Int&, Int& IERR) {
  enteredLine("CONSAV");
  IERR = -1;
}

void CONFCD(Int&, Int&, Int&, Int&, Int&, Int&, Int&, Int&, Int&, Int&, Int&, Int&, Int& IERR) {
  enteredLine("CONFCD");
  IERR = -1;
}

void OUT(Int&, Int&, Int&, Int&) { enteredLine("OUT"); }

void FROMCD(Int&, Int&, Int&, Int&, Int&, Int&, Int&, Int&, Int&, Int&, Int&, Int&, Int& IERR) {
  enteredLine("FROMCD");
  IERR = -1;
}

}  // namespace pelmox
