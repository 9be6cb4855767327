// LGMA80. The scratch area on the file of MDFI word 31 holds the element's load vectors
// (NBGLOB x NLC) and behind them LACC80's second block; it is reserved as one piece, so that
// no other allocation on that file can land inside it while the loads are formed.
#include "elements/mass_element_loads.hpp"

#include <array>
#include <string>

#include "control/line_helpers.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/work_arrays.hpp"
#include "elements/control_words.hpp"
#include "elements/element_load_matrices.hpp"
#include "loads/element_inertia_loads.hpp"
#include "loads/load_record_walk.hpp"
#include "loads/load_sums.hpp"

namespace pelmox {

namespace {
// Builds the inertia load vectors of a one- or two-node element in a scratch area and passes them
// on as its load matrix. Control words lead to the load groups and the coordinate group; without
// gravity or acceleration entries the work ends before anything is reserved. Otherwise the area is
// reserved and zeroed, and LACC80, PSUM80 and ALLP81 run on it in that order. Data-handling errors
// travel in the shared safe.IERR(), which is tested between steps.
constexpr Int kGcoord = 6, kBgrav = 61, kBnacclo = 67, kBrigac = 113;
}  // namespace

void LGMA80(Int IELT, Int ISE, Int ITYP, Int IFILE, Int NNOD, const Int* NODE, Int NBGLOB,
            Int NLC, Int& IERR) {
  IERR = 0;
  const bool trace = safe.IPSW08() > 2;
  Int file = 0, area = 0, words = 0;
  // A pending negative safe.IERR() is set aside during the release and restored afterwards, so the
  // first error survives. With none pending, an error from REMD03 itself stays set for the caller
  // to test. Clearing area makes a second call do nothing.
  auto giveBack = [&] {
    if (area < 1) return;
    const Int keep = safe.IERR();
    if (keep < 0) safe.IERR() = 0;
    REMD03(file, area, words);
    area = 0;
    if (keep < 0) safe.IERR() = keep;
  };
  auto fail = [&](Int flag) {
    giveBack();
    IERR = flag;
    loadErrorReturn("LGMA80", IERR, IELT);
    writeMessage("     ISE =" + intField(ISE, 6) + " ITYP =" + intField(ITYP, 6) + " IFILE =" +
                 intField(IFILE, 3) + " NNOD =" + intField(NNOD, 3) + " NBGLOB =" +
                 intField(NBGLOB, 4) + " NLC =" + intField(NLC, 4));
    std::string nodes = "     NODE =";
    // NNOD may be out of range here, since the -3 exit also reports through this path: an NNOD of
    // 5 prints two nodes, a negative one none.
    for (Int k = 0; k < NNOD && k < 2; ++k) nodes += intField(NODE[k], 8);
    writeMessage(nodes);
  };
  if (trace)
    writeMessage(" ENTERING LGMA80 IELT =" + intField(IELT, 6) + " ISE =" + intField(ISE, 6));
  if (NNOD < 1 || NNOD > 2) return fail(-3);
  if (NLC < 1 || NBGLOB < 1) return;
  bool failed = false;
  // Entries are 14 words long, so IELT 3 reads word 14 · 2 + 13 = 41.
  const Int ipmplc = elements::readControlWord(11, 14 * (IELT - 1) + 13, failed);
  const Int p57 = elements::readControlWord(12, ipmplc + 56, failed);
  if (failed) return fail(-1);
  std::array<Int, 3> grav{}, nacc{}, rig{}, coord{};
  if (!loadGroupEntry(p57, kBgrav, grav) || !loadGroupEntry(p57, kBnacclo, nacc) ||
      !loadGroupEntry(p57, kBrigac, rig) || !loadGroupEntry(p57, kGcoord, coord))
    return fail(-1);
  if (grav[2] < 1 && nacc[2] < 1 && rig[2] < 1) {
    if (trace) writeMessage(" LEAVING LGMA80 ");
    return;
  }
  std::array<Real, 2> X{}, Y{}, Z{};
  for (Int k = 0; k < NNOD; ++k) {
    std::array<Real, 5> rec{};
    const Int got = nodeCoordinateRecord(coord, NODE[k], rec);
    if (got < 0) return fail(-1);
    if (got > 0) return fail(-5);
    X[static_cast<std::size_t>(k)] = rec[2];
    Y[static_cast<std::size_t>(k)] = rec[3];
    Z[static_cast<std::size_t>(k)] = rec[4];
  }
  file = elements::readControlWord(58, 31, failed);
  if (failed) return fail(-1);
  // With NBGLOB 12 and NLC 3 this is 72 words, and LACC80's second block starts at area + 36.
  words = 2 * NBGLOB * NLC;
  area = IAMD03(file, words);
  if (safe.IERR() < 0 || area < 1) {
    // Zeroed so that giveBack, called by fail, does not release an area that was never obtained.
    area = 0;
    return fail(-1);
  }
  Int ip = area;
  MDAC02(file, ip, words, 0.0);
  if (safe.IERR() < 0) return fail(-1);
  Int icfree = 1, e = 0;
  LACC80(IELT, ITYP, file, area, area + NBGLOB * NLC, NLC, NNOD, NODE, icfree, WORK(), e);
  if (e < 0) return fail(-2);
  PSUM80(IELT, file, area, NLC, NNOD, NODE, X.data(), Y.data(), Z.data(), e);
  if (e < 0) return fail(-2);
  ALLP81(ITYP, 1, NBGLOB, NLC, file, area, IFILE, e);
  if (e < 0) return fail(-2);
  giveBack();
  if (safe.IERR() < 0) return fail(-1);
  if (trace) writeMessage(" LEAVING LGMA80 ");
}

}  // namespace pelmox
