// Interim stand-in for BLDC80: see the header.
#include "elements/interim_bldc80.hpp"

#include "control/interim_registry.hpp"
#include "control/line_helpers.hpp"

namespace pelmox {

// Prints only: the warning of a positive status of the beam load kernel, whose load stands.
Int BLDC80(Int IERD, Int /*IW*/, Int ISE, Int ELNO, Int LLC, Int /*JINTL*/, const Real* /*P*/,
           const Real* /*D*/, const Real* /*X*/, const Real* /*Y*/, const Real* /*Z*/,
           const Real* /*XN*/, Int /*IOPT*/) {
  writeMessage(" *** WARNING *** Load input is wrong for element" + intField(ELNO, 7) +
               " loadcase" + intField(LLC, 6) + " ISE =" + intField(ISE, 6) + " CODE =" +
               intField(IERD, 5));
  return interimCheck("BLDC80");
}

}  // namespace pelmox
