// RLCH80 and PLCO80 over the BSELL records (combination, subelement, two words, then pairs of
// subelement load case and factor). Subelements are found through the subelement list and
// followed to the element whose data they use.
#include "loads/combination_checks.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "loads/load_record_walk.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

namespace {

// Checks and prints the load combinations of a superelement, both by walking its records one at a
// time. The check first gathers the load counts of the subelements in a table, then holds the
// records against it and keeps the first case of each kind of problem, so the user gets one
// message per kind. It accepts only combinations that carry a subelement load case unchanged to
// the same number on this level. Damaged records and unusable subelement numbers stop it at once,
// while the collected problems end in one common failure. The print routine changes no load data.
constexpr Int kBsell = 51, kIdent = 1;


// Level and type number (IDENT data words 1 and 2) of element E; false when it has none.
bool identOf(Int E, Int& level, Int& type) {
  std::array<Int, 3> g{};
  // The type is read from the first record of the group; an absent or empty group gives false and
  // leaves LEVEL and TYPE as they were.
  if (!loadGroupEntry(ICDR00(12, mplcdStart(E) + 56), kIdent, g) || g[2] < 1) return false;
  Real d[2];
  LoadRecordWalk walk(g);
  if (walk.next(2, d) != LoadRecordWalk::Step::Record) return false;
  level = nearestInt(d[0]), type = nearestInt(d[1]);
  return true;
}

}  // namespace

void RLCH80(Int IELT, Int ISETYP, Int& IERR) {
  IERR = 0;
  // The check applies only when word 75 of array 56 is positive. A failed read can end up in this
  // branch too, so the error state is looked at before returning quietly.
  if (ICDR00(56, 75) <= 0) {
    if (safe.IERR() < 0) IERR = -1, loadErrorReturn("RLCH80", IERR, IELT);
    return;
  }
  if (safe.IPSW08() > 3) writeMessage(" ENTERING RLCH80");
  auto fail = [&](Int flag) {
    IERR = flag;
    loadErrorReturn("RLCH80", flag, IELT);
    writeMessage("     ISETYP =" + intField(ISETYP, 6));
  };
  const Int p12 = mplcdStart(IELT);
  const Int nse = ICDR00(11, 14 * (IELT - 1) + 1), nlt = ICDR00(11, 14 * (IELT - 1) + 5);
  const Int p14 = ICDR00(12, p12 + 13), p61 = ICDR00(12, p12 + 60);
  // Without a pointer there are no load cases, and the count is taken as 0 instead of following
  // address 0.
  const Int ihlc = p61 > 0 ? ICDR00(61, p61) : 0;
  std::array<Int, 3> group{};
  if (safe.IERR() < 0 || !loadGroupEntry(ICDR00(12, p12 + 56), kBsell, group)) return fail(-1);
  // Per subelement: its element, NLT and IHLC, and whether a record uses it.
  struct Sub {
    Int element = 0, nlt = 0, ihlc = 0;
    bool used = false;
  };
  // The table is filled once, so the record loop needs no further control-data reads, and USED can
  // gather over the whole group.
  std::vector<Sub> subs(static_cast<std::size_t>(std::max<Int>(nse, 0)));
  for (Int s = 1; s <= nse; ++s) {
    Sub& u = subs[static_cast<std::size_t>(s - 1)];
    u.element = masterElement(ICDR00(14, p14 + s - 1));
    if (u.element < 1) return fail(-1);
    u.nlt = ICDR00(11, 14 * (u.element - 1) + 5);
    const Int c = ICDR00(12, mplcdStart(u.element) + 60);
    u.ihlc = c > 0 ? ICDR00(61, c) : 0;
    if (safe.IERR() < 0) return fail(-1);
  }
  // The first occurrence of each problem: its values (subelements by their position).
  std::array<bool, 7> found{};
  std::array<std::array<Real, 4>, 7> v{};
  for (Int s = 1; s <= nse; ++s) {
    const Sub& u = subs[static_cast<std::size_t>(s - 1)];
    // Subelements without load are left out: they need not match the number of load vectors here.
    if (u.nlt > 0 && u.nlt != nlt && !found[1]) found[1] = true, v[1] = {Real(u.nlt), Real(s)};
  }
  LoadRecordWalk walk(group);
  Real d[8];
  for (;;) {
    const auto step = walk.next(8, d);
    if (step == LoadRecordWalk::Step::End) break;
    if (step == LoadRecordWalk::Step::ReadFailed) return fail(-1);
    if (step != LoadRecordWalk::Step::Record || walk.count() < 4) return fail(-7);
    const Int ilcomb = nearestInt(d[0]), iselno = nearestInt(d[1]);
    auto printRecord = [&] {
      std::vector<Real> whole(static_cast<std::size_t>(walk.count()));
      Int ip = walk.address() + 1;
      MARD02(group[0], ip, walk.count(), whole.data());
      PRRM30(whole.data(), 1, walk.count(), "BSELL", ilcomb);
    };
    // Must come before the table is indexed with this number, which is 1-based.
    if (iselno > nse || iselno < 1) {
      writeMessage(" *** USER INPUT ERROR IN LOAD COMBINATIONS FOR INERTIA RELIEF");
      writeMessage("     A SUBELEMENT NUMBER =" + intField(iselno, 9) +
                   " IN A BSELL RECORD IS LARGER THAN NSE =" + intField(nse, 9));
      printRecord();
      return fail(-4);
    }
    Sub& u = subs[static_cast<std::size_t>(iselno - 1)];
    // A record naming a subelement without load stops the check at once with -5 and is not put
    // among the collected problems.
    if (u.nlt < 1) {
      printRecord();
      return fail(-5);
    }
    u.used = true;
    if (u.ihlc != ihlc && !found[2]) found[2] = true, v[2] = {Real(u.ihlc), Real(iselno)};
    // D holds the four header words and at most two pairs, which is enough to see whether there is
    // more than one: counts 4, 6 and 8 give 0, 1 and 2 pairs.
    const Int pairs = std::min<Int>((walk.count() - 4) / 2, 2);
    // A count above 8 is reported whatever the further pairs hold. With exactly two pairs the
    // second matters only if its load case is at least 1, so a zeroed pair does no harm.
    if ((walk.count() > 8 || (pairs == 2 && nearestInt(d[6]) >= 1)) && !found[3])
      found[3] = true, v[3] = {Real(ilcomb)};
    for (Int p = 0; p < pairs; ++p) {
      const Int llc = nearestInt(d[4 + 2 * p]);
      const Real factor = d[5 + 2 * p];
      // Pairs with load case 0 are placeholders and are not compared.
      if (llc < 1) continue;
      if (llc != ilcomb && !found[4]) found[4] = true, v[4] = {Real(llc), Real(iselno), Real(ilcomb)};
      // A small band around 1 lets rounded factors pass: 1.00000005 is accepted, 1.000001 is not.
      if ((factor < 0.9999999 || factor > 1.0000001) && !found[5])
        found[5] = true, v[5] = {Real(ilcomb), factor, Real(llc), Real(iselno)};
    }
  }
  // Can only be judged after the last record, when the USED marks are complete.
  for (Int s = 1; s <= nse; ++s) {
    const Sub& u = subs[static_cast<std::size_t>(s - 1)];
    if (u.nlt > 0 && !u.used && !found[6]) found[6] = true, v[6] = {Real(s)};
  }
  if (std::none_of(found.begin(), found.end(), [](bool b) { return b; })) {
    if (safe.IPSW08() > 2) writeMessage(" LEAVING RLCH80");
    return;
  }
  // Subelement positions become their type numbers.
  auto typeOf = [&](Real s, Int& type) {
    Int level = 0;
    return identOf(subs[static_cast<std::size_t>(nearestInt(s) - 1)].element, level, type);
  };
  std::array<Int, 7> subType{};
  // For each problem, the place in V that holds the subelement position, -1 where there is none.
  // Problem 5 stores combination, factor, load case and subelement, hence 3. This table must
  // follow any change in what the loops above store.
  const std::array<int, 7> subWord = {0, 1, 1, -1, 1, 3, 0};
  for (int k = 1; k <= 6; ++k)
    if (found[static_cast<std::size_t>(k)] && subWord[static_cast<std::size_t>(k)] >= 0 &&
        !typeOf(v[static_cast<std::size_t>(k)][static_cast<std::size_t>(subWord[static_cast<std::size_t>(k)])],
                subType[static_cast<std::size_t>(k)]))
      return fail(-6);
  auto i6 = [](Real x) { return intField(nearestInt(x), 6); };
  auto i9 = [](Int x) { return intField(x, 9); };
  CHGLIN(1);
  auto line = [](const std::string& s) { WRLINE(std::string_view(s)); };
  line(" *** Input error *** Inertia relief cannot be performed");
  // Left out when the load case counts differ as well, since that message takes its place; the
  // hint about imaginary vectors fits equal load case counts.
  if (found[1] && !found[2]) {
    line("     The number of load vectors =" + i6(v[1][0]) + " for superelement" + i9(subType[1]) +
         " is not equal to");
    line("     the number of load vectors =" + intField(nlt, 6) + " for superelement" +
         i9(ISETYP) + " on the level above.");
    line("     The number of imaginary load vectors differ?");
  }
  if (found[2]) {
    line("     The number of loadcases =" + i6(v[2][0]) + " for superelement" + i9(subType[2]) +
         " is not equal to");
    line("     the number of loadcases =" + intField(ihlc, 6) + " for superelement" + i9(ISETYP) +
         " on the level above.");
  }
  if (found[3]) {
    line("     More than one loadcase is included in load combination" + i6(v[3][0]));
    line("     for superelement" + i9(ISETYP));
  }
  if (found[4]) {
    line("     Loadcase number =" + i6(v[4][0]) + " from superelement" + i9(subType[4]) +
         " is not equal to");
    line("     the load combination number =" + i6(v[4][2]) + " for superelement" + i9(ISETYP));
  }
  if (found[5]) {
    line("     A load combination =" + i6(v[5][0]) + " for superelement" + i9(ISETYP) +
         " is wrong.");
    line("     The load combination factor =" + realField("(1PE16.8)", v[5][1]) +
         " is not equal to 1.");
    line("     for loadcase number =" + i6(v[5][2]) + " from superelement" + i9(subType[5]));
  }
  if (found[6]) {
    line("     Superelement" + i9(subType[6]) + " has got loads. These loads are not included");
    line("     in load combinations for superelement" + i9(ISETYP) + " on the level above.");
  }
  // Problem 6 is not in the list, as a forgotten subelement says nothing about the form of a
  // combination.
  if (found[1] || found[2] || found[3] || found[4] || found[5])
    line("     Only 1 to 1 load combinations are allowed.");
  writeMessage(" *** USER INPUT ERROR IN LOAD COMBINATIONS FOR INERTIA RELIEF");
  // The flag is set last, after the user messages, and is -3 whichever problems were found.
  fail(-3);
}

void PLCO80(Int IELT, Int& IERR) {
  if (safe.IPSW08() > 2) writeMessage(" ENTERING PLCO80");
  IERR = 0;
  const Int p12 = mplcdStart(IELT);
  std::array<Int, 3> group{};
  // Prints the group triple, which is still zero if the entry could not be read, and takes down
  // the table heading so that it does not stay on later pages.
  auto fail = [&](Int flag) {
    IERR = flag;
    loadErrorReturn("PLCO80", flag, IELT);
    writeMessage("     IFILE =" + intField(group[0], 6) + " IADR =" + intField(group[1], 10) +
                 " NWORDS =" + intField(group[2], 8));
    writeMessage("     NLT =" + intField(ICDR00(11, 14 * (IELT - 1) + 5), 6) + " NWORK =" +
                 intField(safe.NWORK(), 10));
    TABHDG(std::span<const std::string>(), 0);
  };
  Int level = 0, type = 0;
  if (safe.IERR() < 0 || !loadGroupEntry(ICDR00(12, p12 + 56), kBsell, group)) return fail(-1);
  // The same false result has two causes: -1 if data handling failed, -3 if the superelement has
  // no type record.
  if (!identOf(IELT, level, type)) return fail(safe.IERR() < 0 ? -1 : -3);
  const std::string heading[4] = {
      " *** LOAD COMBINATIONS FOR SUPERELEMENTTYPE" + intField(type, 5) + "  ON LEVEL" +
          intField(level, 5) + "  ***",
      "", "LLLC = LOAD COMBINATION NUMBER ON LOWER LEVEL SUBELEMENTS", ""};
  // No combinations is not an error; the routine returns with IERR 0 and no table.
  if (group[2] < 1) {
    TABHDG(std::span<const std::string>(), 0);
    return;
  }
  TABHDG(heading, 4);
  CHGPAG(0);
  LoadRecordWalk walk(group);
  Real head[4];
  for (;;) {
    const auto step = walk.next(4, head);
    if (step == LoadRecordWalk::Step::End) break;
    if (step == LoadRecordWalk::Step::ReadFailed) return fail(-1);
    // The count must be at least 4 before the pair buffer is sized, because a negative difference
    // would turn into a huge unsigned length.
    if (step != LoadRecordWalk::Step::Record || walk.count() < 4) return fail(-4);
    if (walk.count() > safe.NWORK()) {
      writeMessage("     LIMITS OF COMMON /WORK/ EXCEEDED");
      return fail(-4);
    }
    std::vector<Real> pairs(static_cast<std::size_t>(walk.count() - 4));
    // Skips the count word and the four header words, to the first pair.
    Int ip = walk.address() + 5;
    if (!pairs.empty()) MARD02(group[0], ip, static_cast<Int>(pairs.size()), pairs.data());
    if (safe.IERR() < 0) return fail(-1);
    CHGPAG(4);
    CHGLIN(1);
    WRLINE(std::string_view(" SUBELEMENT" + intField(nearestInt(head[1]), 5) +
                            "  LOAD COMBINATION" + intField(nearestInt(head[0]), 5)));
    // Halving drops an odd last word, so no load case is printed without a factor.
    const std::size_t n = pairs.size() / 2;
    // Ten pairs to a line: 23 pairs print as 10, 10 and 3. Both rows start with 8 characters and
    // use fields of 12, so each factor stands under its load case.
    for (std::size_t first = 0; first < n; first += 10) {
      std::string llc = " LLLC  :", factor = " FACTOR:";
      for (std::size_t k = first; k < std::min(n, first + 10); ++k) {
        llc += intField(nearestInt(pairs[2 * k]), 12);
        factor += realField("(1PE12.4)", pairs[2 * k + 1]);
      }
      WRLINE(std::string_view(llc));
      WRLINE(std::string_view(factor));
    }
  }
  // Ends the heading on the normal way out, as the failure path does on its own.
  TABHDG(std::span<const std::string>(), 0);
  if (safe.IPSW08() > 2) writeMessage(" LEAVING PLCO80");
}

}  // namespace pelmox
