// Access to a KCTR flag vector (see the header).
#include "loads/computation_control_access.hpp"

#include "control/control_matrix_print.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"

namespace pelmox {

// NEW selects the path and KSCTR[2] tells the state of the entry. LCTR is cleared ahead of both
// paths, so a vector that has just been created comes back as zeros without being read.
void ACTR80(Int NEW, Int NWL, Int NWLMAX, Int* KSCTR, Int* LCTR, Int& IERR) {
  IERR = 0;
  const bool trace = safe.IPSW08() > 3;
  if (trace)
    writeMessage(" ENTERING ACTR80 NEW =" + intField(NEW, 3) + " NWL =" + intField(NWL, 4) +
                 " NWLMAX =" + intField(NWLMAX, 4));
  if (NWL > NWLMAX || NWL < 0) {
    IERR = -3;
  } else {
    for (Int i = 0; i < NWL; ++i) LCTR[i] = 0;
    auto create = [&] {
      const Int first = IACD03(62, NWL);
      // CDAC01 works on this copy, so KSCTR[1] receives the first word exactly as IACD03 gave it.
      Int ip = first;
      CDAC01(62, ip, NWL, 0);
      KSCTR[0] = 62;
      KSCTR[1] = first;
      KSCTR[2] = NWL;
    };
    if (NEW == 1) {
      create();
    } else if (NEW == 0) {
      // Length 0 marks an entry without a vector, so even a read request creates one. For NWL = 12
      // a stored length of 12 is read, while 10 gives -4.
      if (KSCTR[2] == 0) {
        create();
      } else if (KSCTR[2] == NWL) {
        Int ip = KSCTR[1];
        NCDR01(KSCTR[0], ip, NWL, LCTR);
      } else {
        IERR = -4;
      }
    } else {
      IERR = -2;
    }
    if (IERR == 0 && safe.IERR() < 0) IERR = -1;
  }
  if (IERR < 0) {
    // After -3 NWL may be larger than the array, so the clearing also stops at NWLMAX.
    for (Int i = 0; i < NWL && i < NWLMAX; ++i) LCTR[i] = 0;
    writeMessageBlanks(3);
    writeMessage(" *** ERROR RETURN FROM ACTR80");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    writeMessage("     WITH INPUT PARAMETERS:");
    writeMessage("     NEW =" + intField(NEW, 3) + " NWL =" + intField(NWL, 4) +
                 " NWLMAX =" + intField(NWLMAX, 4) + "    KCTR =" + intField(KSCTR[0], 6) +
                 intField(KSCTR[1], 8) + intField(KSCTR[2], 6));
    return;
  }
  if (trace) {
    PRIM80(LCTR, NWL, 1, "LCTR", KSCTR[1]);
    writeMessage(" LEAVING ACTR80");
  }
}

}  // namespace pelmox
