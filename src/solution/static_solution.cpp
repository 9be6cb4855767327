// Static solution of the structure. The stored command data are read through the command
// triples of control-data array 56 (matrix-data file, address, stored words), and only words
// that are stored are read. The values kept between the steps (ID1, ID2, the RIDs of SLCO and
// RTYP, the L*-matrix, the load control array and the MPMARS position) are locals of a call.
#include "solution/static_solution.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "control/superelement_lookup.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "elements/axisymmetric_control.hpp"
#include "loads/load_replacement.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_prints.hpp"
#include "matrix/supermatrix_products.hpp"
#include "parallel/task_pool.hpp"
#include "shell/print_module.hpp"
#include "solution/retracking_control.hpp"
#include "solution/top_level_loads.hpp"
#include "superelement/retrack_store.hpp"
#include "superelement/retracking_driver.hpp"
#include "superelement/save_generated_data.hpp"

namespace pelmox {
namespace {

// Solves the structure for its static loads and retracks the result. STAT91 reads stored commands
// to choose the structure and the identification, leaves early when nothing is to be done, then
// has the load combinations and sums formed, registers the solution with MPMA70, retracks through
// RETR71 or RETS91, completes the entry with MPNR70 and saves on request. The order matters:
// registration needs the L*-matrix, and completion needs the retracking data. Between calls,
// staticSolutionState remembers that a nonzero harmonic has been handled.
constexpr Int kCommands = 56, kMpmars = 38, kMdi = 41, kMa = 42;
constexpr Int kRetrSlot = 5, kSlcoSlot = 10, kRtypSlot = 50;

// The triple (file, address, stored words) of global command SLOT.
std::array<Int, 3> commandTriple(Int slot) {
  std::array<Int, 3> t{};
  // Slot s starts at word 3(s - 1) + 1, so SLCO in slot 10 is read from word 28.
  Int ip = 3 * (slot - 1) + 1;
  NCDR01(kCommands, ip, 3, t.data());
  return t;
}
// Stored words 1..N of a command (N no more than stored), rounded.
std::vector<Int> storedWords(const std::array<Int, 3>& t, Int n) {
  std::vector<Int> w(static_cast<std::size_t>(std::max<Int>(n, 0)), 0);
  std::vector<Real> r(w.size(), 0.0);
  if (n > 0) {
    Int at = t[1];
    MARD02(t[0], at, n, r.data());
  }
  for (std::size_t k = 0; k < w.size(); ++k) w[k] = nearestInt(r[k]);
  return w;
}

Int elementWord(Int ielt, Int w) { return ICDR00(11, safe.NMPCD() * (ielt - 1) + w); }
// Word 13 of the element's record in array 11 is the start of its words in array 12: with a start
// of 201, word 102 is read at 302. The element must already have such a start.
Int mplcdWord(Int ielt, Int w) { return ICDR00(12, elementWord(ielt, 13) + w - 1); }

std::string triple(const Int* t) { return intField(t[0], 5) + intField(t[1], 5) + intField(t[2], 5); }

void parameterLines(Int IELTS, const Int* ICTR, const Int* JCTR, const Int* KCTR, Int IERR) {
  writeMessage(" IELTS = " + intField(IELTS, 5));
  writeMessage(" ICTR  = " + triple(ICTR));
  writeMessage(" JCTR  = " + triple(JCTR));
  writeMessage(" KCTR  = " + triple(KCTR));
  writeMessage(" IERR  = " + intField(IERR, 5));
}

// Releases every MPMARS entry, last first. False on a data-handling failure.
bool releaseAllEntries() {
  while (safe.NMARS() > 0) {
    // Taking the last entry each time means that no other entry has to move down.
    const Int ip = safe.NMPMAR() * (safe.NMARS() - 1) + 1;
    const Int ielt = ICDR00(kMpmars, ip), ipl = ICDR00(kMpmars, ip + 1);
    writeMessage("     PREVIOUSLY RETRACKED DATA RELEASED. IELT=" + intField(ielt, 8) +
                 " IPLT=" + intField(ipl, 8));
    const Int before = safe.NMARS();
    RMAR03(ip);
    if (safe.IERR() < 0) return false;
    if (safe.IERR() > 0) safe.IERR() = 0;
    if (safe.NMARS() >= before) return false;  // the entry must go, or the loop would not end
  }
  return true;
}

// The structure-type heading of an RTYP command on unit IW.
void structureHeading(Int user, Int ielts) {
  writeMessage("1");
  writeMessage(" RETRACKING  -  STRUCTURE TYPE" + intField(user, 5) + " (KELDAT ELTYP =" +
               intField(ielts, 5) + ")");
  writeMessage(" " + std::string(60, '*'));
  writeMessage(" " + std::string(60, '*'));
  writeMessageBlanks(2);
}

}  // namespace

// Forgets the harmonic solution, so that the next call with a nonzero harmonic is solved instead
// of leaving at once.
void resetStaticSolutionState() { staticSolutionState = {}; }

// IELTS can come back changed: an RTYP command naming another structure type replaces it. ICTR,
// JCTR and KCTR are command triples (file, address, stored words), used only when the third word
// shows stored data. IERR is 0 also when the call leaves without solving, and 1 when the top level
// has no loads.
void STAT91(Int& IELTS, const Int* ICTR, const Int* JCTR, const Int* KCTR, Int& IERR) {
  const bool trace = safe.IPSW09() > 2;
  if (trace) {
    writeMessageBlanks(1);
    writeMessage(" ENTERING SUBROUTINE STAT91");
    parameterLines(IELTS, ICTR, JCTR, KCTR, IERR);
  }
  IERR = 0;
  const Int entryIelts = IELTS;
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessageBlanks(1);
    writeMessage(" *** ERROR RETURN FROM STAT91");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    writeMessageBlanks(1);
    writeMessage(" WITH INPUT PARAMETERS :");
    parameterLines(entryIelts, ICTR, JCTR, KCTR, IERR);
  };
  auto leave = [&] {
    if (trace) {
      writeMessageBlanks(1);
      writeMessage(" LEAVING  SUBROUTINE STAT91");
    }
  };
  if (ICTR[2] < 1) return leave();
  // Step 2: IRTOP and the identifications.
  const Int irtop = ICDR00(ICTR[0], ICTR[1] + 1);
  // An id2 of 5 is the code of a static solution in the table printed by MPNR70; the steps below
  // may change it.
  Int id1 = 0, id2 = 5, idslco = 0, rtypRid = 0;
  if (safe.IERR() < 0) return fail(-1);
  const std::array<Int, 3> slco = commandTriple(kSlcoSlot), rtyp = commandTriple(kRtypSlot);
  const std::array<Int, 3> retr = commandTriple(kRetrSlot);
  if (safe.IERR() < 0) return fail(-1);
  if (slco[2] >= 2) idslco = storedWords(slco, 2)[1];
  if (safe.IERR() < 0) return fail(-1);
  if (irtop != 0 && !releaseAllEntries()) return fail(-1);
  // Step 5: an RTYP command, of which only the stored words are read.
  if (rtyp[2] > 1) {
    const std::vector<Int> w = storedWords(rtyp, std::min<Int>(rtyp[2], 4));
    if (safe.IERR() < 0) return fail(-1);
    if (w.size() > 3) rtypRid = w[3];
    const Int user = w[1];
    if (user != 0) {
      // The first record whose first word is the user's type number supplies the internal type
      // from its second word. Without a match IELTS and the registered entries stay as they are.
      for (Int e = 1; e <= iselty.NIAS; ++e) {
        const Int at = iselty.NWIAS * (e - 1) + 1;
        if (ICDR00(iselty.IAIAS, at) != user) continue;
        IELTS = ICDR00(iselty.IAIAS, at + 1);
        structureHeading(user, IELTS);
        if (!releaseAllEntries()) return fail(-1);
        break;
      }
      if (safe.IERR() < 0) return fail(-1);
    }
  }
  // Step 6: the structure must be complete and on top.
  const Int present = elementWord(IELTS, 1);
  if (safe.IERR() < 0) return fail(-1);
  if (present < 1) return leave();
  const Int ipmpar = mplcdWord(IELTS, 13);
  const Int below = ipmpar > 0 ? ICDR00(13, ipmpar + 2) : 0;
  if (safe.IERR() < 0) return fail(-1);
  if (below > 0) return leave();
  // Step 7: displacements from the pile program.
  if (JCTR[2] > 0) {
    const Int displIn = ICDR00(JCTR[0], JCTR[1] + 1);
    if (safe.IERR() < 0) return fail(-1);
    // Given displacements take the place of the static solution: type 6 sends step 12 to RETS91,
    // and the earlier entries are dropped.
    if (displIn == -1) {
      id2 = 6;
      if (!releaseAllEntries()) return fail(-1);
    }
  }
  // Step 8.
  if (axma.NWAXSY < 1) {
    if (retr[2] < 1) return leave();
    id1 = std::max<Int>(rtypRid, 0);
    // Searched only without SLCO, since an SLCO identification can still replace id1 at step 11
    // and the match would then concern another entry. A match ends the call before any loads are
    // combined.
    if (slco[2] < 1) {
      for (Int e = 1; e <= safe.NMARS(); ++e) {
        const Int ip = safe.NMPMAR() * (e - 1) + 1;
        const Int w1 = ICDR00(kMpmars, ip), w5 = ICDR00(kMpmars, ip + 4);
        const Int w6 = ICDR00(kMpmars, ip + 5);
        if (safe.IERR() < 0) return fail(-1);
        if (w1 != IELTS || w5 != id1 || w6 != id2) continue;
        writeMessageBlanks(2);
        writeMessage("     MPMARS DOES ALREADY EXIST FOR ");
        writeMessage("     IELTS =" + intField(IELTS, 9) + " ID1 =" + intField(id1, 1) +
                     " ID2 =" + intField(id2, 3) + " IPMARS =" + intField(ip, 3));
        writeMessage("     LEAVE STAT91");
        return leave();
      }
    }
  } else if (axma.NFH == 0) {
    // For the zero harmonic 5 becomes 15, the table's code for that axisymmetric static solution.
    id2 += 10;
  } else if (staticSolutionState.firstHarmonicLStar > 0) {
    return leave();
  }
  // Step 9: load combinations.
  Int ipLstar = 0, ipLout = 0, e = 0;
  const Int lstarFile = ICDR00(58, 22), retrackFile = ICDR00(58, 19);
  if (safe.IERR() < 0) return fail(-1);
  SLCO78(IELTS, lstarFile, ipLstar, idslco, ipLout, e);
  if (e < 0) return fail(-2);
  const Int cases = ICDR00(61, ipLout);
  if (safe.IERR() < 0) return fail(-1);
  if (cases == 0) {
    CHGLIN(2);
    WRLINE(std::string_view(" *** Warning ***"));
    writeMessage(" *** Warning from STAT91 ***");
    for (const char* line : {"     Loads are not defined for the top level superelement.",
                             "     Retracking can not be performed."}) {
      WRLINE(std::string_view(line));
      writeMessage(line);
    }
    IERR = 1;
    return leave();
  }
  // Step 10: load sums.
  LSUM78(IELTS, ipLstar, e);
  if (e < 0) return fail(-2);
  // Step 11: the retracking identification.
  if (idslco > 0) id1 = idslco;
  Int mode = 0;
  const bool splitRun = SPLT00("GET", "SPLIT", mode);
  if (idslco == 0 && rtypRid == 0 && splitRun) {
    // The pool's first header record: word 19 is the last identification used.
    std::array<Int, kPoolWords> header{};
    WRPO01("R", 1, 1, header.data());
    id1 = header[kHeadTopValue - 1] + 1;
  }
  // Step 12: register and solve.
  Int ip38 = 0;
  MPMA70(IELTS, ipLstar, id1, id2, ipLout, ip38, e);
  if (e < 0) return fail(-3);
  // Reached only after MPMA70 has accepted the identification, so a refused one is not passed on.
  if (splitRun) TOPS00(id1);
  if (axma.NWAXSY > 0 && axma.NFH != 0) staticSolutionState.firstHarmonicLStar = ipLstar;
  if (id2 == 5 || id2 == 15) {
    RETR71(retrackFile, IELTS, ipLstar, 0, 0, e);
    if (e < 0) return fail(-4);
  } else if (id2 == 6) {
    // The value -1 marks entries that RETS91 leaves alone: being neither positive nor zero, they
    // are passed over by its products and its substitution. Entry 3 carries MPLCD word 141;
    // entries 0, 1 and 5 are set by RETS91 itself.
    std::vector<Int> macd(static_cast<std::size_t>(safe.NMACD()), -1);
    macd[3] = mplcdWord(IELTS, 141);
    if (safe.IERR() < 0) return fail(-1);
    RETS91(IELTS, ipLstar, macd.data(), e);
    if (e < 0) return fail(-5);
  }
  MPNR70(ip38, e);
  // A solution whose entry cannot be completed is not reported as made, saved or not.
  if (e < 0) return fail(-1);
  // Step 14: saving.
  if (KCTR[2] >= 1) {
    const Int p60 = mplcdWord(IELTS, 60);
    std::array<Int, 3> ksctr{};
    Int ip = p60 + 15;
    NCDR01(60, ip, 3, ksctr.data());
    if (safe.IERR() < 0) return fail(-1);
    SAVE95(IELTS, KCTR, ksctr.data(), 9, id1, id2, e);
    if (e < 0) return fail(-6);
  }
  leave();
}

// Prepares MACD in place and hands it to RETS71. The array must have NMACD words, and at least
// six, since entries 0 to 5 are used. Entries 1 to 4 are matrix pointers; those to be combined
// with the L*-matrix are replaced by the product.
void RETS91(Int IELTS, Int IPL, Int* MACD, Int& IERR) {
  const Int level = safe.IPSW09();
  if (level > 1) writeMessage(" ENTERING RETS91.");
  if (level > 2) writeMessage("      IELTS " + intField(IELTS, 8) + "   IPL" + intField(IPL, 8));
  IERR = 0;
  const Int n = safe.NMACD();
  auto show = [&] {
    std::string line = "      MACD  :";
    for (Int k = 0; k < n; ++k) line += intField(MACD[k], 8);
    writeMessage(line);
    for (Int k = 1; k < 5; ++k)
      if (MACD[k] > 0) DMCD03(kMdi, MACD[k], 1);
  };
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessage(" *** ERROR RETURN FROM RETS91 ***");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    show();
  };
  if (safe.IERR() < 0) return fail(-4);
  MACD[0] = IELTS;
  MACD[1] = mplcdWord(IELTS, 102);
  MACD[5] = 0;
  if (safe.IERR() < 0) return fail(-4);
  if (level > 2) show();
  // Only positive solution words take part; the -1 left by the static solution does not.
  const bool anySolution = MACD[2] > 0 || MACD[3] > 0 || MACD[4] > 0;
  if (anySolution) {
    if (IPL == 0) {
      MACD[1] = 0;
    } else {
      // A type word of 1 acts as unity: when IPL has it the entries stay as they are, and when an
      // entry has it the product is IPL itself, so no new matrix is formed.
      const Int type = ICDR00(kMdi, IPL + 2);
      if (safe.IERR() < 0) return fail(-4);
      if (type == 0) {
        MACD[1] = IPL;
      } else if (type != 1) {
        const bool all = ICDR00(59, 5) > 0;
        const bool unityEntry = elementWord(IELTS, 2) == 1;
        if (safe.IERR() < 0) return fail(-4);
        // With the flag in array 59 set, entries 1 to 4 are treated; otherwise only entry 1.
        for (Int k = 1; k <= (all ? 4 : 1); ++k) {
          Int& m = MACD[k];
          if (m > 0) {
            if (ICDR00(kMdi, m + 2) == 1) {
              m = IPL;
              continue;
            }
            Int file = ICDR00(58, 19), result = 0, flag = 0, e = 0;
            MALL03(kMdi, m, kMdi, IPL, kMdi, result, kMa, file, 1, safe.NIWORK(), level, flag);
            if (flag < 0 || safe.IERR() < 0) return fail(-2);
            MULT21(kMdi, m, kMdi, IPL, kMdi, result, 1, e);
            if (e < 0) return fail(-2);
            // The entry changes only after allocation and product have both succeeded, so the
            // report of a failure still shows the old matrix.
            m = result;
          } else if (m == 0 && !all && unityEntry) {
            // A zero entry is treated as unity here, so its product with the L*-matrix is IPL.
            m = IPL;
          }
        }
      }
    }
  }
  Int e = 0;
  RETS71(IELTS, IPL, MACD, e);
  if (e < 0) return fail(-4);
  if (safe.IERR() < 0) return fail(-1);
  if (level > 2) show();
  if (level > 1) writeMessage(" LEAVING RETS91.");
}

}  // namespace pelmox
