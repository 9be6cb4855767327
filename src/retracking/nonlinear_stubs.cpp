// Dummy entries of the nonlinear sibling program.
#include "retracking/nonlinear_stubs.hpp"

#include <string>

#include "control/line_helpers.hpp"

namespace pelmox {
namespace {

void dummy(std::string_view name, Int& IERR) {
  writeMessage(" *** DUMMY KORMIN ROUTINE ENTERED !!! " + std::string(name) + " ***");
  IERR = -1;
}

}  // namespace

void NONCHK(Int, Int, Int, Int, Int& IERR) { dummy("NONCHK", IERR); }
void NONPAC(Int, Int, Int, Int, Int& IERR) { dummy("NONPAC", IERR); }

}  // namespace pelmox
