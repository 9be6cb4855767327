// INRH80, CTRR80, RLSU80, ILSU80. A subelement placed by x_sub = R_T·x + t has its sums turned
// into the parent's axes by R = R_Tᵀ (moments times det R, being axial vectors); its origin lies
// at c = -R·t in the parent's axes, so its force sum F adds c × F to the moments about the
// parent's origin.
#include "loads/relief_load_sums.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "control/command_lookups.hpp"
#include "control/command_tables.hpp"
#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "control/superelement_lookup.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "loads/computation_control_access.hpp"
#include "loads/load_record_walk.hpp"
#include "loads/load_sums.hpp"

namespace pelmox {

namespace {
constexpr Int kGelmnt2 = 49, kBnmass = 48;

// Entries are 14 words long and k counts from 1: word 5 of element 3 is word 33 of array 11.
Int entryWord(Int IELT, Int k) { return ICDR00(11, 14 * (IELT - 1) + k); }
void setEntryWord(Int IELT, Int k, Int value) {
  Int ip = 14 * (IELT - 1) + k;
  SCDW00(11, ip, value);
}
// The load-sum descriptor (MGLADI words 4-6) of IELT; false after a failed read or without
// MGLADI.
bool sumsTriple(Int IELT, std::array<Int, 3>& t) {
  const Int p67 = ICDR00(12, mplcdStart(IELT) + 66);
  if (safe.IERR() < 0 || p67 < 1) return false;
  Int ip = p67 + 3;
  NCDR01(67, ip, 3, t.data());
  return safe.IERR() >= 0;
}
}  // namespace

// Prepares the three control records that steer the reduction: ACTR80 supplies each one, selected
// words are set to -1 and the record is written back to array 62.
void CTRR80(Int IELT, Int LEVEL, Int& IERR) {
  IERR = 0;
  const bool trace = safe.IPSW08() > 2;
  if (trace) writeMessage(" ENTERING CTRR80 IELT =" + intField(IELT, 6) + " LEVEL =" +
                          intField(LEVEL, 3));
  auto fail = [&](Int flag) {
    IERR = flag;
    loadErrorReturn("CTRR80", IERR, IELT);
    writeMessage("     IELT =" + intField(IELT, 6) + " LEVEL =" + intField(LEVEL, 3));
  };
  const Int p12 = mplcdStart(IELT);
  const Int p60 = ICDR00(12, p12 + 59), p57 = ICDR00(12, p12 + 56);
  std::array<Int, 33> kctr{};
  Int ip = p60;
  NCDR01(60, ip, 33, kctr.data());
  std::array<Int, 3> bnmass{};
  if (safe.IERR() < 0 || !loadGroupEntry(p57, kBnmass, bnmass)) return fail(-1);
  const bool solm = globalCommand(1, globalCommandSlot("SOLM")).given();
  if (safe.IERR() < 0) return fail(-1);
  // Only a first-level superelement under SOLM goes without the load marks; INRH80 calls from
  // level 2 upwards and so gets them regardless of that command.
  const bool loads = LEVEL > 1 || !solm;
  struct Record {
    std::size_t at;  // KCTR word of the descriptor, 0-based
    Int words;
    std::vector<Int> marks;
  };
  // The offsets 3, 6 and 9 are 0-based and mean KCTR words 4-6, 7-9 and 10-12, whereas the marks
  // count record words from 1.
  std::vector<Record> records = {{3, 11, loads ? std::vector<Int>{6} : std::vector<Int>{}},
                                 {6, 14, {}},
                                 {9, 7, {4}}};
  if (loads) {
    records[1].marks.push_back(8);
    if (bnmass[1] > 0) records[1].marks.push_back(9);
  }
  bool entered = false;
  for (Record& r : records) {
    // ACTR80 works on a copy of the descriptor, so that a comparison with KCTR afterwards shows
    // whether it entered a new one.
    Int desc[3] = {kctr[r.at], kctr[r.at + 1], kctr[r.at + 2]};
    Int buf[20] = {};
    Int f = 0;
    ACTR80(0, r.words, 20, desc, buf, f);
    if (f < 0) return fail(-2);
    for (Int w : r.marks) buf[w - 1] = -1;
    ip = desc[1];
    NCDW01(62, ip, r.words, buf);
    if (safe.IERR() < 0) return fail(-1);
    for (int i = 0; i < 3; ++i) {
      // The comparison has to come before the assignment below, which makes both sides equal. One
      // changed word in one record is enough to have KCTR written back.
      entered |= kctr[r.at + i] != desc[i];
      kctr[r.at + i] = desc[i];
    }
  }
  // A record that had to be made is of no use unless the reduction can find it.
  if (entered) {
    ip = p60;
    NCDW01(60, ip, 33, kctr.data());
    if (safe.IERR() < 0) return fail(-1);
  }
  if (trace) writeMessage(" LEAVING CTRR80");
}

// Gives back the storage of the load sums and clears their descriptor, so that new sums can be
// formed for the element.
void RLSU80(Int IELT, Int& IERR) {
  IERR = 0;
  const bool trace = safe.IPSW08() > 3;
  if (trace) writeMessage(" ENTERING RLSU80 IELT =" + intField(IELT, 6));
  const Int p67 = ICDR00(12, mplcdStart(IELT) + 66), NLT = entryWord(IELT, 5);
  auto fail = [&](Int flag) {
    IERR = flag;
    loadErrorReturn("RLSU80", IERR, IELT);
    writeMessage("     IPMGLA =" + intField(p67, 8) + "   NLT =" + intField(NLT, 6));
  };
  if (safe.IERR() < 0) return fail(-1);
  // Tested here although sumsTriple also refuses a missing MGLADI, because that function's single
  // false would turn the -3 into a -1.
  if (p67 < 1) return fail(-3);
  std::array<Int, 3> t{};
  if (!sumsTriple(IELT, t)) return fail(-1);
  if (safe.IPSW08() > 5)
    writeMessage("     ADRESS =" + intField(t[0], 6) + intField(t[1], 10) + intField(t[2], 8));
  // Without load columns or stored words there is nothing to give back, and the call succeeds with
  // the descriptor untouched.
  if (NLT == 0 || t[2] < 1) return;
  REMD03(t[0], t[1], t[2]);
  // A positive code from the release is dropped and the work goes on; a negative one stays set and
  // is caught by the check after the descriptor is written.
  if (safe.IERR() > 0) safe.IERR() = 0;
  // A zero length marks the sums as absent, which also keeps a second call from releasing the same
  // words again.
  const Int zero[3] = {0, 0, 0};
  Int ip = p67 + 3;
  NCDW01(67, ip, 3, zero);
  if (safe.IERR() < 0) return fail(-1);
  if (trace) writeMessage(" LEAVING RLSU80");
}

// Adds the sums of every placed subelement to those already stored for IELT. The subelements' sums
// must be final by then, and the addition is done in place, so a second call would count them
// twice.
void ILSU80(Int IELT, Int& IERR) {
  IERR = 0;
  const bool trace = safe.IPSW08() > 2;
  if (trace) writeMessage(" ENTERING ILSU80 IELT =" + intField(IELT, 6));
  auto fail = [&](Int flag) {
    IERR = flag;
    loadErrorReturn("ILSU80", IERR, IELT);
  };
  const Int p12 = mplcdStart(IELT);
  const Int NSE = entryWord(IELT, 1), NLT = entryWord(IELT, 5);
  const Int p14 = ICDR00(12, p12 + 13), p57 = ICDR00(12, p12 + 56);
  std::array<Int, 3> gelmnt2{};
  if (safe.IERR() < 0 || !loadGroupEntry(p57, kGelmnt2, gelmnt2)) return fail(-1);
  if (NLT < 1 || gelmnt2[2] < 1) return;
  std::array<Int, 3> own{};
  if (!sumsTriple(IELT, own)) return fail(-1);
  // Each load column takes nine words, so four columns need exactly 36; sums of another length
  // were formed for another number of columns.
  if (own[2] != 9 * NLT) return fail(-3);
  LoadRecordWalk walk(gelmnt2);
  Real d[16];
  for (;;) {
    const auto step = walk.next(16, d);
    if (step == LoadRecordWalk::Step::End) break;
    if (step != LoadRecordWalk::Step::Record) return fail(-1);
    if (trace && safe.IPSW08() > 3) writeMessage(" GELM" + intField(nearestInt(d[0]), 6));
    const Int k = nearestInt(d[0]);
    // All 16 data words are needed: the subelement position in word 1, the rotation in words 5-13
    // and the translation in words 14-16.
    if (k < 1 || k > NSE || walk.count() < 16) return fail(-4);
    Int S = ICDR00(14, p14 + k - 1);
    // A trans-element carries the sums of the superelement it copies.
    for (Int hops = 0; S > 0 && hops <= safe.lastElementNumber(); ++hops) {
      // A negative word 1 names the superelement copied: -7 leads on to element 7. The hop count
      // keeps the loop finite should such links form a ring.
      const Int w1 = entryWord(S, 1);
      if (w1 >= 0) break;
      S = -w1;
    }
    if (safe.IERR() < 0) return fail(-1);
    if (S < 1) return fail(-4);
    const Int NLTS = entryWord(S, 5);
    // A subelement without load columns has nothing to add, which is not an error.
    if (NLTS == 0) continue;
    std::array<Int, 3> sub{};
    if (!sumsTriple(S, sub)) return fail(-1);
    if (NLTS < 0 || sub[2] != 9 * NLTS) return fail(-6);
    // R = the transpose of T's rotation (T by columns in data words 5-13), c = -R t.
    Real R[9];
    // Column i of T becomes row i of R: R's element in row 1, column 2 is R[3] and comes from
    // d[5], which is T's row 2, column 1.
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) R[i + 3 * j] = d[4 + 3 * i + j];
    const Real* t = d + 13;
    Real c[3];
    // Without rotation, t = (0, 0, -2) gives c = (0, 0, 2): the subelement's origin lies at +2 on
    // the parent's third axis.
    for (int i = 0; i < 3; ++i) c[i] = -(R[i] * t[0] + R[i + 3] * t[1] + R[i + 6] * t[2]);
    const Real det = R[0] * (R[4] * R[8] - R[7] * R[5]) - R[3] * (R[1] * R[8] - R[7] * R[2]) +
                     R[6] * (R[1] * R[5] - R[4] * R[2]);
    // Only the sign of the determinant is used: a mirrored placement reverses moments but not
    // forces.
    const Real s = det < 0.0 ? -1.0 : 1.0;
    // Columns are matched by number, so surplus columns on either side take no part.
    for (Int L = 1; L <= std::min(NLTS, NLT); ++L) {
      Real g[9], p[9], r[9];
      Int ip = sub[1] + 9 * (L - 1);
      MARD02(sub[0], ip, 9, g);
      ip = own[1] + 9 * (L - 1);
      MARD02(own[0], ip, 9, p);
      if (safe.IERR() < 0) return fail(-1);
      // The nine words are three vectors: the force first, then two that turn as moments and
      // therefore take the factor s.
      for (int b = 0; b < 3; ++b)
        for (int i = 0; i < 3; ++i)
          r[3 * b + i] = (b == 0 ? 1.0 : s) * (R[i] * g[3 * b] + R[i + 3] * g[3 * b + 1] +
                                               R[i + 6] * g[3 * b + 2]);
      for (int i = 0; i < 9; ++i) p[i] += r[i];
      // The lever arm uses r, this subelement's force alone, since p already holds the forces of
      // others. With c = (0, 0, 2) and r = (10, 0, 0) only p[7] changes, by 20.
      p[6] += c[1] * r[2] - c[2] * r[1];
      p[7] += c[2] * r[0] - c[0] * r[2];
      p[8] += c[0] * r[1] - c[1] * r[0];
      ip = own[1] + 9 * (L - 1);
      MAWT02(own[0], ip, 9, p);
      if (safe.IERR() < 0) return fail(-1);
    }
  }
  if (trace) writeMessage(" LEAVING ILSU80");
}

// Forms load sums from level 2 up to the top, one level at a time, because ILSU80 reads the
// finished sums of the level below. First-level sums are not made here and must exist beforehand.
void INRH80(Int IELTS, Int& IERR) {
  IERR = 0;
  if (safe.IPSW08() > 3) writeMessage(" ENTERING INRH80 IELTS =" + intField(IELTS, 6));
  // Error reports name this element: the top one during the preparation, then whichever one is
  // being worked on.
  Int current = IELTS;
  auto fail = [&](Int flag) {
    IERR = flag;
    loadErrorReturn("INRH80", IERR, current);
  };
  const Int NLT = entryWord(IELTS, 5);
  const Int top61 = ICDR00(12, mplcdStart(IELTS) + 60);
  if (safe.IERR() < 0) return fail(-1);
  Int IPRI = 0, f = 0;
  CARP80("INRF", 0, 1, IPRI, f);
  if (f < 0) return fail(-2);
  const Int nias = iselty.NIAS, nw = iselty.NWIAS, ia = iselty.IAIAS;
  std::vector<Int> ias(static_cast<std::size_t>(std::max<Int>(nias * nw, 1)));
  Int ip = 1;
  if (nias > 0) NCDR01(ia, ip, nias * nw, ias.data());
  if (safe.IERR() < 0) return fail(-1);
  // The rows of the table are nw words long, with the element number in word 2 and its level in
  // word 3.
  auto level = [&](Int i) { return ias[static_cast<std::size_t>(i * nw + 2)]; };
  auto element = [&](Int i) { return ias[static_cast<std::size_t>(i * nw + 1)]; };
  Int low = 0, high = 0;
  for (Int i = 0; i < nias; ++i) {
    low = i == 0 ? level(i) : std::min(low, level(i));
    high = i == 0 ? level(i) : std::max(high, level(i));
  }
  // An empty table leaves low at 0 and so ends here as well.
  if (low != 1) return fail(-6);
  for (Int LEVEL = 2; LEVEL <= high; ++LEVEL) {
    for (Int i = 0; i < nias; ++i) {
      const Int IELT = element(i);
      if (level(i) != LEVEL || IELT < 1) continue;
      // Trans-elements get no sums of their own; ILSU80 follows them to the superelement they
      // copy.
      if (entryWord(IELT, 1) < 0) continue;
      current = IELT;
      const Int p12 = mplcdStart(IELT);
      // This has to precede the calls below: RLSU80 and ILSU80 take their column count from this
      // word, and all levels must agree with the top.
      setEntryWord(IELT, 5, NLT);
      ip = ICDR00(12, p12 + 12) + 7;
      SCDW00(13, ip, -1);
      const Int unit[7] = {0, 0, 1, 0, 0, 0, 0};
      const Int l = IACD03(41, 7);
      ip = l;
      NCDW01(41, ip, 7, unit);
      ip = p12 + 101;
      SCDW00(12, ip, l);
      ip = p12 + 60;
      // The element is pointed at the top's load-case table instead of getting a copy, so both see
      // the same cases.
      SCDW00(12, ip, top61);
      if (safe.IERR() < 0) return fail(-1);
      // The order is binding: RLSU80 clears the old sums, ALSU80 has to provide the element's own,
      // and ILSU80 returns -3 unless these are there with 9 words per column. A negative flag
      // skips all remaining steps; a positive one does not.
      CTRR80(IELT, LEVEL, f);
      if (f >= 0) RLSU80(IELT, f);
      if (f >= 0) ALSU80(IELT, f);
      if (f >= 0) ILSU80(IELT, f);
      if (f >= 0) NSUM81(IELT, f);
      // The highest level is passed to PLSU80 in every case, the levels below it only when IPRI
      // exceeds 1.
      if (f >= 0 && (LEVEL == high || IPRI > 1)) PLSU80(IELT, 2, f);
      if (f < 0) return fail(-2);
    }
  }
  if (safe.IPSW08() >= 3) writeMessage(" LEAVING INRH80");
}

}  // namespace pelmox
