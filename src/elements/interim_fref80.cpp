// Interim stand-in for FREF80: a lookup in the table of the stand-in while a test fills it,
// else in the reference index that CREF80 builds (see the header).
#include "elements/interim_fref80.hpp"

#include <algorithm>
#include <vector>

#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/control_words.hpp"
#include "elements/zorvu/element_trace.hpp"

namespace pelmox {

void resetFref80StandIn() { fref80StandIn = Fref80StandIn{}; }

namespace {

// Searches the reference index of superelement IELT (MPLCD word 63) as the lookup will: the
// entries of IREFTY in order, the first match wins; a MISOPL record comes back as MISOSEL.
void searchIndex(Int IELT, Int IREFTY, Int IREFNO, Int NARR, std::span<Real> ARR, Int& IDTYPE,
                 Int& IERR) {
  auto fail = [&](Int flag) {
    IERR = flag;
    zorvu::traceLine(safe.IW(), "");
    zorvu::traceLine(safe.IW(), " *** ERROR RETURN FROM FREF80");
    zorvu::traceInt(safe.IW(), "     ERROR FLAG =", IERR);
  };
  if (IREFTY < 1 || IREFTY > 15 || IREFNO < 1) {
    zorvu::traceLine(safe.IW(), "");
    zorvu::traceLine(safe.IW(), "     INPUT PARAMETERS IN ERROR");
    return fail(-3);
  }
  bool failed = false;
  const Int p12 = elements::readControlWord(11, 14 * (IELT - 1) + 13, failed);
  const Int p63 = elements::readControlWord(12, p12 + 62, failed);
  const Int p57 = elements::readControlWord(12, p12 + 56, failed);
  if (failed || p63 < 1) {
    zorvu::traceLine(safe.IW(), " *** FREF80: property lookup is not available in this build");
    return fail(-1);
  }
  const Int first = elements::readControlWord(63, p63 + 3 * IREFTY - 2, failed);
  const Int words = elements::readControlWord(63, p63 + 3 * IREFTY - 1, failed);
  if (failed) return fail(-1);
  std::vector<Int> list(static_cast<std::size_t>(std::max<Int>(words, 0)));
  Int ip = first;
  if (words > 0) NCDR01(63, ip, words, list.data());
  if (safe.IERR() < 0) return fail(-1);
  for (std::size_t k = 0; k + 2 < list.size(); k += 3) {
    if (list[k] != IREFNO) continue;
    const Int idtype = list[k + 2], address = list[k + 1];
    const Int file = elements::readControlWord(57, p57 + 3 * idtype - 3, failed);
    if (failed) return fail(-1);
    Real head = 0.0;
    Int at = address - 1;
    MARD02(file, at, 1, &head);
    const Int n = std::min({elements::nearestInteger(head), NARR, static_cast<Int>(ARR.size())});
    if (n > 0) MARD02(file, at, n, ARR.data());
    if (safe.IERR() < 0) return fail(-1);
    IDTYPE = idtype;
    if (idtype == 19 && ARR.size() >= 2) {  // MISOPL: word 2 becomes word 10 / word 11
      Real w[2] = {0.0, 0.0};
      at = address + 9;
      MARD02(file, at, 2, w);
      if (safe.IERR() < 0) return fail(-1);
      ARR[1] = w[0] / w[1];
      IDTYPE = 18;
    }
    return;
  }
}

}  // namespace

void FREF80(Int IELT, Int IREFTY, Int IREFNO, Int NARR, std::span<Real> ARR, Int& IDTYPE,
            Int& IERR) {
  IDTYPE = 0;
  IERR = 0;
  if (NARR < 1) {
    IERR = -4;
    return;
  }
  if (fref80StandIn.records.empty()) return searchIndex(IELT, IREFTY, IREFNO, NARR, ARR, IDTYPE, IERR);
  for (const auto& r : fref80StandIn.records) {
    if (r.IREFTY != IREFTY || r.IREFNO != IREFNO) continue;
    const std::size_t n = std::min({r.words.size(), static_cast<std::size_t>(NARR), ARR.size()});
    std::copy_n(r.words.begin(), n, ARR.begin());
    IDTYPE = r.IDTYPE;
    return;
  }
}

}  // namespace pelmox
