// SMCF80, SMCH80, AMSC80, PMSU80. All 6x6 matrices are column-major; M(i,j) is row i, column j.
// Whether a superelement is summed at all follows its DYMA mass option, the dynamic-analysis
// commands, CMAS (ANTYP, MSUM, parameter 8) and INRF.
#include "loads/mass_sums.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "control/command_lookups.hpp"
#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "control/working_file_attach.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/mass_option.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "loads/load_record_walk.hpp"
#include "matrix/incore_lu.hpp"
#include "matrix/incore_products.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "model/node_transformations.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

namespace {

using M6 = std::array<Real, 36>;
constexpr Int kGcoord = 6, kBnmass = 48, kGelmnt2 = 49, kIdent = 1;

// Both indices run from 1, as in the formulas: (2,3) is word (3-1)*6 + (2-1) = 13 of the array.
Real& at(M6& m, int i, int j) { return m[static_cast<std::size_t>((j - 1) * 6 + (i - 1))]; }
Real at(const M6& m, int i, int j) { return m[static_cast<std::size_t>((j - 1) * 6 + (i - 1))]; }

// T(P): the motion of P from the motion of the origin.
M6 rigidMotion(const Real* P) {
  // P moves with the origin plus the rotation vector crossed with P, and its rotations are those
  // of the origin. For P = (1, 2, 3), row 1 has 3 in column 5 and -2 in column 6.
  M6 t{};
  for (int i = 1; i <= 6; ++i) at(t, i, i) = 1.0;
  at(t, 1, 5) = P[2], at(t, 1, 6) = -P[1];
  at(t, 2, 4) = -P[2], at(t, 2, 6) = P[0];
  at(t, 3, 4) = P[1], at(t, 3, 5) = -P[0];
  return t;
}

// S += T(P)'·B·T(P); false when the product fails.
bool addAbout(const M6& B, const Real* P, M6& S) {
  // B is a mass matrix about P in the superelement's axes. The product goes to c first, so a
  // failure leaves S as it was. A mass of 2 at (1, 0, 0) adds 2 to S(2,6) and -2 to S(3,5), the
  // couplings that closeSums finds the centroid from.
  const M6 t = rigidMotion(P);
  M6 c{};
  Int e = 0;
  MCON11(t.data(), B.data(), c.data(), 6, 6, e);
  if (e < 0) return false;
  for (std::size_t k = 0; k < 36; ++k) S[k] += c[k];
  return true;
}

// PointOnly leaves out the masses of elements and subelements and sums just the BNMASS records,
// while All takes both. With None the callers return before anything is stored.
enum class SumMode { None, PointOnly, All };

// What to sum and the dynamic-analysis indicator L; false after a failed command lookup.
bool sumRequest(Int p12, SumMode& mode, Int& L) {
  Int imas = 0, e = 0;
  IMAS80(p12, imas, e);
  if (e < 0) return false;
  L = 0;
  for (Int w : {18, 21, 24, 27, 210}) L += ICDR00(56, w);
  if (safe.IERR() < 0) return false;
  // Parameter K of CMAS, 0 when not given or not on the card.
  auto cmas = [&](Int k, Int& v) {
    v = 0;
    CARP80("CMAS", 0, k, v, e);
    if (e == -4) v = 0, e = 0;
    return e >= 0;
  };
  Int antyp = 0, p8 = 0, msum = 0;
  if (!cmas(2, antyp) || !cmas(8, p8) || !cmas(3, msum)) return false;
  // These two override the sum from array 56, and their order matters: a parameter 8 above 0
  // clears L even when ANTYP is 2.
  if (antyp == 2) L = 1;
  if (p8 > 0) L = 0;
  Int S = msum;
  if (ICDR00(56, 75) > 0) S = 1;
  if (safe.IERR() < 0) return false;
  // The superelement's mass option decides first. Without one, a positive L limits the sums to
  // point masses, so MSUM and word 75 count only when L is not above 0.
  if (imas != 0) mode = SumMode::All;
  else if (L > 0) mode = SumMode::PointOnly;
  else mode = S != 0 ? SumMode::All : SumMode::None;
  return true;
}

// Coordinates of internal node NODE from GCOORD: its own place first, then a scan. False when
// it has none (or a read failed; IERR of /SAFE/ tells).
bool nodeCoordinates(const std::array<Int, 3>& gcoord, Int node, Real* P) {
  if (node < 1) return false;
  // The direct read assumes records of 5 words in node order: node 3 starts 10 words into the
  // group, which must hold 15. The node number found there is checked, since another order would
  // give another node's coordinates, and on a mismatch the scan below searches for the node.
  if (5 * node <= gcoord[2]) {
    Real w[5];
    Int ip = gcoord[1] + 5 * (node - 1);
    MARD02(gcoord[0], ip, 5, w);
    if (safe.IERR() < 0) return false;
    if (nearestInt(w[1]) == node) {
      P[0] = w[2], P[1] = w[3], P[2] = w[4];
      return true;
    }
  }
  LoadRecordWalk walk(gcoord);
  Real d[4];
  while (walk.next(4, d) == LoadRecordWalk::Step::Record) {
    if (nearestInt(d[0]) != node) continue;
    P[0] = d[1], P[1] = d[2], P[2] = d[3];
    return true;
  }
  return false;
}

// p12 and p13 are the superelement's starts in arrays 12 and 13. Node numbers above nig are
// refused, and nigt above 0 makes pointMasses ask for node transformations. gcoord and bnmass hold
// the file, address and length of their record groups.
struct Superelement {
  Int p12 = 0, p13 = 0, nse = 0, level = 0, nig = 0, nigt = 0;
  std::array<Int, 3> gcoord{}, bnmass{};
};

bool readSuperelement(Int IELT, Superelement& s) {
  s.p12 = mplcdStart(IELT);
  s.nse = ICDR00(11, 14 * (IELT - 1) + 1);
  s.level = ICDR00(11, 14 * (IELT - 1) + 2);
  s.p13 = ICDR00(12, s.p12 + 12);
  const Int p57 = ICDR00(12, s.p12 + 56);
  if (safe.IERR() < 0) return false;
  s.nig = ICDR00(13, s.p13);
  s.nigt = ICDR00(13, s.p13 + 3);
  return safe.IERR() >= 0 && loadGroupEntry(p57, kGcoord, s.gcoord) &&
         loadGroupEntry(p57, kBnmass, s.bnmass);
}

// The superelement's data and what to sum (mode None: nothing). Returns 0, -1 (data
// handling) or -2 (a command lookup failed, or no GCOORD group while there is something to sum).
Int openSums(Int IELT, Superelement& s, SumMode& mode, Int& L) {
  if (!readSuperelement(IELT, s)) return -1;
  if (!sumRequest(s.p12, mode, L)) return -2;
  return mode != SumMode::None && s.gcoord[2] < 1 ? -2 : 0;
}

// First freedom of node N and its number of freedoms (array 15); false on a failure.
bool nodeFreedoms(Int p15, Int n, Int& first, Int& count) {
  // Array 15 holds first freedoms, so a count needs the entry after the node's own: starts 1, 7,
  // 10 give node 2 the first freedom 7 and 3 freedoms.
  first = ICDR00(15, p15 + n - 1);
  count = ICDR00(15, p15 + n) - first;
  return safe.IERR() >= 0;
}


void printAndRepeat(const std::string& text) {
  WRLINE(std::string_view(text));
  writeMessage(text);
}

// The point masses of S into NODAL. SMCH80 places mass j on the freedom code of the node's j-th
// row (CODES true), SMCF80 on freedom j. Returns 0 or a negative flag (-1, -2, -7).
Int pointMasses(Int IELT, const Superelement& s, bool codes, M6& nodal) {
  const Int p15 = ICDR00(12, s.p12 + 14), p55 = codes ? ICDR00(12, s.p12 + 54) : 0;
  if (safe.IERR() < 0) return -1;
  LoadRecordWalk walk(s.bnmass);
  Real d[8];
  for (;;) {
    const auto step = walk.next(8, d);
    if (step == LoadRecordWalk::Step::End) return 0;
    if (step != LoadRecordWalk::Step::Record) return step == LoadRecordWalk::Step::ReadFailed ? -1 : -7;
    const Int node = nearestInt(d[0]);
    if (node < 1 || node > s.nig) return -7;
    Int first = 0, nf = 0;
    if (!nodeFreedoms(p15, node, first, nf)) return -1;
    // The masses in the record are its data words less the two for node and count. A record
    // stating 6 masses at a node of 3 freedoms uses the first 3, and no word beyond the record
    // gets into B.
    const Int n = std::min({nearestInt(d[1]), nf, Int{6}, walk.count() - 2});
    M6 B{};
    for (Int j = 1; j <= n; ++j) {
      Int code = static_cast<Int>(j);
      if (codes) {
        code = ICDR00(55, p55 + first - 1 + j - 1);
        if (safe.IERR() < 0) return -1;
        // Other codes have no place in the 6x6 matrix, so their masses are left out. Rows with the
        // same code add up on the diagonal.
        if (code < 1 || code > 6) continue;
      }
      at(B, static_cast<int>(code), static_cast<int>(code)) += d[1 + j];
    }
    // B must be turned by the node's transformation before addAbout, which only shifts between
    // parallel axes. G, stored by columns, serves translations and rotations alike.
    if (s.nigt > 0) {
      Int itrans = 0, e = 0, iwa[16] = {};
      Real G[9];
      GNTR80(IELT, node, iwa, 16, itrans, G, e);
      if (e < 0) return -2;
      if (itrans > 0) {  // B := H·B·H' with H = diag(G, G)
        M6 H{}, HB{}, out{};
        for (int i = 1; i <= 3; ++i)
          for (int j = 1; j <= 3; ++j) at(H, i, j) = at(H, i + 3, j + 3) = G[(j - 1) * 3 + (i - 1)];
        MULT10(H.data(), B.data(), HB.data(), 6, 6, 6, 1, e);
        if (e >= 0) MULT10(HB.data(), H.data(), out.data(), 6, 6, 6, 3, e);
        if (e < 0) return -2;
        B = out;
      }
    }
    Real P[3];
    if (!nodeCoordinates(s.gcoord, node, P)) return safe.IERR() < 0 ? -1 : -7;
    if (!addAbout(B, P, nodal)) return -2;
  }
}

// The point masses (placed by freedom codes when CODES), centroid, mass at centroid and storage
// of the sums GMASS. Returns the flag of the routine NAME: 0, 1 (centroid fallback), a flag of
// the point masses, STORAGEFLAG (-8 / -4), -1 or -2.
Int closeSums(std::string_view name, Int IELT, const Superelement& s, bool codes, M6& gmass,
              bool haveMass, Int L, Int storageFlag) {
  // The point masses are summed apart because they are also stored on their own.
  M6 nodal{};
  const bool nodalKept = s.bnmass[2] > 0;
  if (nodalKept) {
    const Int f = pointMasses(IELT, s, codes, nodal);
    if (f < 0) return f;
    for (std::size_t q = 0; q < 36; ++q) gmass[q] += nodal[q];
    haveMass = true;
  }
  // Without any mass nothing is reserved or stored and the flag is 0. The warning is given only
  // when L is above 0.
  if (!haveMass) {
    if (L > 0) {
      CHGLIN(1);
      printAndRepeat(" *** WARNING There is no mass defined for this superelement");
    }
    return 0;
  }
  Int flag = 0;
  const Real tol = singularityTolerance();
  auto M = [&](int i, int j) { return at(gmass, i, j); };
  // The centroid is the point about which the translation-rotation block has no skew part. The
  // first of the three equations is (M22+M33)x - M21 y - M31 z = M26 - M35. For a mass of 2 at (1,
  // 0, 0) it reads 4x = 2 + 2, so x = 1.
  Real A[9] = {M(2, 2) + M(3, 3), -M(1, 2), -M(1, 3), -M(2, 1), M(3, 3) + M(1, 1),
               -M(2, 3), -M(3, 1), -M(3, 2), M(1, 1) + M(2, 2)};  // by columns
  const Real a11 = A[0], a22 = A[4], a33 = A[8];
  // The right-hand side on entry to SOLV12, the centroid on return.
  Real c[3] = {M(2, 6) - M(3, 5), M(3, 4) - M(1, 6), M(1, 5) - M(2, 4)};
  Int e = 0;
  SOLV12(A, c, 3, 1, tol, e);
  if (e < 0) {
    // The flag is 1 whichever branch below is taken, and the sums are still stored. If no branch
    // fits, c is the origin and the matrix at the centroid equals gmass.
    flag = 1;
    writeMessage(" *** WARNING   " + std::string(name) + " COULD NOT COMPUTE THE CENTROID FOR IELT =" +
                 intField(IELT, 6));
    c[0] = c[1] = c[2] = 0.0;
    // With mass along x alone, M22 + M33 vanishes and the system is singular, but the couplings of
    // row 1 still give y and z: M11 = 2 and M16 = -6 give y = 3. The coordinate along the mass
    // direction stays 0. The next two branches do the same for y and z.
    if (a11 < tol && tol < M(1, 1)) {
      c[1] = -M(1, 6) / M(1, 1), c[2] = M(1, 5) / M(1, 1);
    } else if (a22 < tol && tol < M(2, 2)) {
      c[2] = -M(2, 4) / M(2, 2), c[0] = M(2, 6) / M(2, 2);
    } else if (a33 < tol && tol < M(3, 3)) {
      c[0] = -M(3, 5) / M(3, 3), c[1] = M(3, 4) / M(3, 3);
    } else {
      CHGLIN(1);
      printAndRepeat(" *** WARNING The centroid could not be computed");
      printAndRepeat("             The global mass is zero?");
    }
  }
  // T(-c) gives the motion of the origin from that of the centroid, so the reference point moves
  // from the origin to the centroid. For the mass of 2 at (1, 0, 0), entry (2,6) becomes 2 - 2 =
  // 0.
  const Real minusC[3] = {-c[0], -c[1], -c[2]};
  M6 atCentroid{};
  if (!addAbout(gmass, minusC, atCentroid)) return -2;
  // A length of -1 makes AMSC80 reserve nothing for the point masses. It is stored as it is, and
  // PMSU80 takes it as their absence.
  std::array<Int, 3> sum{}, cent{}, centre{}, nod{0, 0, nodalKept ? 0 : -1};
  AMSC80(IELT, sum, cent, centre, nod, e);
  if (e < 0 || sum[2] != 36 || cent[2] != 3 || centre[2] != 36 || (nodalKept && nod[2] != 36))
    return storageFlag;
  Int ip = sum[1];
  MAWT02(sum[0], ip, 36, gmass.data());
  ip = cent[1];
  MAWT02(cent[0], ip, 3, c);
  ip = centre[1];
  MAWT02(centre[0], ip, 36, atCentroid.data());
  if (nodalKept) {
    ip = nod[1];
    MAWT02(nod[0], ip, 36, nodal.data());
  }
  if (safe.IERR() < 0) return -1;
  if (safe.IPSW08() > 1) {
    PRRM30(gmass.data(), 6, 6, "GMASS", IELT);
    PRRM30(c, 1, 3, "CENTRO", IELT);
  }
  return flag;
}

}  // namespace

// The run's singularity tolerance: 50 machine epsilons, or CMAS parameter 12 when larger in
// magnitude than ten smallest normalised doubles.
Real singularityTolerance() {
  Real v = 0.0;
  Int e = 0;
  CARF80("CMAS", 0, 12, v, e);
  // A CMAS value near zero counts as not given. The default is about 1.1e-14, and closeSums
  // compares masses with the result directly.
  if (e == 0 && std::fabs(v) > 10.0 * DBL_MIN) return v;
  return 50.0 * DBL_EPSILON;
}

// Sums a superelement of level 1 from its elements' mass matrices. The rigid motions of an
// element's nodes reduce its matrix to a 6x6 one about the origin, and closeSums then adds the
// point masses, finds the centroid and stores the results. Other levels return with IERR 0 and
// nothing stored; SMCH80 takes those from 2 up.
void SMCF80(Int IELT, Int& IERR) {
  if (safe.IPSW08() > 2) writeMessage(" ENTERING SMCF80");
  auto fail = [&](Int flag) {
    IERR = flag;
    loadErrorReturn("SMCF80", flag, IELT);
  };
  auto elementLines = [&](Int k, Int e) {
    writeMessage("     SUBELEMENT ISE=" + intField(k, 6) + "  ISELT=" + intField(e, 6));
  };
  IERR = 0;
  M6 gmass{};
  Superelement s;
  SumMode mode = SumMode::None;
  Int L = 0;
  if (const Int f = openSums(IELT, s, mode, L); f < 0) return fail(f);
  if (mode == SumMode::None) return;
  if (s.level != 1 || s.nse < 1) return;
  bool haveMass = false;
  if (mode == SumMode::All) {
    const Int p14 = ICDR00(12, s.p12 + 13), p15 = ICDR00(12, s.p12 + 14);
    const Int p16 = ICDR00(12, s.p12 + 15), p17 = ICDR00(12, s.p12 + 16);
    if (safe.IERR() < 0) return fail(-1);
    std::vector<Real> rmass, trans, wsub(static_cast<std::size_t>(
                                         std::max<Int>(safe.MAXSUB() * safe.MAXSUB(), 1)));
    for (Int k = 1; k <= s.nse; ++k) {
      const Int e = ICDR00(14, p14 + k - 1);
      // Entry word 1 is the number of subelements, so a nonzero value shows a superelement where a
      // basic element is required. Word 8 points to the mass description in array 41, and an
      // element with 0 there is passed over as massless.
      const Int w1 = ICDR00(11, 14 * (e - 1) + 1), w8 = ICDR00(11, 14 * (e - 1) + 8);
      if (safe.IERR() < 0) return fail(-1);
      if (w1 != 0) return elementLines(k, e), fail(-3);
      if (w8 == 0) continue;
      std::vector<Int> mdi;
      if (!readMdi(41, w8, mdi)) return elementLines(k, e), fail(-4);
      const MdiCopy m{mdi.data()};
      const Int type = m.type();
      const Int N = m.rowStart(m.NRP() + 1) - 1;
      // The full square is held in memory, up to 20000 words: N = 141 needs 19881 and passes, N =
      // 142 needs 20164 and is refused.
      if (N * N > 20000) return elementLines(k, e), fail(-35);
      if (type != kSymmetric && type != kDiagonalVector) return elementLines(k, e), fail(-5);
      // The zeros matter for a diagonal vector, which fills only the words i*N+i; MCON11 gets a
      // full square in both cases.
      rmass.assign(static_cast<std::size_t>(N * N), 0.0);
      Int f = 0;
      if (type == kSymmetric) {
        TRAM82(rmass.data(), 41, w8, 1, 1, N, N, wsub, -1, f);
      } else {
        std::vector<Real> diag(static_cast<std::size_t>(N));
        TRAM82(diag.data(), 41, w8, 1, 1, N, 1, wsub, -1, f);
        for (Int i = 0; i < N; ++i) rmass[static_cast<std::size_t>(i * N + i)] = diag[static_cast<std::size_t>(i)];
      }
      if (f < 0) return elementLines(k, e), fail(-4);
      // The element's nodes and the rows of T(P) for their freedoms.
      const Int first = ICDR00(16, p16 + k - 1), next = ICDR00(16, p16 + k);
      if (safe.IERR() < 0) return fail(-1);
      // trans is N by 6, stored by columns. Each row holds the motion of one element freedom under
      // the six unit motions of the origin, so the product with rmass is about the origin at once
      // and needs no shift.
      trans.assign(static_cast<std::size_t>(N * 6), 0.0);
      Int row = 0;
      for (Int pos = first; pos < next; ++pos) {
        const Int node = ICDR00(17, p17 + pos - 1);
        Int f0 = 0, nf = 0;
        if (safe.IERR() < 0 || !nodeFreedoms(p15, node, f0, nf)) return fail(-1);
        auto nodeLine = [&] { writeMessage("     INTERNAL NODENUMBER INODE=" + intField(node, 6)); };
        if (node < 1 || node > s.nig) return elementLines(k, e), nodeLine(), fail(-7);
        // Rows of T(P) are taken by position and not by freedom code, so a node's freedoms must be
        // the three translations, followed by the three rotations if there are 6.
        if (nf != 3 && nf != 6) return elementLines(k, e), nodeLine(), fail(-6);
        // Tested before the copy, since a row beyond N would land in the next column of trans or
        // past its end. After the loop row must equal N, or nodes and mass matrix do not match.
        if (row + nf > N) return elementLines(k, e), fail(-6);
        Real P[3];
        if (!nodeCoordinates(s.gcoord, node, P))
          return safe.IERR() < 0 ? fail(-1) : (elementLines(k, e), nodeLine(), fail(-7));
        const M6 t = rigidMotion(P);
        for (Int r = 1; r <= nf; ++r, ++row)
          for (int j = 1; j <= 6; ++j)
            trans[static_cast<std::size_t>((j - 1) * N + row)] = at(t, static_cast<int>(r), j);
      }
      if (row != N) return elementLines(k, e), fail(-6);
      M6 gemass{};
      MCON11(trans.data(), rmass.data(), gemass.data(), N, 6, f);
      if (f < 0) return fail(-2);
      for (std::size_t q = 0; q < 36; ++q) {
        if (std::isnan(gemass[q])) {
          PRRM30(gemass.data(), 6, 6, "GEMASS", e);
          break;
        }
        gmass[q] += gemass[q];
      }
      if (safe.IPSW08() > 4) PRRM30(gemass.data(), 6, 6, "GEMASS", e);
      haveMass = true;
    }
    if (safe.IPSW08() > 3) PRRM30(gmass.data(), 6, 6, "GMASS", IELT);
  }
  const Int f = closeSums("SMCF80", IELT, s, false, gmass, haveMass, L, -8);
  if (f < 0) return fail(f);
  IERR = f;
  if (safe.IPSW08() > 2) writeMessage(" LEAVING SMCF80");
}

// Sums a superelement of level 2 or higher from the 6x6 sums stored for its subelements, which
// must therefore have been summed before. Each is turned into this superelement's axes and shifted
// to its origin, and closeSums finishes as in SMCF80. Without GELMNT2 records, or below level 2,
// nothing is stored and IERR is 0.
void SMCH80(Int IELT, Int& IERR) {
  if (safe.IPSW08() > 2) writeMessage(" ENTERING SMCH80");
  auto fail = [&](Int flag) {
    IERR = flag;
    loadErrorReturn("SMCH80", flag, IELT);
  };
  IERR = 0;
  M6 gmass{};
  Superelement s;
  SumMode mode = SumMode::None;
  Int L = 0;
  if (const Int f = openSums(IELT, s, mode, L); f < 0) return fail(f);
  if (mode == SumMode::None) return;
  std::array<Int, 3> gelmnt2{};
  if (!loadGroupEntry(ICDR00(12, s.p12 + 56), kGelmnt2, gelmnt2)) return fail(-1);
  if (gelmnt2[2] < 1 || s.level < 2) return;
  if (s.nse < 1) return fail(-2);
  bool haveMass = false;
  if (mode == SumMode::All) {
    const Int p14 = ICDR00(12, s.p12 + 13);
    if (safe.IERR() < 0) return fail(-1);
    LoadRecordWalk walk(gelmnt2);
    Real d[16];
    // Records and subelements are matched by order alone, so the walk must take one record for
    // each k, also when the subelement is then skipped for having no sums.
    for (Int k = 1; k <= s.nse; ++k) {
      const auto step = walk.next(16, d);
      if (step == LoadRecordWalk::Step::ReadFailed) return fail(-1);
      if (step != LoadRecordWalk::Step::Record || walk.count() < 16) return fail(-2);
      const Int listed = ICDR00(14, p14 + k - 1);
      // In a split run another process may have reduced the subelement: its working file,
      // which holds its stored sums, is attached until the subelement is done.
      const AttachedWorkingFile attached(listed);
      if (attached.flag() < 0) {
        writeMessage(" *** ERROR RETURN FROM SMCH80");
        writeMessage("     ERROR WHEN OPENING REMOTE MD SYSTEM");
        return fail(-7);
      }
      const Int e = masterElement(listed);
      if (e < 1) return fail(-1);
      const Int p67 = ICDR00(12, mplcdStart(e) + 66);
      std::array<Int, 6> desc{};
      // Words 34-39 of MGLADI, where AMSC80 puts the triplets of the sums and the centroid. The
      // centroid's length is only checked; its values are not read.
      Int ip = p67 + 33;
      if (p67 > 0) NCDR01(67, ip, 6, desc.data());
      if (safe.IERR() < 0) return fail(-1);
      if (desc[2] <= 0) continue;
      if (desc[2] != 36 || desc[5] != 3) {
        writeMessage("     SUBELEMENT ISE=" + intField(k, 6) + "  ISELT=" + intField(e, 6));
        return fail(-3);
      }
      M6 B{};
      ip = desc[1];
      MARD02(desc[0], ip, 36, B.data());
      if (safe.IERR() < 0) return fail(-1);
      // R by columns in data words 5-13, t in 14-16; x_sub = R·x + t.
      const Real* R = d + 4;
      const Real* t = d + 13;
      // A negative determinant means mirrored axes, under which rotations change sign relative to
      // translations. With R = diag(-1, 1, 1) the rotation block is diag(1, -1, -1): a rotation
      // about x keeps its sense and the other two reverse.
      const Real det = R[0] * (R[4] * R[8] - R[7] * R[5]) - R[3] * (R[1] * R[8] - R[7] * R[2]) +
                       R[6] * (R[1] * R[5] - R[4] * R[2]);
      const Real sgn = det >= 0.0 ? 1.0 : -1.0;
      M6 Re{}, turned{};
      for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) {
          at(Re, i, j) = R[(j - 1) * 3 + (i - 1)];
          at(Re, i + 3, j + 3) = sgn * R[(j - 1) * 3 + (i - 1)];
        }
      Int f = 0;
      MCON11(Re.data(), B.data(), turned.data(), 6, 6, f);
      if (f < 0) return fail(-2);
      Real p[3];
      // The subelement's origin in this superelement's coordinates solves 0 = R·x + t, which is
      // -R'·t for an orthogonal R. With R the unit matrix and t = (-5, 0, 0), p is (5, 0, 0). The
      // turn comes before the shift because p is in the superelement's axes.
      for (int i = 0; i < 3; ++i) p[i] = -(R[3 * i] * t[0] + R[3 * i + 1] * t[1] + R[3 * i + 2] * t[2]);
      if (!addAbout(turned, p, gmass)) return fail(-2);
      haveMass = true;
    }
  }
  const Int f = closeSums("SMCH80", IELT, s, true, gmass, haveMass, L, -4);
  if (f < 0) return fail(f);
  IERR = f;
  if (safe.IPSW08() > 2) writeMessage(" LEAVING SMCH80");
}

// Only reserves the space and records the triplets in MGLADI; closeSums writes the values
// afterwards. NODAL is input as well as output, as a negative third word asks for no reservation.
void AMSC80(Int IELT, std::array<Int, 3>& IARSUM, std::array<Int, 3>& IARCNT,
            std::array<Int, 3>& CENTRE, std::array<Int, 3>& NODAL, Int& IERR) {
  if (safe.IPSW08() > 3) writeMessage(" ENTERING AMSC80");
  IERR = 0;
  const Int p12 = mplcdStart(IELT);
  const Int ipmgla = ICDR00(12, p12 + 66);
  auto fail = [&](Int flag) {
    IERR = flag;
    loadErrorReturn("AMSC80", flag, IELT);
    writeMessage("     IPMGLA =" + intField(ipmgla, 8));
  };
  if (safe.IERR() < 0) return fail(-1);
  if (ipmgla == 0) return fail(-3);
  const Int nwmgla = ICDR00(13, ICDR00(12, p12 + 12) + 32);
  Int file = ICDR00(58, 45);
  if (safe.IERR() < 0) return fail(-1);
  auto reserve = [&](std::array<Int, 3>& d, Int n) {
    Int f = file;
    d = {f, IAMD03(f, n), n};
  };
  reserve(IARSUM, 36);
  reserve(IARCNT, 3);
  reserve(CENTRE, 36);
  if (NODAL[2] < 0) NODAL = {0, 0, NODAL[2]};
  else reserve(NODAL, 36);
  if (safe.IERR() < 0) return fail(-1);
  // Each write moves ip on by 3, so the order of the calls fixes the places: sums in words 34-36,
  // centroid in 37-39, matrix at the centroid in 40-42, point masses in 43-45.
  Int ip = ipmgla + 33;
  NCDW01(67, ip, 3, IARSUM.data());
  NCDW01(67, ip, 3, IARCNT.data());
  auto tooSmall = [&] {
    writeMessageBlanks(1);
    writeMessage(" *** WARNING FROM AMSC80");
    writeMessage("     ERROR FLAG =" + intField(0, 5));
    writeMessage("     CD-ARRAY MGLADI IS TOO SMALL FOR MASS SUMS =" + intField(nwmgla, 5));
    writeMessage("     RESTART WITH OLD DATABASE?");
  };
  // A short MGLADI gives a warning and leaves IERR at 0. The caller still gets every triplet, but
  // those that do not fit cannot be found again through MGLADI.
  if (nwmgla < 42) {
    tooSmall();
  } else {
    NCDW01(67, ip, 3, CENTRE.data());
    if (nwmgla < 45) tooSmall();
    else NCDW01(67, ip, 3, NODAL.data());
  }
  if (safe.IERR() < 0) return fail(-1);
  if (safe.IPSW08() > 4) {
    writeMessage("     IARSUM =" + intField(IARSUM[0], 6) + intField(IARSUM[1], 10) +
                 intField(IARSUM[2], 6));
    writeMessage("     IARCNT =" + intField(IARCNT[0], 6) + intField(IARCNT[1], 10) +
                 intField(IARCNT[2], 6));
  }
  if (safe.IPSW08() > 3) writeMessage(" LEAVING AMSC80");
}

// Prints the sums that closeSums stored, found through MGLADI, under the type and level from
// IDENT. A superelement without stored sums gives no print and IERR 0.
void PMSU80(Int IELT, Int& IERR) {
  if (safe.IPSW08() > 3) writeMessage(" ENTERING PMSU80");
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessageBlanks(1);
    writeMessage(" *** ERROR RETURN FROM PMSU80");
    writeMessage("     ERROR FLAG =" + intField(flag, 5));
    writeMessage("     WITH INPUT PARAMETERS: ");
    writeMessage("     IELT =" + intField(IELT, 6));
  };
  IERR = 0;
  const Int p12 = mplcdStart(IELT);
  const Int p57 = ICDR00(12, p12 + 56);
  std::array<Int, 3> ident{};
  if (safe.IERR() < 0 || !loadGroupEntry(p57, kIdent, ident)) return fail(-1);
  if (ident[2] < 1) return fail(-2);
  Real id[2];
  LoadRecordWalk walk(ident);
  if (walk.next(2, id) != LoadRecordWalk::Step::Record) return fail(-2);
  const Int level = nearestInt(id[0]), type = nearestInt(id[1]);
  const Int nwmgla = ICDR00(13, ICDR00(12, p12 + 12) + 32);
  const Int ipmgla = ICDR00(12, p12 + 66);
  if (safe.IERR() < 0) return fail(-1);
  // Reads only the triplets that AMSC80 could store: two for 39 words, three for 42, four from 45
  // up. Any other length prints nothing.
  const Int n = nwmgla == 39 ? 6 : nwmgla == 42 ? 9 : nwmgla >= 45 ? 12 : 0;
  std::array<Int, 12> d{};
  Int ip = ipmgla + 33;
  if (n > 0 && ipmgla > 0) NCDR01(67, ip, n, d.data());
  if (safe.IERR() < 0) return fail(-1);
  if (n == 0 || ipmgla <= 0 || d[2] < 1) return;
  if (d[2] != 36 || d[5] != 3) return fail(-3);
  const std::string empty;
  const std::string heading[4] = {
      empty,
      "     *** SUM OF MASSES AND CENTROID FOR SUPERELEMENT TYPE" + intField(type, 6) +
          "  ON LEVEL" + intField(level, 3) + "  ***",
      empty, empty};
  TABHDG(heading, 4);
  CHGPAG(0);
  // Fields of 12 characters from columns 2, 17, 32, ...
  auto field = [](Real v) { return realField("(1PE12.5)", v) + "   "; };
  auto matrix = [&](Int file, Int address) {
    M6 m{};
    Int at0 = address;
    MARD02(file, at0, 36, m.data());
    for (int i = 1; i <= 6; ++i) {
      std::string line = " ";
      for (int j = 1; j <= 6; ++j) line += field(at(m, i, j));
      WRLINE(std::string_view(line));
    }
  };
  WRLINE("  MASS MATRIX IN GLOBAL COORDINATE SYSTEM (OF THE SUPERELEMENT):");
  WRLINE("  ---------------------------------------");
  matrix(d[0], d[1]);
  if (n >= 12 && d[11] == 36) {
    CHGLIN(2);
    WRLINE("  CONTRIBUTION FROM NODAL MASSES IN GLOBAL COORDINATE SYSTEM");
    WRLINE("  ----------------------------------------------------------");
    matrix(d[9], d[10]);
  } else if (n >= 12 && d[11] != -1) {
    writeMessage(" *** WARNING FROM PMSU80");
    writeMessage("     NWMP =" + intField(d[11], 5) + " NWMGLA =" + intField(nwmgla, 5));
    writeMessage("     CANNOT PRINT NODAL MASS CONTRIBUTION");
  }
  CHGLIN(2);
  WRLINE("  COORDINATES OF CENTROID:");
  WRLINE("  ------------------------");
  Real c[3];
  ip = d[4];
  MARD02(d[3], ip, 3, c);
  std::string line = " ";
  for (Real v : c) line += realField("(1PE11.4)", v) + "    ";
  WRLINE(std::string_view(line));
  // With 39 words there is no third triplet, so nwmc is 0 and a note is printed instead. A longer
  // MGLADI must have the matrix, and a length other than 36 ends in -3 after the parts above have
  // been printed.
  const Int nwmc = n >= 9 ? d[8] : 0;
  if (nwmc == 36) {
    CHGLIN(2);
    WRLINE("  MASS MATRIX AT CENTROID:");
    WRLINE("  ------------------------");
    matrix(d[6], d[7]);
  } else if (nwmc == 0 && nwmgla == 39) {
    WRLINE(" Mass in centroid is not stored.");
    WRLINE(" Incomplete database. Restart from old database?.");
    writeMessage(" *** WARNING FROM PMSU80");
    writeMessage("     NWMC =" + intField(nwmc, 5) + " NWMGLA =" + intField(nwmgla, 5));
  } else {
    writeMessage("     NWMC =" + intField(nwmc, 5) + " NWMGLA =" + intField(nwmgla, 5));
    return fail(-3);
  }
  if (safe.IERR() < 0) return fail(-1);
  if (safe.IPSW08() > 3) writeMessage(" LEAVING PMSU80");
}

}  // namespace pelmox
