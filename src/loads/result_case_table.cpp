// Result-case reference table (see the header).
#include "loads/result_case_table.hpp"

#include <algorithm>
#include <string>

#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "loads/load_records.hpp"
#include "model/stored_records.hpp"

namespace pelmox {

namespace {
// Both routines rely on this record length: ALRF80 sizes its reservation with it and RESL78
// refuses a table registered with another one. A record is seven leading words and then triples of
// three words, so 49 words hold 7 + 3 · 14, at most 14 triples.
constexpr Int kRecordWords = 49;
}  // namespace

void ALRF80(Int IELT, Int IOPT, Int NLRES, Int& NWAREC, Int& IFMREF, Int& IPMREF, Int& IERR) {
  IERR = 0;
  loadTrace(safe.IPSW08() > 2, true, "ALRF80");
  NWAREC = kRecordWords;
  IFMREF = 0;
  IPMREF = 0;
  const Int e = IELT > 0 ? mplcdStart(IELT) : 0;
  if (IOPT != 1 && IOPT != 2) {
    IERR = -3;
  } else if (safe.IERR() < 0 || e < 1 || NLRES < 1) {
    IERR = -1;
  } else {
    IFMREF = ICDR00(58, 39);
    if (safe.IERR() >= 0) IPMREF = IAMD03(IFMREF, NLRES * kRecordWords);
    // A positive status is not treated as a failure here; it is cleared so that the steps below
    // and the callers see only negative ones.
    if (safe.IERR() > 0) safe.IERR() = 0;
    const Int descriptor[7] = {0, 0, 105, IFMREF, IPMREF, kRecordWords, NLRES};
    // When the reservation has failed, at stays 0 and that 0 is the value handed to storeWord for
    // the MPLCD word. NCDW01 works on the copy ip, so at keeps the start of the descriptor.
    const Int at = safe.IERR() >= 0 ? IACD03(41, 7) : 0;
    Int ip = at;
    if (safe.IERR() >= 0) NCDW01(41, ip, 7, descriptor);
    storeWord(12, e + (IOPT == 1 ? 161 : 162), at);
    if (safe.IERR() < 0) IERR = -1;
  }
  if (IERR < 0) {
    loadErrorBlock("ALRF80", IERR);
    writeMessage("     IELT =" + intField(IELT, 8) + " NLRES =" + intField(NLRES, 8));
  }
  loadTrace(safe.IPSW08() > 2, false, "ALRF80");
}

void RESL78(const Int* IADRES, Int& IRES, Int& ICPLX, Int& ICASE, Int& ICODE, Int& INDEX,
            Real& VALUE, Int& IERR) {
  IERR = 0;
  if (safe.IPSW07() > 6) writeMessage(" ENTERING RESL78");
  // The imaginary step reads nothing: IRES, ICASE, ICODE, INDEX and VALUE stay as the real step
  // left them, so the caller must pass them back unchanged. The following call, with ICPLX 1,
  // reads the next record.
  if (ICPLX == -1) {
    ICPLX = 1;
    return;
  }
  Real rec[kRecordWords] = {};
  // IRES is also the zero-based number of the record to read: with IRES 2 it starts 98 words after
  // the table's address.
  if (IADRES[2] != kRecordWords || IRES < 0 || IRES >= IADRES[3]) {
    IERR = -3;
  } else if (!readRealWords(IADRES[0], IADRES[1] + kRecordWords * IRES, kRecordWords, rec)) {
    IERR = -1;
  } else if (nearestInt(rec[6]) > (kRecordWords - 7) / 3) {
    IERR = -3;  // more triples than the record holds
  } else {
    // The count moves on only after the record has passed its checks, so a failed call leaves IRES
    // where it was.
    ++IRES;
    ICPLX = rec[5] > 0.0 ? -1 : 0;
    ICASE = nearestInt(rec[3]);
    ICODE = 0;
    INDEX = 0;
    VALUE = 0.0;
    // The triples (code, integer, real) from word 8 on.
    for (Int t = 0; t < nearestInt(rec[6]); ++t) {
      const Int code = nearestInt(rec[7 + 3 * t]);
      const Int value = nearestInt(rec[8 + 3 * t]);
      // A triple with code 10 replaces the result case taken from word 4.
      if (code == 10) ICASE = value;
      if (code == 2 || code == 7) {
        INDEX = value;
        VALUE = rec[9 + 3 * t];
        ICODE = code;
      }
    }
  }
  if (IERR < 0) {
    loadErrorBlock("RESL78", IERR);
    writeMessage("     IRES =" + intField(IRES, 8) + " ICPLX =" + intField(ICPLX, 4) +
                 "  IADRES =" + intField(IADRES[0], 6) + intField(IADRES[1], 10) +
                 intField(IADRES[2], 6) + intField(IADRES[3], 8));
  }
}

}  // namespace pelmox
