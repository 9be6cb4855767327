// STRN80 and INRT80. A placement T takes a point's coordinates in the parent's axes to those in
// the subelement's: translations turn with R, rotations with R times the sign of det R (they
// are axial vectors), and the new reference point is the image t of the top's origin.
#include "loads/relief_accelerations.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "control/command_tables.hpp"
#include "control/control_matrix_print.hpp"
#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "loads/load_record_walk.hpp"
#include "loads/mass_sums.hpp"
#include "matrix/incore_lu.hpp"
#include "shell/print_module.hpp"
#include "matrix/incore_products.hpp"

namespace pelmox {

namespace {
constexpr Int kGelmnt2 = 49;

// The reserved area on the file of array 58 word 10 that the acceleration records fill.
struct RecordArea {
  Int file = 0, start = 0, words = 0, written = 0;
  bool reserve(Int n) {
    file = ICDR00(58, 10);
    words = n;
    start = IAMD03(file, std::max<Int>(n, 1));
    return safe.IERR() >= 0;
  }
  // Writes the record W (count word first) behind the last: 0, -5 past the reservation, -1.
  Int append(const Real* w) {
    const Int n = nearestInt(w[0]) + 1;
    if (written + n > words) return -5;
    Int at = start + written;
    MAWT02(file, at, n, w);
    if (safe.IERR() < 0) return -1;
    written += n;
    return 0;
  }
  // Gives back what was not written.
  void finish() {
    if (std::max<Int>(words, 1) > written)
      REMD03(file, start + written, std::max<Int>(words, 1) - written);
  }
};
}  // namespace

// Range of the stored INRF card (fields 2 and 3; not above 0.5: 1 and IHLC) and the words its
// records take: 21 per complex and 17 per real case. False for a last case above IHLC or an
// empty range.
bool reliefRange(const std::vector<Real>& area, Int IHLC, Int NLT, Int& first, Int& last,
                 Int& reserve) {
  auto field = [&](std::size_t k, Int fallback) {
    const Real v = area.size() > k ? area[k] : 0.0;
    return v > 0.5 ? nearestInt(v) : fallback;
  };
  first = field(2, 1);
  last = field(3, IHLC);
  if (last > IHLC || first > last) return false;
  const Int N = last - first + 1, NC = NLT - IHLC;
  const Int NR = N == NC ? 0 : IHLC - NC;
  reserve = std::max<Int>(std::min(N, NC), 0) * 21 + std::max<Int>(std::min(N, NR), 0) * 17;
  return true;
}
// The stored INRF card into AREA and the load-column count NLT of IELT: 1 when inertia relief
// has work to do, 0 without the card or load columns, -1 after a data-handling failure.
Int reliefCard(Int IELT, std::vector<Real>& area, Int& NLT) {
  const CommandTriple card = globalCommand(1, globalCommandSlot("INRF"));
  if (!readCommandArea(card, area)) return -1;
  NLT = ICDR00(11, 14 * (IELT - 1) + 5);
  if (safe.IERR() < 0) return -1;
  return card.given() && NLT >= 1 ? 1 : 0;
}
void STRN80(Int IELTS, const Int* IDRETR, Int NWR, Real* TRANS, Int& IERR) {
  IERR = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    loadErrorReturn("STRN80", IERR, IELTS);
    writeMessage("     , NWR =" + intField(NWR, 6));
    if (NWR > 0) PRIM80(IDRETR, 1, NWR, "IDRETR", IELTS);
  };
  std::array<Real, 16> C{}, T{}, P{};
  for (int i = 0; i < 4; ++i) C[static_cast<std::size_t>(5 * i)] = 1.0;
  Int E = IELTS;
  for (Int k = 0; k < NWR; ++k) {
    const Int p = IDRETR[k];
    const Int w1 = ICDR00(11, 14 * (E - 1) + 1);
    if (safe.IERR() < 0) return fail(-1);
    if (w1 == 0) return fail(-5);
    if (w1 < 0) {
      E = -w1;
      continue;
    }
    if (p < 1 || p > w1) return fail(-5);
    const Int p12 = mplcdStart(E);
    const Int S = ICDR00(14, ICDR00(12, p12 + 13) + p - 1);
    std::array<Int, 3> group{};
    if (safe.IERR() < 0 || !loadGroupEntry(ICDR00(12, p12 + 56), kGelmnt2, group)) return fail(-1);
    LoadRecordWalk walk(group);
    Real d[16];
    Int n = 0;
    bool found = false;
    while (!found) {
      const auto step = walk.next(16, d);
      if (step == LoadRecordWalk::Step::End) break;
      if (step != LoadRecordWalk::Step::Record) return fail(-1);
      found = ++n == p;
    }
    // A position past the placements would leave the accelerations in the wrong axes.
    if (!found) return fail(-5);
    T.fill(0.0);
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 3; ++r) T[static_cast<std::size_t>(r + 4 * c)] = d[4 + 3 * c + r];
    T[15] = 1.0;
    Int f = 0;
    MULT10(T.data(), C.data(), P.data(), 4, 4, 4, 1, f);
    if (f < 0) return fail(-2);
    C = P;
    E = S;
  }
  std::copy(C.begin(), C.end(), TRANS);
}

void INRT80(Int IELTS, Int IELT, const Real* TRANS, Int& IERR) {
  IERR = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    loadErrorReturn("INRT80", IERR, IELTS);
    writeMessage("     IELT =" + intField(IELT, 6));
  };
  std::vector<Real> area;
  Int NLT = 0;
  const Int given = reliefCard(IELTS, area, NLT);
  if (given < 0) return fail(-1);
  if (given == 0) return;
  const Real* R = TRANS;
  const Real det = R[0] * (R[5] * R[10] - R[9] * R[6]) - R[4] * (R[1] * R[10] - R[9] * R[2]) +
                   R[8] * (R[1] * R[6] - R[5] * R[2]);
  const Real s = det > 0.0 ? 1.0 : -1.0;
  const Int top12 = mplcdStart(IELTS), low12 = mplcdStart(IELT);
  const Int top67 = ICDR00(12, top12 + 66), low67 = ICDR00(12, low12 + 66);
  const Int IHLC = ICDR00(61, ICDR00(12, top12 + 60));
  const Int low61 = ICDR00(12, low12 + 60);
  Int acc[3] = {};
  Int ip = top67 + 9;
  NCDR01(67, ip, 3, acc);
  if (safe.IERR() < 0) return fail(-1);
  if (acc[2] < 1) return fail(-4);
  Int first = 0, last = 0, reserve = 0;
  if (!reliefRange(area, IHLC, NLT, first, last, reserve)) return fail(-3);
  RecordArea out;
  if (!out.reserve(reserve)) return fail(-1);
  Int pos = acc[1];
  for (Int L = first; L <= last; ++L) {
    Real head[4] = {};
    Int at = pos;
    MARD02(acc[0], at, 4, head);
    if (safe.IERR() < 0) return fail(-1);
    const Int count = nearestInt(head[0]), LLC = nearestInt(head[1]), cplx = nearestInt(head[3]);
    if (count < 14 || pos - acc[1] + count + 1 > acc[2] || (cplx == 1 && count < 20)) {
      writeMessage("     IPBS =" + intField(pos, 10) + " NWBS =" + intField(count, 6) +
                   " IPACCS =" + intField(acc[1], 10) + " NWACCS =" + intField(acc[2], 8));
      return fail(-3);
    }
    if (LLC != L) {
      writeMessage("     ILC =" + intField(L, 6) + " LLC =" + intField(LLC, 6) + " ICPLX =" +
                   intField(cplx, 3));
      return fail(-6);
    }
    Real a[12] = {};
    at = pos + 9;
    MARD02(acc[0], at, cplx == 1 ? 12 : 6, a);
    const Int ILCIM = ICDR00(61, low61 + L);
    if (safe.IERR() < 0) return fail(-1);
    if ((ILCIM == 0 && cplx == 1) || (ILCIM > 0 && cplx != 1)) {
      writeMessage("     ILCIM =" + intField(ILCIM, 6) + " ICPLX =" + intField(cplx, 3));
      return fail(-7);
    }
    Real w[21] = {};
    w[0] = ILCIM > 0 ? 20 : 16;
    w[1] = static_cast<Real>(L);
    w[3] = static_cast<Real>(cplx);
    for (int i = 0; i < 3; ++i) w[5 + i] = TRANS[12 + i];
    for (int part = 0; part < (cplx == 1 ? 2 : 1); ++part)
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
          w[9 + 6 * part + i] += R[i + 4 * j] * a[6 * part + j];
          w[12 + 6 * part + i] += s * R[i + 4 * j] * a[6 * part + 3 + j];
        }
    if (const Int e = out.append(w); e < 0) return fail(e);
    pos += count + 1;
  }
  out.finish();
  const Int triple[3] = {out.file, out.start, out.written};
  ip = low67 + 9;
  NCDW01(67, ip, 3, triple);
  if (safe.IERR() < 0) return fail(-1);
}

void INRA80(Int IELT, Int& IERR) {
  IERR = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    loadErrorReturn("INRA80", IERR, IELT);
  };
  auto inputError = [&](const char* what, Int flag) {
    CHGLIN(1);
    for (const char* line :
         {"", " *** Input error *** Inertia relief cannot be performed", what, ""}) {
      WRLINE(std::string_view(line));
      if (*line) writeMessage(line);
    }
    fail(flag);
  };
  std::vector<Real> area;
  Int NLT = 0;
  const Int given = reliefCard(IELT, area, NLT);
  if (given < 0) return fail(-1);
  if (given == 0) return;
  const Int p12 = mplcdStart(IELT);
  const Int p67 = ICDR00(12, p12 + 66), p61 = ICDR00(12, p12 + 60);
  const Int IHLC = ICDR00(61, p61);
  Int mass[3] = {}, sums[3] = {};
  Int ip = p67 + 33;
  NCDR01(67, ip, 3, mass);
  ip = p67 + 3;
  NCDR01(67, ip, 3, sums);
  if (safe.IERR() < 0) return fail(-1);
  if (mass[2] < 36) return inputError(" *** Mass is missing", -3);
  Real M[36], Minv[36];
  Int at = mass[1];
  MARD02(mass[0], at, 36, M);
  if (safe.IERR() < 0) return fail(-1);
  Int f = 0;
  INVM12(M, Minv, 6, singularityTolerance(), f);
  if (f < 0) return fail(-2);
  if (sums[2] < 1) return inputError(" *** Load is missing", -4);
  Int first = 0, last = 0, reserve = 0;
  if (!reliefRange(area, IHLC, NLT, first, last, reserve) || 9 * NLT > sums[2])
    return inputError(" *** Load is missing", -3);
  RecordArea out;
  if (!out.reserve(reserve)) return fail(-1);
  // Rigid-body acceleration a = M^-1 F of the forces and the moments about the origin of column C.
  auto acceleration = [&](Int C, Real* a) {
    Real S[9], F[6];
    Int p = sums[1] + 9 * (C - 1);
    MARD02(sums[0], p, 9, S);
    for (int i = 0; i < 3; ++i) F[i] = S[i], F[3 + i] = S[6 + i];
    Int e = 0;
    MULT10(Minv, F, a, 6, 6, 1, 1, e);
    return e >= 0 && safe.IERR() >= 0;
  };
  for (Int L = first; L <= last; ++L) {
    const Int ILCIM = ICDR00(61, p61 + L);
    Real w[21] = {};
    w[0] = ILCIM > 0 ? 20 : 16;
    w[1] = static_cast<Real>(L);
    w[3] = ILCIM > 0 ? 1 : 0;
    if (!acceleration(L, w + 9)) return fail(-2);
    if (ILCIM > 0 && (ILCIM > NLT || !acceleration(ILCIM, w + 15))) return fail(-2);
    if (const Int e = out.append(w); e < 0) return fail(e);
  }
  out.finish();
  const Int triple[3] = {out.file, out.start, out.written};
  ip = p67 + 9;
  NCDW01(67, ip, 3, triple);
  if (safe.IERR() < 0) return fail(-1);
}

}  // namespace pelmox
