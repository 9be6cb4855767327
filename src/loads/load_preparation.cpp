// Load preparation of a superelement (see the header). The steps read the stored interface
// records through the data-group directory MLADI: a count word c and c data words, reals that
// hold integers rounded when read.
#include "loads/load_preparation.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "control/control_matrix_print.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "loads/interim_accb80.hpp"
#include "loads/bsell_cleaning.hpp"
#include "loads/reference_index.hpp"
#include "loads/eccentric_beams.hpp"
#include "loads/load_control.hpp"
#include "loads/load_records.hpp"
#include "model/datagen_prints.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

namespace {

// Runs the load preparation steps of one superelement in a fixed order and holds three of them.
// PMAT80 picks the steps from LEVEL and NEWLOA and stops at the first negative flag. The steps
// pass no results to each other as arguments: those here read their control words again through
// SuperelementWords, find their records through the MLADI group entries and leave their results in
// control-data arrays. A negative IERR of /SAFE/ turns later storeWord calls into no-ops, so it is
// tested after a run of stores, not after each one.
constexpr Int kGelmnt1 = 7;
constexpr Int kBeuslo = 43;
constexpr Int kBnacclo = 67;
constexpr Int kMgladiWords = 45;
constexpr Int kTypeCount = 100;

// The timing line of a step: an empty line, then " TIME CONSUMED IN " NAME (A6) " FOR IELT="
// (I8) and the CPU, clock and channel times (G10.2).
void writeStepLine(std::string_view name, Int IELT, Real clock, Real cpu, Real channel) {
  writeMessageBlanks(1);
  writeMessage(" TIME CONSUMED IN " + padded(name, 6) + " FOR IELT=" + intField(IELT, 8) +
               " CPU TIME:" + realField("(G10.2)", cpu) + "   CLOCK TIME:" +
               realField("(G10.2)", clock) + "   CHANNEL TIME:" + realField("(G10.2)", channel));
}

// " *** ERROR RETURN FROM " NAME with its flag and "     IELT =" (I6) on IW.
void stepError(std::string_view name, Int IELT, Int flag) {
  loadErrorBlock(name, flag);
  writeMessage("     WITH INPUT PARAMETERS: ");
  writeMessage("     IELT =" + intField(IELT, 6));
}

// The input-error lines of a bad BNACCLO record: the print-file line, the message-unit line and
// the record's first 30 words (count word first).
void badAccelerationRecord(Int count, const std::vector<Real>& data) {
  CHGLIN(1);
  WRLINE(std::string_view(" *** ERROR *** in Input Interface File record BNACCLO"));
  writeMessageBlanks(1);
  writeMessage("     DATA ON THE INTERFACE NOT RECOGNIZED");
  std::vector<Real> words;
  words.push_back(static_cast<Real>(count));
  // The callers read at most 29 data words, which together with the count word fill the 30 words
  // printed.
  for (std::size_t k = 0; k < data.size() && words.size() < 30; ++k) words.push_back(data[k]);
  PRRM30(words.data(), 1, static_cast<Int>(words.size()), "INPU", 0);
}

}  // namespace

void ELTY80(Int IELT, Int& IERR) {
  IERR = 0;
  loadEntry("ELTY80", IELT, 3, 4);
  SuperelementWords se;
  if (!se.read(IELT)) {
    IERR = -1;
  } else if (se.NSE >= 1) {
    // Claims the three tables and enters their positions in the MPLCD, where slot k lies at word
    // E+k-1, so slot 53 is word E+52. With NSE below 1 none of this happens and the flag stays 0.
    const Int p53 = IACD03(53, kTypeCount);
    const Int p54 = IACD03(54, se.NSE);
    const Int p76 = IACD03(76, se.NSE);
    storeWord(12, se.E + 52, p53);
    storeWord(12, se.E + 53, p54);
    storeWord(12, se.E + 75, p76);
    storeWord(13, se.IPMPAR + 34, kTypeCount);
    Int ip = p54;
    if (safe.IERR() >= 0) CDAC01(54, ip, se.NSE, 0);
    ip = p76;
    if (safe.IERR() >= 0) CDAC01(76, ip, se.NSE, 0);
    // Counted in memory and stored in one write after the walk, so array 53 gets counts only when
    // no record was refused. Arrays 54 and 76 are filled during the walk and may be partly filled
    // on -3 or -4.
    std::vector<Int> counts(kTypeCount, 0);
    const Int p14 = se.slot(14);
    const GroupEntry group = mladiGroup(se.slot(57), kGelmnt1);
    RecordWalker walker(group);
    Int count = 0;
    std::vector<Real> d;
    while (IERR == 0 && safe.IERR() >= 0 && walker.next(count, d, 3)) {
      const Int ELNOX = nearestInt(d[0]);
      const Int ELNO = nearestInt(d[1]);
      const Int ELTYP = nearestInt(d[2]);
      // Both numbers become positions in tables, so they are checked before the stores: ELNO 1
      // takes the first word of arrays 54 and 76, ELNO NSE the last.
      if (ELNO < 1 || ELNO > se.NSE) {
        IERR = -3;
      } else if (ELTYP < 1 || ELTYP > kTypeCount) {
        IERR = -4;
      } else {
        storeWord(76, p76 + ELNO - 1, ELNOX);
        storeWord(54, p54 + ELNO - 1, ELTYP);
        ++counts[static_cast<std::size_t>(ELTYP - 1)];
        // Array 14 leads from the internal element number to an entry of 14 words in array 11, and
        // word 13 of that entry names the array-12 word that takes the type. Entry 3, for example,
        // has it at 14*2 + 13 = 41. A zero on the way skips only this store.
        const Int element = p14 > 0 ? ICDR00(14, p14 + ELNO - 1) : 0;
        const Int typeWord = element > 0 ? ICDR00(11, 14 * (element - 1) + 13) : 0;
        if (typeWord > 0) storeWord(12, typeWord, ELTYP);
      }
    }
    if (walker.failed()) IERR = -1;
    if (IERR == 0) {
      ip = p53;
      if (safe.IERR() >= 0) NCDW01(53, ip, kTypeCount, counts.data());
    }
    if (IERR == 0 && safe.IERR() < 0) IERR = -1;
  }
  if (IERR < 0) stepError("ELTY80", IELT, IERR);
  loadExit("ELTY80", IERR, 3, 4);
}

void RBEU80(Int IELT, Int& IERR) {
  IERR = 0;
  loadEntry("RBEU80", IELT, 3, 4);
  SuperelementWords se;
  GroupEntry group;
  Int ip57 = 0;
  if (!se.read(IELT)) {
    IERR = -1;
  } else {
    ip57 = se.slot(57);
    group = mladiGroup(ip57, kBeuslo);
    if (safe.IERR() < 0) IERR = -1;
  }
  // First pass: the records of kind 3 and the words they occupy (count word included), so that
  // the new area is sized from the records actually dropped, whatever their length.
  Int records = 0, sides = 0, sideWords = 0;
  // An empty group leaves the counts 0, so nothing is claimed or rewritten and the flag stays 0.
  if (IERR == 0 && group.words >= 1) {
    RecordWalker walker(group);
    Int count = 0;
    std::vector<Real> d;
    while (walker.next(count, d, 3)) {
      ++records;
      if (nearestInt(d[1]) == 3) {
        ++sides;
        // The second pass sizes a record with the same max(count, 0) + 1. The two must agree, or
        // the copied records would not match the room worked out from this sum.
        sideWords += std::max<Int>(count, 0) + 1;
      }
    }
    if (walker.failed()) IERR = -1;
  }
  if (IERR == 0 && sides > 0) {
    if (se.NSE < 1) IERR = -3;
    Int p65 = 0;
    if (IERR == 0) {
      p65 = IACD03(65, se.NSE);
      storeWord(12, se.E + 64, p65);
      Int ip = p65;
      if (safe.IERR() >= 0) CDAC01(65, ip, se.NSE, 0);
      if (safe.IERR() < 0) IERR = -1;
    }
    Int newFile = 0, newAddress = 0, room = 0;
    // An area is claimed only when other records stay. For a group of 60 words with two side
    // records of count 12, sideWords is 26 and room is 34.
    if (IERR == 0 && sides < records) {
      newFile = ICDR00(58, 2);
      room = group.words - sideWords;
      if (safe.IERR() >= 0) newAddress = IAMD03(newFile, room);
      if (safe.IERR() < 0) IERR = -1;
    }
    // Second pass: side numbers into IASIDE, the other records copied whole, each checked
    // against the area before it is written.
    Int copied = 0;
    if (IERR == 0) {
      RecordWalker walker(group);
      Int count = 0;
      std::vector<Real> d;
      // Twelve data words are enough to reach the element number in d[4] and the side number in
      // d[8].
      while (IERR == 0 && walker.next(count, d, 12)) {
        if (nearestInt(d[1]) == 3) {
          const Int element = nearestInt(d[4]);
          if (element < 1 || element > se.NSE) {
            IERR = -4;
          } else {
            // A later side record for the same element overwrites an earlier one, so the last in
            // the group counts.
            storeWord(65, p65 + element - 1, nearestInt(d[8]));
          }
          continue;
        }
        if (newAddress <= 0) {
          IERR = -6;
          break;
        }
        const Int n = std::max<Int>(count, 0) + 1;
        if (copied + n > room) {
          IERR = -5;
          break;
        }
        // The walker was asked for 12 data words only, so the record is read again in full, from
        // its count word on.
        std::vector<Real> words(static_cast<std::size_t>(n));
        if (!readRealWords(group.file, walker.recordAddress(), n, words.data())) break;
        Int at = newAddress + copied;
        MAWT02(newFile, at, n, words.data());
        copied += n;
      }
      if (walker.failed()) IERR = -1;
    }
    if (IERR == 0 && safe.IERR() >= 0) {
      // The directory entry is switched only after the whole copy, and the old words are released
      // after the switch, so an error found during the copy leaves the entry naming the old group.
      // When all records were side definitions the entry becomes zero, which later readers see as
      // an empty group.
      writeMladiGroup(ip57, kBeuslo,
                      sides == records ? GroupEntry{} : GroupEntry{newFile, newAddress, copied});
      if (safe.IERR() >= 0) REMD03(group.file, group.address, group.words);
      // The new entry is in place by now, so a positive flag is reset here instead of being
      // carried into the following steps.
      if (safe.IERR() > 0) safe.IERR() = 0;
    }
    if (IERR == 0 && safe.IERR() < 0) IERR = -1;
    if (IERR == 0 && safe.IPSW08() >= 1) {
      writeMessageBlanks(1);
      writeMessage(" SIDE DEFINITION FOR LOAD (IASIDE):");
      writeMessage(" " + std::string(51, '*'));
      PRII81(65, p65, se.NSE, 10);
    }
  }
  if (IERR < 0) stepError("RBEU80", IELT, IERR);
  loadExit("RBEU80", IERR, 3, 4);
}

void LCOA80(Int IELT, Int& IERR) {
  IERR = 0;
  const bool trace = safe.IPSW08() >= 3;
  loadEntry("LCOA80", IELT, 3, 4);
  Real clock = 0.0, cpu = 0.0, channel = 0.0;
  if (trace) TIMR00(clock, cpu, channel, 0);
  SuperelementWords se;
  GroupEntry group;
  if (!se.read(IELT)) {
    IERR = -1;
  } else {
    group = mladiGroup(se.slot(57), kBnacclo);
    if (safe.IERR() < 0) IERR = -1;
  }
  const Int NLT = se.NLT, NIG = se.NIG;
  if (IERR == 0 && group.words < 1) {
    storeWord(12, se.E + 80, 0);
    if (safe.IERR() < 0) IERR = -1;
  } else if (IERR == 0) {
    // Claims 0 words just to learn the start P, because the size depends on the number of
    // accelerated load cases, which only the first pass finds. The index is built from P on before
    // its words are claimed at the end, so nothing else may claim words of array 81 in between.
    const Int P = IACD03(81, 0);
    storeWord(81, P, 0);
    Int ip = 1;
    if (NLT > 0 && safe.IERR() >= 0) CDAC01(3, ip, NLT, 0);
    // Words P+3 to P+2+NIG belong to the nodes, node n at P+2+n. They hold a flag after the first
    // pass and the start of the node's row later.
    ip = P + 3;
    if (NIG > 0 && safe.IERR() >= 0) CDAC01(81, ip, NIG, 0);
    storeWord(81, P, P + 1);
    storeWord(81, P + 1, group.file);
    if (safe.IERR() < 0) IERR = -1;
    // First pass: flag the load cases (array 3) and the nodes (array 81).
    if (IERR == 0) {
      RecordWalker walker(group);
      Int count = 0;
      std::vector<Real> d;
      while (IERR == 0 && walker.next(count, d, 29)) {
        const Int LLC = nearestInt(d[0]);
        const Int node = nearestInt(d[4]);
        // LLC and node are used as positions right below, so a record outside the ranges has to be
        // refused before the stores.
        if (count < 1 || !recordInsideGroup(walker, count, group) || LLC < 1 || LLC > NLT ||
            node < 1 || node > NIG) {
          IERR = -3;
          badAccelerationRecord(count, d);
          break;
        }
        storeWord(3, LLC, 1);
        storeWord(81, P + 2 + node, 1);
      }
      if (walker.failed() || (IERR == 0 && safe.IERR() < 0)) IERR = -1;
    }
    if (IERR == 0 && NLT > safe.NIWORK()) IERR = -5;
    // The accelerated load cases in ascending order, and each case's position in the list.
    std::vector<Int> position(static_cast<std::size_t>(std::max<Int>(NLT, 0)), 0);
    std::vector<Int> list;
    if (IERR == 0 && readControlWords(3, 1, NLT, position.data())) {
      // Turns the flags into list positions in place. With NLT 4 and records for load cases 2 and
      // 4, position becomes 0, 1, 0, 2 and the list becomes 2, 4.
      for (Int c = 1; c <= NLT; ++c) {
        Int& w = position[static_cast<std::size_t>(c - 1)];
        if (w != 0) {
          list.push_back(c);
          w = static_cast<Int>(list.size());
        }
      }
      ip = 1;
      if (NLT > 0) NCDW01(3, ip, NLT, position.data());
    }
    const Int NLCA = static_cast<Int>(list.size());
    // Start of the address table, NIG rows of NLCA words, behind three head words, the node words
    // and the load case list. With P 1, NIG 3 and NLCA 2 the node words are 4 to 6, the list is 7
    // and 8, and the table runs from E = 9 to 14.
    const Int E = P + 3 + NIG + NLCA;
    if (IERR == 0 && safe.IERR() >= 0) {
      storeWord(81, P + 2, NLCA);
      ip = P + 3 + NIG;
      if (NLCA > 0 && safe.IERR() >= 0) NCDW01(81, ip, NLCA, list.data());
      ip = E;
      // The table has to start at zero, since the second pass takes a nonzero word as an earlier
      // record for the same node and load case.
      if (NIG * NLCA > 0 && safe.IERR() >= 0) CDAC01(81, ip, NIG * NLCA, 0);
      // Row starts of the flagged nodes, in pieces of at most NIWORK words.
      const Int piece = std::max<Int>(1, std::min<Int>(safe.NIWORK(), 100000));
      std::vector<Int> flags;
      for (Int first = 1; first <= NIG && safe.IERR() >= 0; first += piece) {
        const Int n = std::min(piece, NIG - first + 1);
        flags.assign(static_cast<std::size_t>(n), 0);
        if (!readControlWords(81, P + 2 + first, n, flags.data())) break;
        // Node first+k gets the absolute array-81 position of its row: with E 9 and NLCA 2, node 3
        // gets 9 + 2*2 = 13. A node without records keeps 0.
        for (Int k = 0; k < n; ++k)
          if (flags[static_cast<std::size_t>(k)] != 0)
            flags[static_cast<std::size_t>(k)] = E + NLCA * (first + k - 1);
        ip = P + 2 + first;
        NCDW01(81, ip, n, flags.data());
      }
    }
    if (IERR == 0 && safe.IERR() < 0) IERR = -1;
    // Second pass: the address of each record into its node's row.
    bool duplicate = false;
    if (IERR == 0) {
      RecordWalker walker(group);
      Int count = 0;
      std::vector<Real> d;
      while (IERR == 0 && walker.next(count, d, 29)) {
        const Int LLC = nearestInt(d[0]);
        const Int node = nearestInt(d[4]);
        if (count < 1 || node < 1 || node > NIG || LLC < 1 || LLC > NLT) {
          IERR = -4;
          badAccelerationRecord(count, d);
          break;
        }
        // Start of the node's row plus the list position of the load case. With E 9, NLCA 2, node
        // 3 and a case at position 2 this is 9 + 4 + 2 - 1 = 14. The first pass flagged the load
        // cases met here, so the position is at least 1.
        const Int at = E + NLCA * (node - 1) + position[static_cast<std::size_t>(LLC - 1)] - 1;
        // A repeated pair only sets the flag; the walk goes on, and the error is reported once
        // after it.
        if (ICDR00(81, at) != 0) duplicate = true;
        storeWord(81, at, walker.recordAddress());
      }
      if (walker.failed() || (IERR == 0 && safe.IERR() < 0)) IERR = -1;
    }
    const Int total = NIG * NLCA + NIG + NLCA + 3;
    if (IERR == 0 && safe.IPSW08() > 4) {
      const Int n = std::min<Int>({safe.NIWORK(), total - 1, 500});
      std::vector<Int> area(static_cast<std::size_t>(std::max<Int>(n, 0)));
      if (readControlWords(81, P + 1, n, area.data())) PRIM80(area.data(), n, 1, "NACC", IELT);
    }
    if (IERR == 0 && duplicate) {
      IERR = -6;
      CHGLIN(1);
      writeMessageBlanks(1);
      for (const char* line :
           {" *** ERROR *** on Input or Load Interface File",
            "     BNACCLO records (accelerations) referring to ",
            "     the same loadcase and node were found.", "     The run is terminated."}) {
        WRLINE(std::string_view(line));
        writeMessage(line);
      }
    }
    if (IERR == 0) {
      // Claims the words filled since the first call. The row starts are absolute positions, so
      // the index holds only if the claim begins at P again; any other start gives -7. MPLCD word
      // 81 is written last, so an error before that leaves it as it was.
      const Int claimed = IACD03(81, total);
      if (safe.IERR() < 0) {
        IERR = -1;
      } else if (claimed != P) {
        IERR = -7;
      } else {
        storeWord(12, se.E + 80, P);
        if (safe.IERR() < 0) IERR = -1;
      }
    }
  }
  if (IERR < 0) {
    stepError("LCOA80", IELT, IERR);
    writeMessage("     NIG =" + intField(NIG, 5) + " NLC =" + intField(NLT, 5));
  }
  if (trace) {
    TIMR00(clock, cpu, channel, 1);
    writeStepLine("LCOA80", IELT, clock, cpu, channel);
  }
  loadExit("LCOA80", IERR, 3, 4);
}

void PMAT80(Int IELT, Int ISE, Int LEVEL, bool NEWLOA, Int& IERR) {
  IERR = 0;
  loadTrace(safe.IPSW08() >= 2, true, "PMAT80");
  if (safe.IPSW08() >= 3)
    writeMessage("     IELT =" + intField(IELT, 6) + " LEVEL =" + intField(LEVEL, 4) +
                 " NEWLOA =" + (NEWLOA ? " T" : " F"));
  SuperelementWords se;
  if (!se.read(IELT) || se.E < 1 || se.IPMPAR < 1) {
    IERR = -1;
  } else if (!NEWLOA) {
    // A full run claims a new MGLADI and records its position in MPLCD word 67 and its length in
    // MPAR word 33. With NEWLOA true nothing is claimed.
    const Int ipmgla = IACD03(67, kMgladiWords);
    storeWord(12, se.E + 66, ipmgla);
    storeWord(13, se.IPMPAR + 32, kMgladiWords);
    Int ip = ipmgla;
    if (safe.IERR() >= 0) CDAC01(67, ip, kMgladiWords, 0);
    if (safe.IERR() < 0) IERR = -1;
  } else {
    se.slot(67);
    if (safe.IERR() < 0) IERR = -1;
  }
  // The steps in their order; each is timed, and a negative flag ends the preparation.
  struct Step {
    const char* name;
    bool run;
    bool alwaysTimed;
  };
  // A LEVEL of 0 or below counts as first level too, except that RBEU80 asks for exactly 1. At
  // level 2 only BSCH80 and FHLO80 run.
  const bool first = LEVEL <= 1;
  // The order matters: LCOA80 takes NLT from element-entry word 5, which FHLO80 sets, so it has to
  // stay behind FHLO80.
  const Step steps[] = {{"RBEU80", LEVEL == 1, false}, {"ELTY80", first && !NEWLOA, false},
                        {"CREF80", first, false},      {"DREF80", first, false},
                        {"BSCH80", !first, false},     {"FHLO80", true, false},
                        {"LCOA80", first, true},       {"ECBE81", first, true},
                        {"ACCB80", first, true}};
  for (const Step& step : steps) {
    // Tested before each step, so a failure in the setup above keeps all steps from running.
    if (IERR != 0) break;
    if (!step.run) continue;
    Real clock = 0.0, cpu = 0.0, channel = 0.0;
    TIMR00(clock, cpu, channel, 0);
    Int f = 0;
    const std::string name = step.name;
    // Steps are matched by name. A step added to the table needs its own line here, because a name
    // without one would leave f at 0 and pass as a success.
    if (name == "RBEU80") RBEU80(IELT, f);
    if (name == "ELTY80") ELTY80(IELT, f);
    if (name == "CREF80") CREF80(IELT, f);
    if (name == "DREF80") DREF80(IELT, f);
    if (name == "BSCH80") BSCH80(IELT, ISE, f);
    if (name == "FHLO80") FHLO80(IELT, f);
    if (name == "LCOA80") LCOA80(IELT, f);
    if (name == "ECBE81") ECBE81(IELT, f);
    if (name == "ACCB80") ACCB80(IELT, f);
    TIMR00(clock, cpu, channel, 1);
    if (step.alwaysTimed || safe.IPSW08() >= 1) writeStepLine(name, IELT, clock, cpu, channel);
    // Only the fact of a failure goes to the caller; ELTY80, RBEU80 and LCOA80 print their own
    // flag before they return.
    if (f < 0) IERR = -2;
  }
  if (IERR < 0) {
    loadErrorBlock("PMAT80", IERR);
    writeMessage("     WITH INPUT PARAMETERS: ");
    writeMessage("     IELT =" + intField(IELT, 6) + " LEVEL =" + intField(LEVEL, 4) +
                 " NEWLOA =" + (NEWLOA ? " T" : " F"));
  }
  loadTrace(safe.IPSW08() >= 2, false, "PMAT80");
  if (safe.IPSW08() >= 3) writeMessage("     IERR =" + intField(IERR, 5));
}

}  // namespace pelmox
