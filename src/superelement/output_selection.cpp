// Output selection (see the header).
#include "superelement/output_selection.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "control/command_tables.hpp"
#include "control/control_matrix_print.hpp"
#include "control/line_helpers.hpp"
#include "control/program_parameters.hpp"
#include "control/stored_commands.hpp"
#include "control/superelement_lookup.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/loop_lookup_caches.hpp"

namespace pelmox {

namespace {

// Completes the stored ODIS switches and answers questions about them. ODIS80 derives defaults
// from the CMAS, RETR, FRAC, NONL and SOLM commands, writes the switches back into the stored
// command and then translates OTYP into outputTypeList. ODIR80 reads the stored switches, so it
// sees the defaults only after ODIS80 has run. elementOutputSelection puts the kept answers of
// loopLookupCaches in front of ODIR80, and ODIS80 empties them because it changes what they were
// read from.
constexpr Int kOdisSlot = 42;
constexpr Int kMaxOdisValues = 16;

}  // namespace

void resetOutputTypeList() { outputTypeList = OutputTypeList{}; }

void ODIS80(Int& IERUS, Int& IERR) {
  if (safe.IPSW08() > 2) {
    writeMessageBlanks(1);
    writeMessage(" ENTERING ODIS80");
    writeMessage("     WITH INPUT PARAMETERS:");
  }
  IERUS = 0;
  IERR = 0;
  std::array<Int, 10> IODIS{};
  resetOutputTypeList();
  // The work runs inside a lambda called on the spot, so that an early return still reaches the
  // error text, the trace and the prints below it.
  [&] {
    Int IPROG = 0, f = 0;
    GETP80(1, IPROG, f);
    if (f < 0) {
      IERR = -2;
      return;
    }
    // Fetches one global command and its words. The comma expressions set IERR and yield false,
    // which stops the chain of calls below at the first failure.
    auto area = [&](std::string_view name, CommandTriple& t, std::vector<Real>& a) {
      t = globalCommand(1, globalCommandSlot(name));
      if (safe.IERR() < 0) return IERR = -1, false;
      if (t.length > safe.NWORK()) return IERR = -3, false;
      if (!readCommandArea(t, a)) return IERR = -1, false;
      return true;
    };
    CommandTriple tc, tr, tf, tn, ts, to;
    std::vector<Real> cmas, retr, frac, nonl, solm, odis;
    if (!area("CMAS", tc, cmas) || !area("RETR", tr, retr) || !area("FRAC", tf, frac) ||
        !area("NONL", tn, nonl) || !area("ODIS", to, odis))
      return;
    ts = globalCommand(1, globalCommandSlot("SOLM"));
    const Int u = firstInstanceValue(cmas, 5);
    // RETR holds its instances one behind the other, each a count m followed by m values; t
    // becomes 1 when a fourth value rounds to 1 or more. For the words 2, a, b, 4, p, q, r, 1 the
    // walk goes from index 0 to 3 and finds the 1 at index 7. A count of 0 still advances one
    // word, and a negative count ends the walk.
    Int t = 0;
    for (std::size_t at = 0; at < retr.size();) {
      const Int m = nearestInt(retr[at]);
      if (m >= 4 && at + 4 < retr.size() && nearestInt(retr[at + 4]) >= 1) t = 1;
      if (m < 0) break;
      at += static_cast<std::size_t>(m) + 1;
    }
    const Int o = firstInstanceValue(frac, 2), n = firstInstanceValue(nonl, 1);
    const Int s = ts.given() ? 1 : 0;
    Int L = to.length;
    if (to.given()) {
      // Word 0 is the count, so a length of 13 means 12 values, of which the first 10 are taken.
      Int k = L - 1;
      if (k > 10) {
        writeMessageBlanks(1);
        writeMessage("     MAXIMUM" + intField(10, 3) +
                     " INPUT PARAMATERS ON ODIS ARE PROCESSED IN ODIS80.");
        k = 10;
      }
      for (Int i = 1; i <= k; ++i)
        IODIS[static_cast<std::size_t>(i - 1)] = nearestInt(odis[static_cast<std::size_t>(i)]);
    }
    auto S = [&](int k) -> Int& { return IODIS[static_cast<std::size_t>(k - 1)]; };
    // A switch of 0 counts as not given and takes a default; tests without the comparison to 0
    // override the input as well. Their order matters: with both a SOLM command and u above 0,
    // switch 3 first becomes -1 and then -2. Switch 10 gets no default.
    if (S(1) == 0) S(1) = 1;
    if (S(2) == 0) S(2) = 1;
    if (t == 1) S(2) = -2;
    if (S(3) == 0) S(3) = t == 1 ? -2 : 1;
    if (s == 1) S(3) = -1;
    if (u > 0) S(3) = -2;
    if (S(4) == 0) {
      // An o other than 0 or 1 leaves switch 4 at 0 unless n is positive.
      if (o == 0)
        S(4) = 1;
      else if (o == 1)
        S(4) = -1;
      if (n > 0) S(4) = -1;
    }
    if (S(5) == 0) S(5) = n < 1 ? 1 : -1;
    if (S(6) == 0) S(6) = 1;
    if (S(7) == 0) S(7) = 1;
    if (s == 1 || t == 1 || u > 0) S(7) = -1;
    if (S(8) == 0) S(8) = u > 0 ? -1 : 1;
    if (S(9) == 0) S(9) = 1;
    // Write back; switches an element loop kept are no longer the stored ones.
    loopLookupCaches.outputSelections.clear();
    // Creates the command when the input had none: 11 words are allocated, one count and ten
    // switches, and the file, address and length are entered in array 56 at words 124 to 126, from
    // 1 + 3 * (42 - 1).
    if (!to.given()) {
      Int file = ICDR00(58, 1);
      const Int address = IAMD03(file, 11);
      const Int triple[3] = {file, address, 11};
      Int ip = 1 + 3 * (kOdisSlot - 1);
      NCDW01(56, ip, 3, triple);
      to = {file, address, 11};
      L = 11;
      odis.assign(11, 0.0);
    }
    odis[0] = Real(L - 1);
    // Only as many switches as the stored command has room for are written: with L 5 the first
    // four. With L above 11 the words behind the tenth switch keep their input values.
    for (Int i = 1; i <= 10 && i < L; ++i) odis[static_cast<std::size_t>(i)] = Real(S(int(i)));
    Int ip = to.address;
    MAWT02(to.file, ip, L, odis.data());
    if (safe.IERR() < 0) {
      IERR = -1;
      return;
    }
    // OTYP.
    CommandTriple tt;
    std::vector<Real> otyp;
    tt = globalCommand(1, globalCommandSlot("OTYP"));
    if (!tt.given()) return;
    // The limit also keeps k within the 51 words of the list, as k runs to length - 2.
    if (tt.length > 50) {
      IERR = -4;
      return;
    }
    if (!readCommandArea(tt, otyp)) {
      IERR = -1;
      return;
    }
    // The list is shifted by one against the command: for the words 3, 1, 12, 20, word 0 becomes
    // 1, and types 12 and 20 are looked up for words 1 and 2.
    outputTypeList.words[0] = otyp.size() > 1 ? nearestInt(otyp[1]) : 0;
    for (Int k = 1; k <= tt.length - 2; ++k) {
      const Int y = nearestInt(otyp[static_cast<std::size_t>(k + 1)]);
      outputTypeList.filled = k;
      if (y == 0) continue;
      bool found = false;
      // The rows of array 51 are NWIAS words long, with the type in the first word and the element
      // number in the second. The first matching row wins.
      for (Int i = 0; i < iselty.NIAS && !found; ++i) {
        if (ICDR00(51, i * iselty.NWIAS + 1) != y) continue;
        outputTypeList.words[static_cast<std::size_t>(k)] = ICDR00(51, i * iselty.NWIAS + 2);
        found = true;
      }
      if (safe.IERR() < 0) {
        IERR = -1;
        return;
      }
      // An unknown type is only a warning; its word stays 0 and the remaining types are still
      // looked up.
      if (!found) {
        IERUS = 1;
        writeMessageBlanks(1);
        writeMessage(" *** WARNING FROM ODIS80");
        writeMessage("     IERUS =" + intField(1, 5));
        writeMessageBlanks(1);
        writeMessage(" SUPER ELEMENT TYPE" + intField(y, 5) + " SPECIFIED ON OTYP-CARD");
        writeMessage(" WAS NOT FOUND");
      }
    }
  }();
  if (IERR < 0) {
    writeMessageBlanks(1);
    writeMessage(" *** ERROR RETURN FROM ODIS80");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    writeMessage("     WITH INPUT PARAMETERS:");
  }
  if (safe.IPSW08() > 2) {
    writeMessage(" LEAVING  ODIS80");
    writeMessage("     WITH OUTPUT PARAMETERS:");
    writeMessage("     IERUS =" + intField(IERUS, 4) + " IERR =" + intField(IERR, 4));
  }
  PRIM80(IODIS.data(), 10, 1, "ODIS", 1);
  if (outputTypeList.filled > 0)
    PRIM80(outputTypeList.words.data() + 1, outputTypeList.filled, 1, "OELT",
           outputTypeList.words[0]);
}

void ODIR80(Int IELT, Int NCARD, Int* ICARD, Int& IERR) {
  const bool trace = safe.IPSW08() > 3;
  const std::string parameters =
      "     IELT =" + intField(IELT, 6) + " NCARD =" + intField(NCARD, 5);
  if (trace) {
    writeMessageBlanks(1);
    writeMessage(" ENTERING ODIR80");
    writeMessage("     WITH INPUT PARAMETERS: ");
    writeMessage(parameters);
  }
  IERR = 0;
  // Cleared before anything can fail, so an error return before the switches are stored leaves
  // zeros rather than old values.
  for (Int i = 0; i < NCARD; ++i) ICARD[i] = 0;
  Int n = 0, source = 56;
  [&] {
    CommandTriple t;
    if (IELT > 0) {
      const Int start = readMplcdSlot(mplcdStart(IELT), 73);
      if (start > 0) {
        t = superelementCommand(start, superelementCommandSlot("ODIS"));
        source = 73;
      }
      // A superelement with its own command table but no ODIS in it falls back to the global
      // command.
      if (!t.given()) source = 56;
    }
    if (source == 56) t = globalCommand(1, globalCommandSlot("ODIS"));
    if (safe.IERR() < 0) {
      IERR = -1;
      return;
    }
    if (!t.given()) {
      IERR = -6;
      return;
    }
    Real count = 0.0;
    Int ip = t.address;
    MARD02(t.file, ip, 1, &count);
    // The count is cut to NCARD and to the words present before it is compared with the limit.
    // NCARD 20, a count of 18 and a length of 21 give -5, while NCARD 10 with the same command
    // gives ten switches.
    n = nearestInt(count);
    if (n > NCARD) n = NCARD;
    if (n > t.length - 1) n = t.length - 1;
    if (n > kMaxOdisValues) {
      IERR = -5;
      return;
    }
    std::vector<Real> values(static_cast<std::size_t>(n > 0 ? n : 0));
    // ip is not set again, so this read relies on the first one having moved it past the count
    // word.
    if (n > 0) MARD02(t.file, ip, n, values.data());
    if (safe.IERR() < 0) {
      IERR = -1;
      return;
    }
    for (Int i = 0; i < n; ++i) ICARD[i] = nearestInt(values[static_cast<std::size_t>(i)]);
  }();
  if (IERR < 0) {
    writeMessageBlanks(1);
    writeMessage(" *** ERROR RETURN FROM ODIR80");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    writeMessage("     WITH INPUT PARAMETERS: ");
    writeMessage(parameters);
    if (n > 0) PRIM80(ICARD, n, 1, "ODIS", source);
  } else if (trace) {
    writeMessage(" LEAVING ODIR80 ");
    writeMessage("     WITH OUTPUT PARAMETERS:");
    writeMessage("     IERR =" + intField(IERR, 5));
    if (n > 0) PRIM80(ICARD, n, 1, "ODIS", source);
  }
}

void elementOutputSelection(Int IELT, Int NCARD, Int* ICARD, Int& IERR) {
  LoopLookupCaches& c = loopLookupCaches;
  // A trace level above 3 makes ODIR80 write messages, which a kept answer would suppress.
  const bool usable = c.on && NCARD >= 0 && safe.IERR() >= 0 && safe.IPSW08() <= 3;
  if (usable)
    for (const auto& kept : c.outputSelections)
      if (kept.ielt == IELT && static_cast<Int>(kept.switches.size()) == NCARD) {
        std::copy(kept.switches.begin(), kept.switches.end(), ICARD);
        IERR = 0;
        return;
      }
  ODIR80(IELT, NCARD, ICARD, IERR);
  if (usable && IERR == 0 && safe.IERR() >= 0)
    c.outputSelections.push_back({IELT, std::vector<Int>(ICARD, ICARD + NCARD)});
}

}  // namespace pelmox
