// INRF80, INHD80, PINR80. The acceleration records are BRIGAC-form records of a superelement
// (MGLADI words 10-12); evaluated at the origin by RIGA80 they give the acceleration with its
// sign reversed, which is what the print shows.
#include "loads/inertia_relief.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "control/command_lookups.hpp"
#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "loads/balancing_inertia_loads.hpp"
#include "loads/load_record_walk.hpp"
#include "loads/load_sums.hpp"
#include "loads/point_mass_inertia_loads.hpp"
#include "loads/relief_accelerations.hpp"
#include "loads/relief_load_sums.hpp"
#include "loads/retrack_store_actions.hpp"
#include "loads/rigid_body_accelerations.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

namespace {
// Carries out the inertia relief of a superelement: accelerations that answer its loads are set
// up, printed and turned into loads. INRF80 drives the work and ends early when relief is not
// asked for. At level 1 it balances the superelement itself; above that it follows the retrack
// rows to the first-level superelements, carries the accelerations to each one with INRT80 and
// balances it there. PINR80 prints the records that MGLADI words 10-12 point at, so it has to run
// after INRA80 for the top superelement and after INRT80 for the others.
constexpr Int kIdent = 1, kBrigac = 113, kRetrackMaet = 32, kRetrackMpm = 35;
constexpr Int kMaxPath = 20;

// Word k, counted from 1, of the 14-word entry of IELT in array 11; IELT = 2 and k = 5 give word
// 19.
Int entryWord(Int IELT, Int k) { return ICDR00(11, 14 * (IELT - 1) + k); }

// A print-file line of 132 characters.
void printLine(const std::string& text) {
  std::string l = text;
  // Pads short text with blanks and also cuts anything beyond 132 characters.
  l.resize(132, ' ');
  WRLINE(std::string_view(l));
}

// Data word K of the first IDENT record of IELT; false without the group.
bool identWord(Int IELT, Int K, Int& value, Int& words) {
  std::array<Int, 3> g{};
  if (!loadGroupEntry(ICDR00(12, mplcdStart(IELT) + 56), kIdent, g)) return false;
  words = g[2];
  // False stands for an empty group as well as for a failed read; INRF80 tells them apart by
  // safe.IERR().
  if (g[2] < 1) return false;
  // Only four data words are read, so K must lie in 1 to 4.
  Real d[4] = {};
  LoadRecordWalk walk(g);
  if (walk.next(4, d) != LoadRecordWalk::Step::Record) return false;
  value = nearestInt(d[K - 1]);
  return true;
}
}  // namespace

// Sets the subheading as three lines of equal length (the middle one 40 + 25 = 65 characters) and
// passes an empty table heading; PINR80 sets its own heading when it prints.
void INHD80() {
  if (safe.IPSW08() > 4) writeMessage(" ENTERING INHD80");
  const std::string lines[3] = {std::string(65, ' '),
                                "    DATA GENERATION - INERTIA RELIEF    " + std::string(25, ' '),
                                std::string(65, ' ')};
  SUBHDG(lines, 3, 0);
  TABHDG(std::span<const std::string>(), 0);
  if (safe.IPSW08() > 4) writeMessage(" LEAVING INHD80");
}

// Prints the relief accelerations of IELT by load case: on the print file for IPRI of 1 or more,
// and with the reference points as messages for IPRI or IPSW08 of 3 or more. IERR 0; -1 data
// handling; -3 a wrong parameter or record length; -4 a relief record for another load case than
// expected; -5 the same for an input record; -6 a complex input record with a real relief record;
// -7 a load case number outside 1 to NIWORK.
void PINR80(Int IELT, Int IPRI, Int& IERR) {
  IERR = 0;
  if (safe.IPSW08() > 3)
    writeMessage(" ENTERING PINR80 IELT =" + intField(IELT, 9) + " IPRI =" + intField(IPRI, 3));
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessage("");
    writeMessage(" *** ERROR RETURN FROM PINR80");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    writeMessage("     WITH INPUT PARAMETERS: ");
    writeMessage("     IELT =" + intField(IELT, 9) + " IPRI =" + intField(IPRI, 3));
  };
  const Int p12 = mplcdStart(IELT);
  const Int NLT = entryWord(IELT, 5);
  const Int p57 = ICDR00(12, p12 + 56), p61 = ICDR00(12, p12 + 60), p67 = ICDR00(12, p12 + 66);
  // Without an array 61 block IHLC is 0, so any load vector then counts as a complex case below.
  const Int IHLC = p61 > 0 ? ICDR00(61, p61) : 0;
  std::array<Int, 3> acc{}, ident{}, input{};
  Int ip = p67 + 9;
  if (p67 > 0) NCDR01(67, ip, 3, acc.data());
  if (safe.IERR() < 0 || !loadGroupEntry(p57, kIdent, ident) ||
      !loadGroupEntry(p57, kBrigac, input))
    return fail(-1);
  auto wrongParameter = [&] {
    writeMessage("     A PARAMETER IS WRONG: NLT=" + intField(NLT, 6) + " NR=" + intField(IHLC, 6) +
                 " NWIDEN=" + intField(ident[2], 8) + " NWNBRI=" + intField(acc[2], 8));
    fail(-3);
  };
  if (NLT < 1 || IHLC > NLT) return wrongParameter();
  // More load vectors than IHLC mean that complex cases are present; the real lines are then
  // labelled RE.
  const bool complexCases = NLT > IHLC;
  std::vector<Real> area;
  Int nlt = 0;
  const Int given = reliefCard(IELT, area, nlt);
  if (given < 0) return fail(-1);
  // No relief card means nothing to print, and IERR stays 0.
  if (given == 0) return;
  if (IPRI < 1 && safe.IPSW08() < 3) return;
  const bool detail = IPRI >= 3 || safe.IPSW08() >= 3;
  Int level = 0, type = 0, words = 0;
  if (!identWord(IELT, 1, level, words) || !identWord(IELT, 2, type, words)) return fail(-1);
  if (acc[2] < 1) return wrongParameter();
  // The input records by load case.
  std::vector<Int> index(static_cast<std::size_t>(std::max<Int>(IHLC, 0)), 0);
  const bool haveInput = input[2] > 0;
  if (haveInput) {
    LoadRecordWalk walk(input);
    Real d[2];
    for (;;) {
      const auto step = walk.next(2, d);
      if (step == LoadRecordWalk::Step::End) break;
      if (step != LoadRecordWalk::Step::Record) return fail(-1);
      const Int LLC = nearestInt(d[0]);
      if (LLC < 1 || LLC > safe.NIWORK()) {
        writeMessage("     ILC or NIWORK is wrong. ILC=" + intField(LLC, 8) + " NIWORK=" +
                     intField(safe.NIWORK(), 10));
        return fail(-7);
      }
      // Load cases above IHLC are accepted but not indexed. When a load case has several records,
      // the last one read is the one used.
      if (LLC <= IHLC) index[static_cast<std::size_t>(LLC - 1)] = walk.address();
    }
  }
  if (IPRI >= 1) {
    std::vector<std::string> h(7);
    h[1] = "     *** ACCELERATIONS FROM INERTIA RELIEF FOR SUPERELEMENT" + intField(type, 8) +
           " ON LEVEL" + intField(level, 3) + " ***";
    if (level < 2)
      h[3] = haveInput ? "     IMPROVED ACCELERATIONS AND ORIGINAL ACCELERATIONS FROM INPUT FEM-FILES"
                       : "     ACCELERATIONS GENERATED BY PELMOX";
    else
      h[3] = "     ACCELERATIONS GENERATED BY PELMOX ON TOP LEVEL";
    h[4] = "     (THE ACCELERATION VECTORS ARE GIVEN IN ORIGIN OF THE SUPERELEMENT COORDINATE SYSTEM)";
    h[6] = " LOADCASE          X-ACC        Y-ACC        Z-ACC          RX-ACC       RY-ACC       RZ-ACC";
    for (auto& l : h) l.resize(132, ' ');
    TABHDG(h, 7);
    CHGPAG(0);
  }
  if (detail) {
    // In Fortran carriage control a 1 in the first column starts a new page.
    writeMessage("1");
    writeMessage("");
    writeMessage("     *** ACCELERATIONS FROM INERTIA RELIEF FOR SUPERELEMENT" + intField(type, 8) +
                 " ON LEVEL" + intField(level, 3) + " ***");
    if (!haveInput) {
      writeMessage("         (THE VECTORS ARE GIVEN IN ORIGIN OF THE TOP LEVEL COORDINATE SYSTEM)");
    } else {
      writeMessage("         \"NEW\" IS THE ACCELERATION FROM INERTIA RELIEF (I.E. OLD AND NEW ARE NOT "
                   "SUMMED HERE).");
      writeMessage("         (NEW VECTORS ARE GIVEN IN ORIGIN OF THE TOP LEVEL, OLD VECTORS AS IN INPUT)");
    }
    writeMessage("");
    writeMessage(" LOADCASE         X-ACC       Y-ACC       Z-ACC         RX-ACC      RY-ACC      RZ-ACC"
                 "        X-COOR      Y-COOR      Z-COOR");
  }
  Int first = 0, last = 0, reserve = 0;
  // Gives the range of load cases to print; the relief records are expected to lie in just this
  // order.
  if (!reliefRange(area, IHLC, NLT, first, last, reserve)) return wrongParameter();
  auto values = [](const Real* v) {
    std::string s;
    // + 0.0 prints a negative zero as 0.
    for (int i = 0; i < 6; ++i) s += (i == 3 ? "  " : "") + realField("(1PE13.4)", v[i] + 0.0);
    return s;
  };
  auto fields = [](const Real* v, int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
      s += (i % 3 == 0 && i > 0 ? "  " : "") + realField("(1PE12.4)", v[i] + 0.0);
    return s;
  };
  const Real origin[3] = {0.0, 0.0, 0.0};
  // pos is the address of the count word of the next relief record; it moves on by the count plus
  // one.
  Int pos = acc[1];
  for (Int L = first; L <= last; ++L) {
    Real rec[21] = {};
    Int at = pos;
    MARD02(acc[0], at, 1, rec);
    // rec has room for the count and 20 data words, so the count is held within 0 to 20 before it
    // sets the length of the read.
    const Int n = std::clamp<Int>(nearestInt(rec[0]), 0, 20);
    if (safe.IERR() < 0) return fail(-1);
    // The six real components are data words 9-14, so 14 words are the least that can be printed.
    // The second test keeps the record inside its group: with 42 words from address 500, a 20-word
    // record at 521 just fits, as 521 + 21 = 542.
    if (n < 14 || pos + n + 1 > acc[1] + acc[2]) return wrongParameter();
    at = pos + 1;
    MARD02(acc[0], at, n, rec + 1);
    if (safe.IERR() < 0) return fail(-1);
    pos += n + 1;
    // Records are read one after another without a search, so a record of another load case means
    // that the order is broken.
    if (nearestInt(rec[1]) != L) return fail(-4);
    const bool cplx = nearestInt(rec[3]) == 1;
    Real sumR[6], sumI[6] = {}, oldR[6] = {}, oldI[6] = {};
    // Evaluated at the origin, records given for different points become comparable and can be
    // added.
    RIGA80(origin, rec + 1, sumR, sumI);
    Real old[21] = {};
    // The index has only IHLC entries, so load cases beyond it have no input record to look up.
    const Int iaddr = L <= IHLC ? index[static_cast<std::size_t>(L - 1)] : 0;
    bool oldComplex = false;
    if (iaddr > 0) {
      at = iaddr;
      MARD02(input[0], at, 1, old);
      // There is no lower limit here: old starts as zeros, so the words a short record lacks count
      // as 0.
      const Int m = std::clamp<Int>(nearestInt(old[0]), 0, 20);
      MARD02(input[0], at, m, old + 1);
      if (safe.IERR() < 0) return fail(-1);
      if (nearestInt(old[1]) != L) return fail(-5);
      oldComplex = nearestInt(old[3]) != 0;
      // An imaginary input part has no place in a real relief case, whose IM lines are not
      // printed.
      if (oldComplex && !cplx) {
        writeMessage("     A PARAMETER IS WRONG: ICOMP=" + intField(cplx ? 1 : 0, 3) + " ICOMPO=" +
                     intField(oldComplex ? 1 : 0, 3));
        return fail(-6);
      }
      RIGA80(origin, old + 1, oldR, oldI);
      // From here the NEW values of the print file are relief plus input. The message lines use
      // rec itself and therefore show the relief part alone.
      for (int i = 0; i < 6; ++i) sumR[i] += oldR[i], sumI[i] += oldI[i];
    }
    const std::string label = complexCases ? "RE" : "  ";
    if (IPRI >= 1) {
      printLine(" " + intField(L, 6) + " " + label + " NEW" + values(sumR));
      if (iaddr > 0) printLine(" " + intField(L, 6) + " " + label + " OLD" + values(oldR));
      if (cplx) {
        printLine(" " + intField(L, 6) + " IM NEW" + values(sumI));
        if (iaddr > 0) printLine(" " + intField(L, 6) + " IM OLD" + values(oldI));
      }
      if (haveInput) printLine("");
    }
    if (detail) {
      // Prints six components from word 9 and, if asked, the point in words 5-7; the IM lines go
      // without it because the point belongs to the whole record.
      auto line = [&](const char* lab, const char* kind, const Real* r, bool point) {
        writeMessage(" " + intField(L, 6) + " " + lab + " " + kind + fields(r + 9, 6) +
                     (point ? "  " + fields(r + 5, 3) : std::string()));
      };
      line(label.c_str(), "NEW", rec, true);
      if (iaddr > 0) line(label.c_str(), "OLD", old, true);
      if (cplx) {
        Real im[21] = {}, oldIm[21] = {};
        // The imaginary components, words 15-20, are moved to words 9-14 so that the same line
        // printer can be used.
        std::copy(rec + 15, rec + 21, im + 9);
        // A real input record with a complex relief record prints zeros on its IM OLD line.
        if (oldComplex) std::copy(old + 15, old + 21, oldIm + 9);
        line("IM", "NEW", im, false);
        if (iaddr > 0) line("IM", "OLD", oldIm, false);
      }
    }
  }
  if (safe.IPSW08() > 3) writeMessage(" LEAVING PINR80");
}

// Runs inertia relief for IELT. IERR is 0 also when there is nothing to do; -1 data handling; -2 a
// called routine failed or the retrack actions are not set; -3 no load vectors, or a retrack row
// or superelement that does not fit; -4 a first-level superelement whose number of load vectors
// differs from that of IELT.
void INRF80(Int IELT, Int& IERR) {
  IERR = 0;
  if (safe.IPSW08() > 3) writeMessage(" ENTERING INRF80 IELT =" + intField(IELT, 5));
  // The superelement named in the error lines; it follows the loop below, so a failure there
  // points at the one being worked on.
  Int current = IELT;
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessage("");
    writeMessage(" *** ERROR RETURN FROM INRF80");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    writeMessage("     WITH INPUT PARAMETERS: ");
    writeMessage("     IELT =" + intField(current, 5));
  };
  // A zero word ends the routine without work, but a failed read must not pass for that.
  if (ICDR00(56, 75) < 1) {
    if (safe.IERR() < 0) return fail(-1);
    return;
  }
  Int IPRI = 0, f = 0;
  CARP80("INRF", 0, 1, IPRI, f);
  if (f != 0) return fail(-2);
  const Int p12 = mplcdStart(IELT);
  const Int level = entryWord(IELT, 2), NLT = entryWord(IELT, 5);
  const Int p13 = ICDR00(12, p12 + 12), top61 = ICDR00(12, p12 + 60);
  const Int noRelief = ICDR00(13, p13 + 14);
  if (safe.IERR() < 0) return fail(-1);
  // A positive word here leaves this superelement out, before any heading is printed.
  if (noRelief > 0) return;
  Real clock = 0, cpu = 0, channel = 0;
  TIMR00(clock, cpu, channel, 0);
  INHD80();
  if (NLT < 1) return fail(-3);
  INRA80(IELT, f);
  if (f < 0) return fail(-2);
  // At least 1, so the accelerations of the top superelement are printed even when IPRI is 0;
  // those of the lower ones follow IPRI itself.
  PINR80(IELT, std::max<Int>(IPRI, 1), f);
  if (f < 0) return fail(-2);
  // Balancing loads of one first-level superelement J.
  auto balance = [&](Int J) {
    // The two values are handed from INAB80 to INRE80. Each step runs only if the one before left
    // e nonnegative, so the first failure stops the chain.
    Int IAIRLO = 2, IPIRLO = 1, e = 0;
    INAB80(J, IAIRLO, IPIRLO, e);
    if (e >= 0) INRE80(J, IAIRLO, IPIRLO, e);
    if (e >= 0) PMAC80(J, 1, 2, e);
    if (e >= 0 && (level == 1 || IPRI > 1)) PLSU80(J, 2, e);
    return e >= 0;
  };
  if (level == 1) {
    if (!balance(IELT)) return fail(-2);
  } else {
    const RetrackStoreActions& store = retrackStoreActions();
    // Both actions are called through pointers that must be set before a higher-level superelement
    // comes here; level 1 does without them.
    if (store.INST71 == nullptr || store.IACE70 == nullptr) return fail(-2);
    store.INST71(IELT, f);
    if (f < 0) return fail(-2);
    const Int r1 = ICDR00(12, p12 + 32), rows = ICDR00(12, p12 + 33);
    if (safe.IERR() < 0) return fail(-1);
    for (Int i = 1; i <= rows; ++i) {
      // Only rows with 0 in array 32 are worked on. The word of array 35 leads to row m, whose
      // word in array 32 names the superelement: with r1 = 201, row 5 reads word 205, and m = 3
      // takes J from word 203.
      if (ICDR00(kRetrackMaet, r1 + i - 1) != 0) continue;
      const Int m = ICDR00(kRetrackMpm, r1 + i - 1);
      if (m < 1 || m > rows) return fail(-3);
      const Int J = ICDR00(kRetrackMaet, r1 + m - 1);
      if (safe.IERR() < 0) return fail(-1);
      if (J < 1) continue;
      current = J;
      Int jlevel = 0, words = 0;
      if (!identWord(J, 1, jlevel, words)) return fail(safe.IERR() < 0 ? -1 : -3);
      // Balancing works on first-level superelements only.
      if (jlevel != 1) return fail(-3);
      const Int jp12 = mplcdStart(J);
      const Int jNLT = entryWord(J, 5);
      // A superelement without load vectors takes over the number of the top one. Once NLT is
      // stored, a later row leading to the same J finds equal counts and skips this set-up.
      if (jNLT < 1) {
        Int ip = 14 * (J - 1) + 5;
        SCDW00(11, ip, NLT);
        ip = ICDR00(12, jp12 + 12) + 7;
        SCDW00(13, ip, -1);
        ip = jp12 + 60;
        // J shares the array 61 block of the top superelement, so PINR80 finds the same IHLC for
        // both.
        SCDW00(12, ip, top61);
        if (safe.IERR() < 0) return fail(-1);
        // Must follow the three stores above, which give J its load vectors.
        ALSU80(J, f);
        if (f >= 0) CTRR80(J, 1, f);
        if (f < 0) return fail(-2);
      } else if (jNLT != NLT) {
        return fail(-4);
      }
      // n goes in as the room in path and is then used as the length of the path.
      Int path[kMaxPath] = {}, n = kMaxPath;
      store.IACE70(IELT, 0, m, n, path, f);
      if (f < 0) return fail(-2);
      Real TRANS[16];
      STRN80(IELT, path, n, TRANS, f);
      // The accelerations are carried into J before they are printed and before balance turns them
      // into loads.
      if (f >= 0) INRT80(IELT, J, TRANS, f);
      if (f >= 0) PINR80(J, IPRI, f);
      if (f < 0 || !balance(J)) return fail(-2);
    }
  }
  // Runs once, after all first-level superelements have been balanced.
  INRH80(IELT, f);
  if (f < 0) return fail(-2);
  CHGLIN(3);
  // The line is put together from 36, 44 and 52 characters, 132 in all.
  std::string line(36, ' ');
  std::string text = "- INERTIA RELIEF PERFORMED";
  text.resize(44, ' ');
  std::string tail = " -";
  tail.resize(52, ' ');
  WRLINE(std::string_view(line + text + tail));
  TIMR00(clock, cpu, channel, 1);
  writeMessage("");
  writeMessage(" TIME CONSUMED IN INRF80 FOR IELT =" + intField(current, 8) + " CPU TIME:" +
               realField("(G10.2)", cpu) + "   CLOCK TIME:" + realField("(G10.2)", clock) +
               "   CHANNEL TIME:" + realField("(G10.2)", channel));
  if (safe.IPSW08() >= 3) writeMessage(" LEAVING INRF80");
}

}  // namespace pelmox
