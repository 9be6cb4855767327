// MOSK52: the transformation of subelement matrices through transformed input groups is not
// part of this version; a subelement that needs it is refused, so that no superelement is
// merged without it.
#include "superelement/transformed_matrices.hpp"

#include "control/line_helpers.hpp"
#include "superelement/superelement_messages.hpp"

namespace pelmox {

void MOSK52(Int G, Int /*IPMDI*/, Int /*IAC*/, Int& /*IPC*/, Int /*IFILE*/, Int /*IP2*/,
            Int /*IP3*/, Int /*IPOS*/, Int /*LIMIT*/, Int& IERR) {
  IERR = -3;
  seErrorBox("MOSK52", IERR);
  seLine("     TRANSFORMED INPUT GROUPS ARE NOT HANDLED, SUBELEMENT", G);
}

}  // namespace pelmox
