// The retrack table: INST71 writes row 1 and expands the rows in order while the table grows
// (breadth first), then reserves the rows in the four arrays at once; SCAM70 appends the child
// rows of one row, copying a subelement's own table when it has one.
#include "superelement/retrack_table.hpp"

#include <algorithm>
#include <vector>

#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "superelement/retrack_store.hpp"
#include "superelement/superelement_messages.hpp"

namespace pelmox {

namespace ra = retrackArray;

namespace {
// Deepest subelement tree a table accepts; a deeper one comes from a cycle in the lists.
constexpr Int kMaxDepth = 200;

Int absWord(Int array, Int pos) { return ICDR00(array, pos); }
}  // namespace

void ADRW70(Int& IPOS, Int MAET, Int MNSA, Int MPC, Int MPM) {
  const Int values[4] = {MAET, MNSA, MPC, MPM};
  const Int arrays[4] = {ra::MAET, ra::MNSA, ra::MPC, ra::MPM};
  for (int k = 0; k < 4; ++k) {
    // SCDW00 moves the position it is given, so each array starts from a fresh copy of IPOS. The
    // four words of a row therefore share one position, and IPOS advances once per row.
    Int ip = IPOS;
    SCDW00(arrays[k], ip, values[k]);
  }
  ++IPOS;
}

// Children are appended in one of three ways: the finished table of ITYPE is copied, an element of
// level 1 gets one pooled row, or the subelement list is read and condensed. A negative ITYPE is a
// trans-element, whose single child is element -ITYPE.
void SCAM70(Int IBASE, Int IROW, Int& IPOS, Int NSUB, Int ITYPE, Int& ICACHE, Int& IERR) {
  IERR = 0;
  auto fail = [&](Int flag, const char* text) {
    IERR = flag;
    seErrorBox("SCAM70", IERR);
    writeMessage(text);
  };
  const Int mother = IROW - IBASE;
  {
    // Links are stored relative to row 1, which lets a finished table be copied elsewhere by
    // shifting them. With row 1 at 101, IBASE is 100, and the first expansion (IPOS 102) stores
    // MPC 2. A positive MPC also tells INST71 that the row is already expanded.
    Int ip = IROW;
    SCDW00(ra::MPC, ip, IPOS - IBASE);
  }
  if (ITYPE == 0) return fail(-2, " Error in superelement type of Mother element.");
  std::vector<Int> subs;
  if (ITYPE > 0) {
    const Int b = elementEntryWord(ITYPE, mpcdWord::IPMPLC);
    if (b < 1) return fail(-3, " Control data of subelements not available.");
    const Int own = ICDR00(kMplcdArray, b + kSlotTableStart - 1);
    if (own > 0) {
      const Int n = ICDR00(kMplcdArray, b + kSlotTableRows - 1);
      // Row 1 of the copied table is the row being expanded, so copying starts at row 2, which
      // must land on IPOS. If IPOS - IBASE is 8, the shift is 6: own row 2 becomes row 8 and own
      // row 5 becomes row 11.
      const Int shift = IPOS - IBASE - 2;
      for (Int q = 2; q <= n; ++q) {
        const Int p = own + q - 1;
        Int mpc = absWord(ra::MPC, p), mpm = absWord(ra::MPM, p);
        if (mpc > 0) mpc += shift;
        // Own row 1 is not copied, so links to it go to the expanded row instead; other positive
        // links move by the shift.
        mpm = mpm == 1 ? mother : (mpm > 1 ? mpm + shift : mpm);
        ADRW70(IPOS, absWord(ra::MAET, p), absWord(ra::MNSA, p), mpc, mpm);
      }
      return;
    }
    // At level 1 the list need not be read: 12 subelements become one row with MAET 0 and MNSA
    // -12.
    if (elementEntryWord(ITYPE, mpcdWord::NLEVEL) == 1) {
      ADRW70(IPOS, 0, -NSUB, 0, mother);
      return;
    }
    subs.assign(static_cast<std::size_t>(std::max<Int>(NSUB, 0)), 0);
    Int ip = ICDR00(kMplcdArray, b + mplcdSlot::MSETN - 1);
    if (NSUB > 0) NCDR01(mplcdSlot::MSETN, ip, NSUB, subs.data());
    ICACHE = ITYPE;
  } else {
    subs.assign(1, -ITYPE);
  }
  // Neighbouring subelements without subelements of their own share one row whose MNSA is minus
  // their number. If the NSE words are 0, 0, 0, 5, 0 and the fourth element is 17, the rows are
  // (0, -3), (17, 5) and (0, -1). List order is kept, because GORE71 derives subelement numbers
  // from it.
  Int run = 0;
  for (Int e : subs) {
    const Int w = elementEntryWord(e, mpcdWord::NSE);
    // This return leaves IERR at 0; INST71 notices the failure through the global flag.
    if (safe.IERR() < 0) return;
    if (w == 0) {
      ++run;
      continue;
    }
    if (run > 0) ADRW70(IPOS, 0, -run, 0, mother);
    run = 0;
    // A negative NSE goes into MAET as it is, so expanding that row later calls SCAM70 with a
    // negative ITYPE and one child.
    if (w < 0)
      ADRW70(IPOS, w, 1, 0, mother);
    else
      ADRW70(IPOS, e, w, 0, mother);
  }
  if (run > 0) ADRW70(IPOS, 0, -run, 0, mother);
}

// Slot kSlotTableStart is written only after all rows exist and are reserved, so a build that
// fails before that leaves no table that a later call would accept.
void INST71(Int ITNS, Int& IERR) {
  IERR = 0;
  SeTraceClock clock;
  const bool trace = safe.IPSW07() >= 2;
  if (trace)
    seTraceEnter("ENTERING INST71(" + seField(ITNS, 8) + seField(IERR, 8) + ")", clock);
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessageBlanks(3);
    writeMessage(" *** ERROR RETURN FROM INST71 ***");
    writeMessage("     ERROR FLAG=" + seField(IERR, 3));
  };
  if (safe.IERR() < 0) return fail(-1);
  const Int nse = elementEntryWord(ITNS, mpcdWord::NSE);
  if (safe.IERR() < 0) return fail(-5);
  if (nse < 1) return fail(-2);
  const Int b = elementEntryWord(ITNS, mpcdWord::IPMPLC);
  if (ICDR00(kMplcdArray, b + kSlotTableStart - 1) > 0) {
    if (trace) seTraceLeave("LEAVING INST71", clock);
    return;
  }
  // A request for 0 words yields the next free position without reserving anything. Rows are
  // written from there on while their final number is still unknown.
  const Int m = IACD03(ra::MNSA, 0);
  if (safe.IERR() < 0 || m < 1) return fail(-5);
  const Int ibase = m - 1;
  Int ipos = m;
  ADRW70(ipos, ITNS, nse, 0, 0);
  std::vector<Int> depth{1};
  Int icache = 0;
  // The end of the loop moves, since SCAM70 advances ipos. Appending behind the current row places
  // mothers before their children, an order that IACE70, ANCR71 and GORE71 rely on.
  for (Int row = m; row < ipos; ++row) {
    if (safe.IERR() < 0) return fail(-5);
    const Int mpc = absWord(ra::MPC, row), mnsa = absWord(ra::MNSA, row);
    const Int maet = absWord(ra::MAET, row);
    // Skipped are rows copied with their children already linked (MPC positive) and pooled rows,
    // which have nothing below them.
    if (mpc > 0 || mnsa < 0 || maet == 0) continue;
    const Int d = depth[static_cast<std::size_t>(row - m)];
    if (d >= kMaxDepth) return fail(-3);
    Int f = 0;
    SCAM70(ibase, row, ipos, maet < 0 ? 1 : mnsa, maet, icache, f);
    if (f != 0) return fail(-3);
    // Rows copied from a finished table all get d + 1, even deeper ones; this does no harm because
    // those with children are never expanded again here.
    depth.resize(static_cast<std::size_t>(ipos - m), d + 1);
  }
  const Int n = ipos - m;
  // A row number is valid for all four arrays only if each reservation starts at m, where the rows
  // were written.
  for (Int a : {ra::MAET, ra::MNSA, ra::MPC, ra::MPM}) {
    const Int first = IACD03(a, n);
    if (safe.IERR() < 0 || first != m) return fail(-5);
  }
  Int ip = b + kSlotTableStart - 1;
  SCDW00(kMplcdArray, ip, m);
  SCDW00(kMplcdArray, ip, n);
  if (safe.IERR() < 0) return fail(-5);
  if (safe.IPSW07() >= 3) {
    Int f = 0;
    WRAL70(ITNS, 0, 0, f);
    if (f != 0) return fail(-4);
  }
  if (trace) seTraceLeave("LEAVING INST71", clock);
}

// The path is collected upwards through MPM and then reversed. If row 9 has mother 4 with MPC 8,
// and row 4 has mother 1 with MPC 2, the positions are 2 and 3, so IACT becomes {3, 2}. Row 1
// gives an empty path. A pooled row counts as one position.
void IACE70(Int ITNS, Int IOP, Int IROW, Int& MAXACT, Int* IACT, Int& IERR) {
  IERR = 0;
  const Int r1 = elementSlot(ITNS, kSlotTableStart), nrow = elementSlot(ITNS, kSlotTableRows);
  auto fail = [&](Int flag, const char* text) {
    IERR = flag;
    writeMessageBlanks(3);
    writeMessage(" *** ERROR FROM IACE70 ***");
    writeMessage(text);
  };
  if (IROW < 1 || IROW > nrow) return fail(-2, " The array IACT is to small");
  if (IOP == 1 && tableWord(ra::MAET, r1, IROW) < 0) IERR = 1;
  Int count = 0, r = IROW;
  for (Int steps = 0; r > 1; ++steps) {
    const Int m = tableWord(ra::MPM, r1, r);
    // Mothers come before their children; any other link is a corrupt table.
    if (steps >= nrow || m < 1 || m >= r || safe.IERR() < 0) break;
    // With IOP 1 the step from a trans-element to its only child is left out; TRPO70 takes that
    // step by itself.
    if (!(IOP == 1 && tableWord(ra::MAET, r1, m) < 0)) {
      if (count >= MAXACT) return fail(-2, " The array IACT is to small");
      IACT[count++] = r - tableWord(ra::MPC, r1, m) + 1;
    }
    r = m;
  }
  if (safe.IERR() != 0) return fail(-1, " DHS error from ICDR00");
  if (r != 1) return fail(-2, " The array IACT is to small");
  std::reverse(IACT, IACT + count);
  MAXACT = count;
}

void TRPO70(Int ITNS, Int IOP, Int N, const Int* IACT, Int& IROW, Int& IERR) {
  IERR = 0;
  const Int r1 = elementSlot(ITNS, kSlotTableStart), nrow = elementSlot(ITNS, kSlotTableRows);
  Int r = 1;
  auto inTable = [&](Int q) { return q >= 1 && q <= nrow; };
  for (Int k = 0; k < N; ++k) {
    // For IACT {3, 2} with MPC 2 in row 1 and MPC 8 in row 4, r goes from 1 to 2 + 3 - 1 = 4 and
    // then to 8 + 2 - 1 = 9.
    r = tableWord(ra::MPC, r1, r) + IACT[k] - 1;
    if (!inTable(r)) break;
    if (IOP == 1 && tableWord(ra::MAET, r1, r) < 0) r = tableWord(ra::MPC, r1, r);
    if (!inTable(r)) break;
  }
  IROW = r;
  if (!inTable(r) || safe.IERR() < 0) IERR = -2;
}

void CPMA71(Int ITNS, Int IROW, Int& IEL, Int& NEL, Int& IERR) {
  IERR = 0;
  constexpr Int kMaxPath = 20;
  Int iact[kMaxPath] = {};
  Int n = kMaxPath, f = 0;
  IACE70(ITNS, 0, IROW, n, iact, f);
  auto fail = [&] {
    IERR = -1;
    writeMessageBlanks(3);
    writeMessage(" *** ERROR FROM CPMA71 ***");
  };
  if (f < 0) return fail();
  // An index takes two words of MPAI, the start of its path in MAI and the position just behind
  // its end. For row 1 both are equal, which PRET71 reads as an empty path.
  IEL = IACD03(ra::MPAI, 2);
  const Int a = n > 0 ? IACD03(ra::MAI, n) : IACD03(ra::MAI, 0);
  Int ip = IEL;
  SCDW00(ra::MPAI, ip, a);
  SCDW00(ra::MPAI, ip, a + n);
  ip = a;
  if (n > 0) NCDW01(ra::MAI, ip, n, iact);
  if (safe.IERR() < 0) return fail();
  NEL = 1;
}

void PRET71(Int ITNS, Int LREC, Int NREC, Int IA, Int IP0, Int IPL, Int IPMPAI, Int NACT, Int IOPT,
            Int& IERR) {
  IERR = 0;
  Int ipmar = 0, r1 = 0, f = 0;
  MARP70(ITNS, IPL, ipmar, r1, f);
  // Without a column for this load, or without indices, the records stay untouched and IERR
  // remains 0.
  if (f != 0 || NACT == 0) return;
  auto state = [&](Int rec) { return ICDR00(IA, IP0 + LREC * (rec - 1)); };
  auto setState = [&](Int rec, Int v) {
    Int ip = IP0 + LREC * (rec - 1);
    SCDW00(IA, ip, v);
  };
  // An even IOPT keeps the states of earlier calls, so selections add up. State 3 survives the
  // reset as well.
  if (IOPT % 2 != 0)
    for (Int k = 1; k <= NREC; ++k)
      if (state(k) != 3) setState(k, -9);
  constexpr Int kMaxPath = 20;
  for (Int i = IPMPAI; i < IPMPAI + NACT; ++i) {
    const Int s = ICDR00(ra::MPAI, i), e = ICDR00(ra::MPAI, i + 1);
    const Int n = e - s;
    if (n > kMaxPath) {
      IERR = -1;
      writeMessageBlanks(3);
      writeMessage(" *** ERROR FROM PRET71 ***");
      writeMessage(" IACT is to small");
      return;
    }
    std::vector<Int> path(static_cast<std::size_t>(std::max<Int>(n, 0)));
    Int ip = s;
    if (n > 0) NCDR01(ra::MAI, ip, n, path.data());
    // Each leading part of the path is looked up, so the rows passed on the way to the target are
    // selected too. Records are numbered like table rows, and only those in state -9 change to
    // -10.
    for (Int j = 1; j <= n; ++j) {
      Int g = 0;
      const Int q = IMAR70(ITNS, IPL, j, path.data(), g);
      if (g != 0) {
        IERR = -2;
        writeMessageBlanks(3);
        writeMessage(" *** ERROR FROM PRET71 ***");
        writeMessage(" error from ACEI70");
        return;
      }
      const Int rec = q - ipmar + 1;
      if (rec >= 1 && rec <= NREC && state(rec) == -9) setState(rec, -10);
    }
  }
  // A selected record whose seventh word names an earlier record in state 3 gets state 0. With IP0
  // 100 and LREC 10, record 3 has its state at 120 and that word at 126. Records that name the
  // changed one stay at -10.
  for (Int k = 1; k <= NREC; ++k) {
    if (state(k) != 3) continue;
    for (Int later = k + 1; later <= NREC; ++later)
      if (state(later) == -10 && ICDR00(IA, IP0 + LREC * (later - 1) + 6) == k)
        setState(later, 0);
  }
}

}  // namespace pelmox
