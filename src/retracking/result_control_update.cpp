// RBMC78: the release mask of the retracking record after stress recovery.
#include "retracking/result_control_update.hpp"

#include <string>

#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "superelement/output_selection.hpp"
#include "superelement/retrack_store.hpp"
#include "superelement/superelement_messages.hpp"

namespace pelmox {

// Looks up the output selection of IELT first and returns with IERR 0 and nothing touched unless
// its fifth word is positive. Otherwise it reads the 15-word record, releases the matrix behind
// each of five words, clears those words in the local copy and writes the whole record back once,
// after the last release has succeeded. Both failure flags go through one report that repeats the
// input parameters.
void RBMC78(Int IELT, Int ISE, Int IPMPAC, Int& IERR) {
  IERR = 0;
  constexpr Int kWords = 15;
  const bool trace = safe.IPSW07() >= 3;
  auto parameters = [&] {
    writeMessage("WITH INPUT PARAMETERS:");
    writeMessage("IELT =" + seField(IELT, 8) + " ISE = " + seField(ISE, 8) + " IPMPAC =" +
                 seField(IPMPAC, 8));
  };
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessage("*** ERROR RETURN FROM RBMC78");
    writeMessage("ERROR FLAG =" + seField(IERR, 5));
    parameters();
  };
  if (trace) {
    writeMessage("ENTERING RBMC78");
    parameters();
  }
  Int odis[10] = {};
  Int f = 0;
  elementOutputSelection(IELT, 10, odis, f);
  if (f < 0) return fail(-2);
  if (trace) seIntegerRows("ODIS", odis, 10);
  if (odis[4] <= 0) return;
  const Int p = ICDR00(66, IPMPAC + ISE - 1);
  Int rec[kWords] = {};
  Int ip = p;
  NCDR01(retrackArray::MACD, ip, kWords, rec);
  if (safe.IERR() < 0 || p < 1) return fail(-1);
  for (Int w : {5, 7, 13, 14, 15}) {
    // A word below 1 names no matrix, so a record cleared by an earlier call passes through
    // without a second release.
    if (rec[w - 1] < 1) continue;
    RESM03(retrackArray::MDI, rec[w - 1]);
    if (safe.IERR() < 0) return fail(-1);
    rec[w - 1] = 0;
  }
  // The position is set again so that the write starts at the record's first word, whatever the
  // read left in ip.
  ip = p;
  NCDW01(retrackArray::MACD, ip, kWords, rec);
  if (safe.IERR() < 0) return fail(-1);
  if (trace) {
    writeMessage("LEAVING  RBMC78");
    writeMessage("WITH OUTPUT PARAMETERS:");
    writeMessage("IERR =" + seField(IERR, 5));
    seIntegerRows("MACD", rec, kWords);
  }
}

}  // namespace pelmox
