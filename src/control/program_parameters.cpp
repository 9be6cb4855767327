// The program parameter block.
#include "control/program_parameters.hpp"

#include <string>
#include <string_view>

#include "control/line_helpers.hpp"

namespace pelmox {
namespace {

// IERR of PUTP80 and GETP80 (ROUTINE) for position IPOS: 0 for position 1, else -1 with the
// error line.
Int parameterPosition(std::string_view routine, Int IPOS) {
  if (IPOS == 1) return 0;
  writeMessage(" *** ERROR RETURN " + std::string(routine) + ",     INPUT PARAMETER IPOS =" +
               intField(IPOS, 2) + " IN ERROR.");
  return -1;
}

}  // namespace

void resetProgramParameterBlock() { programParameterBlock = ProgramParameterBlock{}; }

void PUTP80(Int IPOS, Int VALUE, Int& IERR) {
  IERR = parameterPosition("PUTP80", IPOS);
  if (IERR == 0) programParameterBlock.IPROG = VALUE;
}

void GETP80(Int IPOS, Int& VALUE, Int& IERR) {
  IERR = parameterPosition("GETP80", IPOS);
  if (IERR == 0) VALUE = programParameterBlock.IPROG;
}

}  // namespace pelmox
