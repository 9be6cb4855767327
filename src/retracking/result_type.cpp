// Analysis kind and result-type selection of the retracking.
#include "retracking/result_type.hpp"
#include "control/line_helpers.hpp"

#include <array>
#include <cmath>
#include <string>

#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "parallel/named_variables.hpp"
#include "solution/solution_messages.hpp"

namespace pelmox {

namespace {

// Answers two questions about a retracking run: which kind of analysis is being treated, and
// whether a given retrack set is wanted. Both answers come from control data that points to where
// the values are stored, and a descriptor with length below 1 counts as absent. In a split run the
// wanted run identification is also shared through a named variable, so a process without its own
// value can take it from there.
void iw(const std::string& line) { solutionMessage(line); }
std::string field(Int value, int width) { return solutionField(value, width); }

bool splitRun() {
  Int mode = 0;
  return SPLT00("GET", "SPLIT", mode) && mode > 0;
}

}  // namespace

// Only the last decimal digit counts: code 25 has digit 5 and gives kind 1. Codes ending in 7, 9
// or 0 give 0, which matches no positive wanted kind.
Int resultKind(Int ID2) {
  switch (ID2 % 10) {
    case 1: return 2;
    case 2: case 3: case 4: return 3;
    case 5: case 6: return 1;
    case 8: return 4;
    default: return 0;
  }
}

void ITER78(Int& ILOANA, Int& IERR) {
  IERR = 0;
  ILOANA = 0;
  std::array<Int, 6> desc{};
  Int ip = 34;
  NCDR01(59, ip, 6, desc.data());
  bool first = false, second = false;
  // Each descriptor is three words: array, address, length. The second is read last, so its
  // nonzero word replaces the result of the first, while a zero word leaves it: first -1 and
  // second 0 still give ILOANA 1.
  for (int d = 0; d < 2 && safe.IERR() >= 0; ++d) {
    const Int ia = desc[static_cast<std::size_t>(3 * d)], at = desc[static_cast<std::size_t>(3 * d + 1)];
    if (desc[static_cast<std::size_t>(3 * d + 2)] < 1) continue;
    const Int w = ICDR00(ia, at);
    if (w < 0) ILOANA = 1;
    if (w > 0) ILOANA = 2;
    (d == 0 ? first : second) = true;
  }
  if (safe.IERR() < 0) {
    IERR = -1;
    iw("");
    iw(" *** ERROR RETURN FROM ITER78");
    iw("     ERROR FLAG =" + field(IERR, 5));
    return;
  }
  iw("");
  iw("     ILOANA from ITER78 =" + field(ILOANA, 3));
  if (ILOANA == 1) iw("     Static analysis with calc. of geometric stiffness.");
  if (ILOANA == 2) {
    if (first) iw("     Analysis with updated stiffness matrices.");
    if (second) iw("     Buckling modes.");
  }
}

void RTYP78(Int ID1, Int ID2, Int& ICORR, Int& IERR) {
  IERR = 0;
  ICORR = 0;
  auto fail = [&] {
    IERR = -1;
    iw("");
    iw(" *** ERROR RETURN FROM RTYP78");
    iw("     ERROR FLAG =" + field(IERR, 5));
    iw("     WITH INPUT PARAMETERS: ");
    iw("     ID1 =" + field(ID1, 8) + "  ID2 =" + field(ID2, 8));
  };
  std::array<Int, 3> where{};
  Int ip = 148;
  NCDR01(56, ip, 3, where.data());
  if (safe.IERR() < 0) return fail();
  // Zero means "no restriction" for both values, which is also what a record too short to hold
  // them gives.
  Int kind = 0, IRID = 0;
  if (where[2] >= 1) {
    ICORR = 1;
    // Only the four values used are read; a shorter record leaves the missing ones 0.
    std::array<Real, 4> values{};
    Int at = where[1];
    MARD02(where[0], at, std::min<Int>(where[2], 4), values.data());
    if (safe.IERR() < 0) return fail();
    kind = nearestInt(values[2]);
    IRID = nearestInt(values[3]);
  }
  const bool split = splitRun();
  std::string t1, t2;
  // A process with its own identification publishes it; one without fetches it, and a failed fetch
  // counts as no restriction.
  if (split && IRID > 0) {
    Int st = 0;
    PARVAR("PUT", "PARCOM+IRID", t1, t2, IRID, st);
  } else if (split && IRID == 0) {
    Int value = 0, st = 0;
    PARVAR("GET", "PARCOM+IRID", t1, t2, value, st);
    IRID = st == 0 ? value : 0;
    // A fetched identification is a selection too, even when this process found no selection
    // record.
    if (IRID > 0) ICORR = 1;
  }
  // One mismatch is enough to reject. With kind 3 and IRID 5, the set ID1 = 5, ID2 = 12 passes
  // (digit 2 is kind 3), but ID1 = 4 gives -1.
  if ((kind > 0 && kind != resultKind(ID2)) || (IRID > 0 && IRID != ID1)) ICORR = -1;
}

}  // namespace pelmox
