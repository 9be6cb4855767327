// GREC74 (see the header). The record layer converts a record stored in single precision piece
// by piece; a record that is not on the file is
// an error here, never stale data taken as read.
#include "retracking/result_record_input.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "control/line_helpers.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/safe_parameters.hpp"
#include "results/direct_records.hpp"
#include "results/record_access.hpp"

namespace pelmox {

void GREC74(std::string_view IDGR, const Int* IREF, Int NREF, Real* DATA, Int NWG, Int& IERR) {
  IERR = 0;
  const Int trace = safe.IPSW07();
  auto fail = [&](Int flag, Int status) {
    IERR = flag;
    writeMessageBlanks(1);
    writeMessage(" *** ERROR RETURN FROM GREC74");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    std::string refs;
    for (Int k = 0; k < std::max<Int>(NREF, 1); ++k) refs += intField(IREF[k], 8);
    writeMessage("     IDGR = " + std::string(IDGR) + "   NREF =" + intField(NREF, 4) + "   NWG =" +
                 intField(NWG, 8) + "   IREF =" + refs);
    if (status != 0) writeMessage("     STATUS FROM THE RECORD LAYER =" + intField(status, 7));
  };
  if (trace > 3) writeMessage(" ENTERING GREC74 " + std::string(IDGR));
  if (grec74Reader) {
    std::fill(DATA, DATA + std::max<Int>(NWG, 0), 0.0);
    grec74Reader(IDGR, IREF, NREF, DATA, NWG, IERR);
    if (IERR < 0) fail(IERR, 0);
    return;
  }
  const Int precision = MDPR02(1);
  Int nwg = 0, st = 0;
  std::fill(DATA, DATA + std::max<Int>(NWG, 0), 0.0);
  if (safe.IERR() < 0) return fail(-1, 0);
  if (precision != 1 && precision != 2) return fail(-3, 0);
  // The record layer wants room for six words at least: a shorter request reads through a
  // buffer of six.
  if (NWG >= 6) {
    GRES73_D(IDGR, nwg, IREF, std::max<Int>(NREF, 1), DATA, NWG, st);
  } else {
    std::array<Real, 6> room{};
    GRES73_D(IDGR, nwg, IREF, std::max<Int>(NREF, 1), room.data(), 6, st);
    std::copy_n(room.begin(), std::max<Int>(NWG, 0), DATA);
  }
  if (st < 0 || st == 7305 || st == 7306 || st == 7309) return fail(-2, st);
  if (safe.IERR() < 0) return fail(-1, 0);
  if (trace > 7)
    for (Int k = 0; k < NWG; ++k) writeMessage(realField("(1PE14.6)", DATA[k]));
  if (trace > 3) writeMessage(" LEAVING GREC74");
}

}  // namespace pelmox
