// PMAC80. The node's mass goes into WORK from word 1 (type code, then the matrix), so that
// LACC80 takes it as a caller's matrix; the products of one node pass through WORK into the
// load matrix. Masses beyond the node's freedoms are not taken.
#include "loads/point_mass_inertia_loads.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "loads/element_inertia_loads.hpp"
#include "loads/load_record_walk.hpp"
#include "loads/load_sums.hpp"
#include "matrix/incore_block_operations.hpp"
#include "matrix/incore_products.hpp"
#include "matrix/supermatrix_additions.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "model/node_transformations.hpp"
#include "model/node_transformations.hpp"

namespace pelmox {

namespace {
// The slot number and first free word count from 1, so slot 103 lies at p12 + 102 and word 74 of
// WORK is index 73.
constexpr Int kGcoord = 6, kBnmass = 48, kBgrav = 61, kBnacclo = 67, kBrigac = 113;
constexpr Int kLoadMatrixSlot = 103, kFirstFree = 74;
}  // namespace

void PMAC80(Int IELT, Int LEVEL, Int IPMAC, Int& IERR) {
  IERR = 0;
  if (safe.IPSW08() > 2)
    writeMessage(" ENTERING PMAC80 IELT =" + intField(IELT, 6) + " LEVEL =" + intField(LEVEL, 3) +
                 " IPMAC =" + intField(IPMAC, 3));
  Int IFMDSR = 0, IPMDSR = 0;
  // The zero left in IPMDSR makes a second call do nothing, so fail may call this before the
  // scratch space has been claimed as well as after.
  auto release = [&] {
    if (IPMDSR > 0) REMD03(IFMDSR, IPMDSR, 1);
    IPMDSR = 0;
  };
  auto fail = [&](Int flag) {
    release();
    IERR = flag;
    loadErrorReturn("PMAC80", IERR, IELT);
    writeMessage("     LEVEL =" + intField(LEVEL, 3) + " IPMAC =" + intField(IPMAC, 3));
  };
  if (LEVEL >= 2) return;
  if (IPMAC != 1 && IPMAC != 2) return fail(-6);
  const Int p12 = mplcdStart(IELT);
  const Int NLC = ICDR00(11, 14 * (IELT - 1) + 5);
  const Int p13 = ICDR00(12, p12 + 12);
  const Int NIG = ICDR00(13, p13), NTRANS = ICDR00(13, p13 + 3);
  const Int p15 = ICDR00(12, p12 + 14), p57 = ICDR00(12, p12 + 56);
  std::array<Int, 3> mass{}, coord{}, grav{}, nacc{}, rig{};
  if (safe.IERR() < 0 || !loadGroupEntry(p57, kBnmass, mass) ||
      !loadGroupEntry(p57, kGcoord, coord) || !loadGroupEntry(p57, kBgrav, grav) ||
      !loadGroupEntry(p57, kBnacclo, nacc) || !loadGroupEntry(p57, kBrigac, rig))
    return fail(-1);
  if (mass[2] < 1 || NLC < 1) return;
  // Acceleration load cases need at least one acceleration group to act on the masses; IPMAC 2
  // passes on without this test.
  if (IPMAC == 1 && grav[2] < 1 && nacc[2] < 1 && rig[2] < 1) return;
  const Int maxsub = safe.MAXSUB(), NWORK = safe.NWORK();
  // With maxsub 50 this asks for 74 + 36 + 2500 = 2610 words: the head of WORK, one 6 by 6 matrix
  // and one submatrix.
  if (NWORK < kFirstFree + 36 + maxsub * maxsub) return fail(-4);
  // The load matrix, or a temporary one that is turned before it is added.
  Int loadMdi = ICDR00(12, p12 + kLoadMatrixSlot - 1);
  // A slot entry with a type code below kRectangular counts as no matrix, so a new one is made and
  // takes over the slot.
  if (loadMdi > 0 && ICDR00(41, loadMdi + 2) < kRectangular) loadMdi = 0;
  if (safe.IERR() < 0) return fail(-1);
  const Int nrow = ICDR00(15, p15 + NIG) - 1;
  // With transformed nodes the relief loads gather in a matrix of their own, so that TRAN80 turns
  // them alone and leaves loads already in the load matrix as they are.
  const bool temporary = IPMAC == 2 && NTRANS > 0;
  Int target = loadMdi;
  if (temporary || loadMdi < 1) {
    target = MCDE03(kRectangular, nrow, NLC, maxsub, maxsub, 41, 42);
    if (target < 1) return fail(-1);
    Int file = ICDR00(58, 10);
    ALSZ03(41, target, file);
    if (safe.IERR() < 0) return fail(-1);
    // A new matrix that needs no turning goes into the slot at once; a temporary one must wait
    // until it has been turned.
    if (!temporary) {
      Int ip = p12 + kLoadMatrixSlot - 1;
      SCDW00(12, ip, target);
      loadMdi = target;
    }
  }
  IFMDSR = ICDR00(58, 31);
  IPMDSR = IAMD03(IFMDSR, 1);
  if (safe.IERR() < 0 || IPMDSR < 1) {
    IPMDSR = 0;
    return fail(-1);
  }
  // The scratch area of 12 * NLC words is used in two halves: the node's products first, then its
  // accelerations. With NLC 3 the second half starts 18 words in.
  const Int IPMSAC = IPMDSR + 6 * NLC;
  std::vector<Real> WORK(static_cast<std::size_t>(NWORK), 0.0);
  std::vector<Real> wsub(static_cast<std::size_t>(maxsub * maxsub));
  std::vector<Int> iwa(200);
  LoadRecordWalk walk(mass);
  Real d[8];
  for (;;) {
    const auto step = walk.next(8, d);
    if (step == LoadRecordWalk::Step::End) break;
    if (step != LoadRecordWalk::Step::Record || walk.count() < 2) return fail(-1);
    Int at = IPMDSR;
    MDAC02(IFMDSR, at, 12 * NLC, 0.0);
    const Int node = nearestInt(d[0]);
    if (node < 1 || node > NIG) return fail(-5);
    const Int first = ICDR00(15, p15 + node - 1);
    // Array 15 holds each node's first row, so the next entry minus this one is the freedom count:
    // 13 and 19 give F = 6.
    const Int F = ICDR00(15, p15 + node) - first;
    if (safe.IERR() < 0) return fail(-1);
    if (F < 1) continue;
    if (F > 6) return fail(-5);
    // The count is the smallest of the stated number, the values present after the first two, and
    // F. Six masses at a node of three freedoms give n = 3.
    const Int n = std::clamp<Int>(std::min(nearestInt(d[1]), walk.count() - 2), 0, F);
    // Masses the record does not give must count as zero, and the previous node's matrix must not
    // show through.
    std::fill(WORK.begin(), WORK.begin() + kFirstFree + 36, 0.0);
    at = walk.address() + 3;
    if (n > 0) MARD02(mass[0], at, n, WORK.data() + 1);
    if (safe.IERR() < 0) return fail(-1);
    // Code 2 announces a diagonal held in the words that follow; a transformed node changes it to
    // 4, since turning fills the whole F by F matrix.
    WORK[0] = 2.0;
    Int ITRANS = 0;
    Real R[9] = {};
    if (NTRANS > 0) {
      Int f = 0;
      GNTR80(IELT, node, iwa.data(), static_cast<Int>(iwa.size()), ITRANS, R, f);
      if (f < 0) return fail(-2);
    }
    if (ITRANS > 0) {
      // The 3 by 3 rotation acts on whole triples, so it fits three freedoms, or six taken as two
      // triples.
      if (F != 3 && F != 6) return fail(-5);
      Real Rt[9], A[36] = {}, D[36] = {};
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) Rt[i + 3 * j] = R[j + 3 * i];
      Int f = 0;
      // A gets the transposed rotation on its diagonal, at row 1 and for six freedoms again at row
      // 4; the rest stays zero, so the two triples do not mix.
      INSM11(Rt, A, 3, 3, F, F, 1, 1, 0, f);
      if (F == 6) INSM11(Rt, A, 3, 3, F, F, 4, 4, 0, f);
      for (Int i = 0; i < F; ++i) D[i + F * i] = WORK[static_cast<std::size_t>(1 + i)];
      // The unturned matrix is laid at word 74 because the result, at most 36 words from word 2,
      // then cannot overlap it. It is wiped afterwards, as LACC80 is told that free space starts
      // there.
      std::copy(D, D + F * F, WORK.begin() + kFirstFree - 1);
      MCON11(A, WORK.data() + kFirstFree - 1, WORK.data() + 1, F, F, f);
      if (f < 0) return fail(-2);
      std::fill(WORK.begin() + kFirstFree - 1, WORK.begin() + kFirstFree - 1 + F * F, 0.0);
      WORK[0] = 4.0;
    }
    Int icfree = kFirstFree, f = 0;
    const Int nodes[1] = {node};
    // The node goes in as an element of one node. For inertia relief the load case count is passed
    // negated.
    LACC80(IELT, -1, IFMDSR, IPMDSR, IPMSAC, IPMAC == 2 ? -NLC : NLC, 1, nodes, icfree,
           WORK.data(), f);
    if (f < 0) return fail(-2);
    // Load sums at the node.
    if (5 * node > coord[2]) return fail(-3);
    Real xyz[5] = {};
    // A coordinate record takes five words with x, y, z last: node 3 starts 10 words in and needs
    // a group length of at least 15.
    at = coord[1] + 5 * (node - 1);
    MARD02(coord[0], at, 5, xyz);
    if (safe.IERR() < 0) return fail(-1);
    PSUM80(IELT, IFMDSR, IPMDSR, NLC, 1, nodes, &xyz[2], &xyz[3], &xyz[4], f);
    if (f < 0) return fail(-2);
    // The node's vectors into the target matrix.
    if (F * NLC > NWORK - maxsub * maxsub) return fail(-4);
    at = IPMDSR;
    // The products overwrite the mass matrix in WORK, which is no longer needed; the next record
    // sets it up again.
    MARD02(IFMDSR, at, F * NLC, WORK.data());
    if (safe.IERR() < 0) return fail(-1);
    // Mode 2 adds to what the matrix holds, so several mass records of one node sum up and loads
    // from elsewhere are kept.
    TRAM82(WORK.data(), 41, target, first, 1, F, NLC, wsub, 2, f);
    if (safe.IERR() < 0 || f < 0) return fail(-2);
  }
  if (temporary) {
    Int f = 0;
    TRAN80(IELT, -target, f);
    if (f < 0) return fail(-2);
    // Without an earlier load matrix the turned one takes the slot and must stay; otherwise it is
    // added and its space given back.
    if (loadMdi < 1) {
      Int ip = p12 + kLoadMatrixSlot - 1;
      SCDW00(12, ip, target);
    } else {
      ADDM21(41, loadMdi, 41, target, 41, loadMdi, 1, f);
      if (f < 0) return fail(-2);
      RESM03(41, target);
    }
    if (safe.IERR() < 0) return fail(-1);
  }
  release();
  if (safe.IPSW08() > 2) writeMessage(" LEAVING PMAC80     IERR =" + intField(IERR, 5));
}

}  // namespace pelmox
