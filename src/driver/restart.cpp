// Restart from the sequential save file (see the header).
#include "driver/restart.hpp"

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "control/command_lookups.hpp"
#include "control/command_tables.hpp"
#include "control/line_helpers.hpp"
#include "control/program_parameters.hpp"
#include "control/stored_commands.hpp"
#include "control/superelement_lookup.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "loads/reference_index.hpp"
#include "loads/element_load_records.hpp"
#include "parallel/named_variables.hpp"
#include "superelement/retrack_store.hpp"
#include "superelement/save_file_blocks.hpp"
#include "shell/print_module.hpp"
#include "superelement/save_file_restart.hpp"

namespace pelmox {

namespace {

// Upper limit on the values of a REST card; RMRK85 refuses a longer card with -2.
constexpr Int kMaxRestValues = 2000;

// An empty LINE leaves out the explanation and keeps the routine name and flag. STARS only changes
// how the routine line ends.
void errorReturn(std::string_view routine, std::string_view line, Int flag, bool stars = false) {
  if (!line.empty()) writeMessage("     " + std::string(line));
  writeMessage(" *** ERROR RETURN FROM " + std::string(routine) + (stars ? " ***" : ""));
  writeMessage("ERROR FLAG =" + intField(flag, 5));
}

using Mark = std::array<Int, 2>;

// The MPLCD start (element-entry word 13) of every element number in use.
std::vector<Int> mplcdStarts() {
  // Element K stands at index K - 1. The loop stops at the first data handling error, so the list
  // may then be shorter than the number of elements.
  std::vector<Int> starts;
  for (Int k = 1; k <= safe.lastElementNumber() && safe.IERR() >= 0; ++k)
    starts.push_back(mplcdStart(k));
  return starts;
}

// Points slot 73 of every superelement whose MPLCD the load placed anew (its start differs
// from BEFORE, or it is a new element number) at this run's IDTY block of its type, or 0. The
// slot is saved as the saving process had it: a place in that process's array 73, which holds
// the blocks its own data generation added (ODIL80's ODIS directories) and is not saved, so
// that in this process it would name words that belong to something else or to nothing.
void reattachCommandTables(const std::vector<Int>& before) {
  // Each entry of the type table takes NWIAS words, with the type first and the element number
  // second.
  for (Int i = 0; i < iselty.NIAS && safe.IERR() >= 0; ++i) {
    const Int at = i * iselty.NWIAS + 1;
    const Int ISELTY = ICDR00(iselty.IAIAS, at), IELT = ICDR00(iselty.IAIAS, at + 1);
    if (safe.IERR() < 0 || IELT < 1 || IELT > safe.lastElementNumber()) continue;
    const Int e = mplcdStart(IELT);
    // The size test has to come first: an element number beyond the old list has no earlier start
    // to compare with, and indexing it would read past the end.
    const bool placed = static_cast<std::size_t>(IELT) > before.size() ||
                        before[static_cast<std::size_t>(IELT - 1)] != e;
    if (!placed || e < 1 || elementEntryWord(IELT, 1) < 1) continue;
    // Types may be stored with a negative sign, and the table lookup needs the plain number.
    const Int block = idtyBlockOfType(std::llabs(ISELTY));
    if (block < 0) return;
    // The start is itself word 1, so slot 73 lies 72 words on: a start of 1001 gives 1073.
    Int ip = e + 72;
    SCDW00(12, ip, block);
  }
}

}  // namespace

// Turns the REST card into two lists of number pairs for ADDF04, what to load and what to skip.
// NMARK is the capacity in pairs, so MARKS must hold 2 * NMARK words. The lists are collected
// locally and copied only when both fit; on an error the two counts stay 0 and MARKS is untouched.
void RMRK85(Int NMARK, Int* MARKS, Int& NPMARK, Int& NNMARK, Int& IERR) {
  IERR = 0;
  NPMARK = NNMARK = 0;
  if (safe.IPSWSA() > 0) writeMessage(" ENTERING RMRK85, NMARK =" + intField(NMARK, 8));
  std::vector<Mark> load, skip;
  std::string line;
  // The body is a lambda called at once, so that each refusal can return early and still pass
  // through the common error report below.
  [&] {
    if (NMARK < 1) {
      IERR = -4;
      line =
          "TO MANY ELEMENTS HAVE BEEN SPECIFIED IN REST-CARD. THERE IS NOT ENOUGH ROOM IN "
          "THE MARK-ARRAYS.";
      return;
    }
    Int IPROG = 0, f = 0;
    GETP80(1, IPROG, f);
    if (f < 0) {
      IERR = -6;
      line = "ERROR DURING ATTEMPT TO FIND WHAT PROGRAM IS RUNNING";
      return;
    }
    auto command = [&](std::string_view name, std::vector<Real>& area) {
      const CommandTriple t = globalCommand(1, globalCommandSlot(name));
      readCommandArea(t, area);
      return t.given();
    };
    std::vector<Real> rest, save, retr, rfil, rtyp;
    command("REST", rest);
    const bool saveGiven = command("SAVE", save), retrGiven = command("RETR", retr),
               rfilGiven = command("RFIL", rfil), rtypGiven = command("RTYP", rtyp);
    // The command reads above are not checked one by one; the data handling flag is tested once
    // after the last of them, before a value is used.
    const Int mctrStat = ICDR00(59, 6);
    if (safe.IERR() < 0) {
      IERR = -1;
      line = "ERROR DETECTED BY KELDAT DHS";
      return;
    }
    // A missing or empty REST card counts as zero values and leads to option 0.
    const Int n = rest.empty() ? 0 : nearestInt(rest[0]);
    if (n > kMaxRestValues) {
      IERR = -2;
      line = "THE WORK AREA IS TOO SMALL, READING REST-CARD (" + intField(n, 8) + " WORDS).";
      return;
    }
    auto V = [&](Int k) { return firstInstanceValue(rest, k); };
    const Int option = n == 0 ? 0 : V(1);
    if (option < 0 || option > 4) {
      IERR = -3;
      line = "THE OPTION REST =" + intField(option, 5) + " OF REST-CARD, IS NOT IMPLIMENTED.";
      return;
    }
    // Option 0 asks for a load only when the first SAVE value is 2. Option 4 passes the range
    // check but matches no branch here. In both cases empty lists are a valid result, and the
    // callers then load nothing.
    if (option == 0) {
      if (saveGiven && firstInstanceValue(save, 1) == 2) load.push_back({0, -1});
    } else if (option == 1 || option == 3) {
      // Options 1 and 3 need just this one load pair, with no selection by element.
      load.push_back({0, 0});
      // For option 3 in a split run whose published state is below 3, the pairs (0, 100) to (0,
      // 499) are skipped. That is 400 skip pairs beside one load pair, so NMARK must be at least
      // 401.
      Int state = 0, status = 0;
      std::string t1, t2;
      PARVAR("GET", "PARCOM+STATE", t1, t2, state, status);
      Int mode = 0;
      if (option == 3 && SPLT00("GET", "SPLIT", mode) && state < 3)
        for (Int m = 100; m <= 499; ++m) skip.push_back({0, m});
    } else if (option == 2) {
      // Option 2 is the selective load: the pairs depend on the element numbers in the card and on
      // which of RETR, RFIL and RTYP were given.
      load.push_back({0, -1});
      if (retrGiven || rfilGiven) load.push_back({0, 1});
      const Int TCODE = V(4);
      if (TCODE != 2 && TCODE != -2) {
        IERR = -5;
        line = "THE OPTION TCODE =" + intField(TCODE < 0 ? -TCODE : TCODE, 5) +
               " OF REST-CARD, IS NOT IMPLIMENTED.";
        return;
      }
      // Values from the sixth on are element numbers, and the sign separates loading from
      // exclusion. With TCODE = 2 the value 7 gives (7, 0) and (-7, 1); with TCODE = -2 it gives
      // only (7, 0).
      const Int count = firstInstanceCount(rest);
      bool listed = false, exclusions = false;
      for (Int k = 6; k <= count; ++k) {
        const Int e = V(k);
        if (e > 0) {
          listed = true;
          load.push_back({e, 0});
          if (TCODE == 2) load.push_back({-e, 1});
        } else if (e < 0) {
          exclusions = true;
        }
      }
      // The fifth value can be an exclusion too. It then counts as 0 for loading, so that a
      // negative number never enters the pairs built from E5.
      if (V(5) < 0) exclusions = true;
      const Int E5 = V(5) > 0 ? V(5) : 0;
      // These pairs are left out only when single elements were listed and the fifth value names
      // none. A fifth value of 12 with TCODE = 2 gives (12, 1), (12, 3), (12, 4), (12, 5), (12, 6)
      // and (-12, 1).
      if (E5 != 0 || !listed) {
        for (Int m : {1, 3, 4, 5, 6}) load.push_back({E5, m});
        if (TCODE == 2 && E5 > 0) load.push_back({-E5, 1});
      }
      // Retrack records of each RTYP instance with at least three values.
      for (std::size_t at = 0; rtypGiven && at < rtyp.size();) {
        // Each instance is a count followed by that many values, so the next one starts count + 1
        // words on. The second and third values form the code: 2 and 5 give 205. A count that is
        // too small or runs past the area ends the walk.
        const Int m = nearestInt(rtyp[at]);
        if (m < 3 || at + static_cast<std::size_t>(m) >= rtyp.size()) break;
        load.push_back({E5, 100 * nearestInt(rtyp[at + 2]) + nearestInt(rtyp[at + 3])});
        at += static_cast<std::size_t>(m) + 1;
      }
      // Without RTYP there is no code to build, so the single code 100 is requested instead,
      // provided word 6 of array 59 is positive.
      if (!rtypGiven && (retrGiven || rfilGiven) && mctrStat > 0) load.push_back({E5, 100});
      if (exclusions)
        for (Int k = 5; k <= count; ++k) {
          // The walk starts at the fifth value because that one may be an exclusion as well. A
          // value of -9 skips (9, 3), (9, 4), (9, 5), (9, 6), (9, 1) and (-9, 1), whatever TCODE
          // is.
          const Int e = V(k);
          if (e >= 0) continue;
          // The damping record (|e|, 6) is skipped too: it belongs to the excluded element
          // as much as its stiffness, load and mass records.
          for (Int m : {3, 4, 5, 6, 1}) skip.push_back({-e, m});
          skip.push_back({e, 1});
        }
    }
    // Both lists share the one array, so their sum is tested, and this must happen before the
    // first word is written.
    if (static_cast<Int>(load.size() + skip.size()) > NMARK) {
      IERR = -4;
      line =
          "TO MANY ELEMENTS HAVE BEEN SPECIFIED IN REST-CARD. THERE IS NOT ENOUGH ROOM IN "
          "THE MARK-ARRAYS.";
      return;
    }
    // The skip pairs follow the load pairs without a gap; callers find them at MARKS + 2 * NPMARK.
    Int w = 0;
    for (const Mark& m : load) MARKS[w++] = m[0], MARKS[w++] = m[1];
    for (const Mark& m : skip) MARKS[w++] = m[0], MARKS[w++] = m[1];
    NPMARK = static_cast<Int>(load.size());
    NNMARK = static_cast<Int>(skip.size());
  }();
  if (IERR < 0) {
    errorReturn("RMRK85", line, IERR);
    return;
  }
  if (safe.IPSWSA() > 1) {
    auto print = [&](const char* title, const std::vector<Mark>& marks) {
      writeMessage(title);
      // The trace puts ten numbers, that is five pairs, on a line, and a last shorter line is
      // written only if something is left.
      std::string l = "     ";
      int k = 0;
      for (const Mark& m : marks)
        for (Int v : m) {
          l += intField(v, 5);
          if (++k % 10 == 0) writeMessage(l), l = "     ";
        }
      if (k % 10 != 0) writeMessage(l);
    };
    print("MPMARK :", load);
    print("MNMARK :", skip);
  }
  if (safe.IPSWSA() > 0)
    writeMessage(" LEAVING  RMRK85, NPMARK,NNMARK =" + intField(NPMARK, 8) + intField(NNMARK, 8));
}

// Works through the items that a load returned as free data, adopts the counters of a code 11 item
// and then releases both scratch areas. The first error ends the walk and leaves the areas
// unreleased.
void RFRE85(Int IAFREE, Int IPFREE, Int NWFREE, Int IARR, Int IPARR, Int NWARR, Int& IERR) {
  IERR = 0;
  std::string line;
  std::vector<Int> item;
  const std::array<const char*, 4> names = {"NMPCD", "NMPAR", "NMACD", "NMPMAR"};
  for (Int at = IPFREE; IERR == 0 && at < IPFREE + NWFREE;) {
    const Int code = ICDR00(IAFREE, at);
    if (safe.IERR() < 0) {
      IERR = -1;
      break;
    }
    // The item length depends on the code and is also the step to the next item, so a wrong length
    // would make the following code be read from the middle of an item.
    const Int words = code == 10 ? 5 : 6;
    if (code == 10 || code == 12 || code == 111) {
      writeMessage(" *** WARNING FROM RFRE85 - DATA TYPE" + intField(code, 5) +
                   " IGNORED AFTER READING FREE DATA FROM SAVE-FILE.");
    } else if (code == 11) {
      // The item is kept outside the loop because the message for -4 prints its words.
      item.assign(6, 0);
      Int ip = at;
      NCDR01(IAFREE, ip, 6, item.data());
      if (safe.IERR() < 0) {
        IERR = -1;
        break;
      }
      // The fourth and fifth words give the array and position of the counters, and the sixth must
      // be 5, as many words as are read from there.
      if (item[1] != -1 || item[2] != -1 || item[5] != 5) {
        IERR = -4;
        break;
      }
      Int counters[5] = {0, 0, 0, 0, 0};
      Int from = item[4];
      NCDR01(item[3], from, 5, counters);
      if (safe.IERR() < 0) {
        IERR = -1;
        break;
      }
      // A loaded entry length other than this program's cannot be adopted: the stored entries
      // would be read with the wrong stride. Nor can a MACD record shorter than the words the
      // retracking routines address.
      if (counters[1] != 14 || counters[2] != 36 || counters[3] < kMacdWords) {
        IERR = -4;
        break;
      }
      // The element count is only raised. With 25 elements here, a loaded count of 40 gives 40,
      // while a loaded 20 leaves 25 so that existing elements stay in range.
      if (counters[0] > safe.lastElementNumber()) {
        safe.lastElementNumber() = counters[0];
        writeMessage(" *** MESSAGE FROM RFRE85 - NELT UPDATED TO" + intField(counters[0], 8) +
                     " AFTER READING FREE DATA FROM SAVE-FILE.");
      }
      Int* current[4] = {&safe.NMPCD(), &safe.NMPAR(), &safe.NMACD(), &safe.NMPMAR()};
      // The first two lengths had to equal 14 and 36 to get here, so only the last two can take
      // over the loaded values.
      for (int k = 2; k < 4; ++k)
        if (counters[k + 1] != *current[k]) {
          *current[k] = counters[k + 1];
          writeMessage(" *** WARNING FROM RFRE85 - " + std::string(names[k]) + " CORRECTED TO" +
                       intField(counters[k + 1], 8) + " AFTER READING FREE DATA FROM SAVE-FILE.");
        }
    } else {
      IERR = -2;
      break;
    }
    at += words;
  }
  // The release comes last because the items are read from the first of these areas.
  if (IERR == 0) {
    if (NWFREE > 0) RECD03(IAFREE, IPFREE, NWFREE);
    if (NWARR > 0) RECD03(IARR, IPARR, NWARR);
    if (safe.IERR() < 0) IERR = -3;
  }
  if (IERR == -1) line = "ERROR RETURN FROM KELDAT-DHS";
  if (IERR == -2) line = "ERROR IN MASK ARRAY OF ENCOUNTERED FREE DATA";
  if (IERR == -3)
    line = "RELEASE OF SCRATCH AREA ON CD-ARRAY NO." + intField(IAFREE, 5) + " DID NOT WORK.";
  if (IERR == -4) {
    line = " SAVE AND LOAD OF FREE DATA IS NOT CONSISTENT. MASK = ";
    for (Int v : item) line += intField(v, 8);
  }
  if (IERR < 0) errorReturn("RFRE85", line, IERR, true);
}

// Ties a loaded superelement to this run: its MPLCD, starting at IP12, gets the command directory
// position IPMADI, and its references are then set up again.
void UDEL85(Int IELT, Int IP12, Int IPMADI, Int& IERR) {
  IERR = 0;
  if (safe.IPSW08() > 1)
    writeMessage(" ENTERING UDEL85 IELT=" + intField(IELT, 8) + " IP12=" + intField(IP12, 8) +
                 " IPMADI=" + intField(IPMADI, 8));
  // IP12 is word 1, so these two writes go to words 56 and 58.
  Int ip = IP12 + 55;
  SCDW00(12, ip, IPMADI);
  ip = IP12 + 57;
  SCDW00(12, ip, 1);
  Int f = 0;
  // The three calls run in a fixed order inside the conditions, and the first failure keeps the
  // later ones from running. LINE then names the step that failed.
  const char* line = nullptr;
  if (safe.IERR() < 0) {
    IERR = -1;
    line = "ERROR DETECTED IN KELDAT-DHS";
  } else if (CREF80(IELT, f), f < 0) {
    IERR = -2;
    line = "ERROR DETECTED IN CREF80";
  } else if (DREF80(IELT, f), f < 0) {
    IERR = -3;
    line = "ERROR DETECTED IN DREF80";
  } else if (LCOP80(IELT, f), f < 0) {
    IERR = -4;
    line = "ERROR DETECTED IN LCOP80";
  }
  if (IERR < 0) {
    writeMessage("     " + std::string(line));
    writeMessage(" *** ERROR RETURN FROM UDEL85");
    writeMessage("IERR =" + intField(IERR, 5));
  } else if (safe.IPSW08() > 1) {
    writeMessage(" LEAVING  UDEL85");
  }
}

// Loads from the save file of one superelement using save file number 3, with the selection that
// RMRK85 derives from the REST card. Each failure is reported as -1, with the cause only in the
// message.
void LRCD85(Int DDS, Int IDIR, Int JDIR, Int NWORK, Int* WORK, Int& IERR) {
  IERR = 0;
  std::string name;
  if (IDIR >= 1 && IDIR <= kWorkDirNodes && JDIR >= 1 && JDIR <= kWorkDirs)
    name = std::string(
        steering.WRKDIR[static_cast<std::size_t>(IDIR - 1)][static_cast<std::size_t>(JDIR - 1)]
            .trimmed());
  // The directory text is used without adding a separator, so it must bring its own. DDS = 12
  // gives "R12.DHS", and indices outside the table leave the name without a directory.
  name += "R" + std::to_string(DDS) + ".DHS";
  if (safe.IPSW08() > 0) writeMessage("    Filnam concatinated in LRCD85: " + name);
  // The flag is shared, and the tests below would take an old error for a failure of this load. It
  // is logged and cleared first.
  if (safe.IERR() != 0) {
    writeMessage("    Error detected in DHS, ISAFE(1) = " + intField(safe.IERR(), 6));
    safe.IERR() = 0;
  }
  // A null pointer means no failure so far. Later steps test it before setting it, so the first
  // cause is the one reported.
  const char* failed = nullptr;
  SAOP04(3, 512, 23, name, "READ", "DIRECT");
  if (safe.IERR() < 0) {
    failed = "    Error detected in SAOP04";
  } else {
    // The pairs start after the first 199 words of WORK and take two words each: NWORK = 2199
    // leaves room for 1000 pairs.
    const Int NMARK = (NWORK - 199) / 2;
    Int NPMARK = 0, NNMARK = 0, f = 0;
    if (NMARK >= 1) RMRK85(NMARK, WORK + 199, NPMARK, NNMARK, f);
    if (NMARK < 1 || f < 0) {
      failed = "    Error detected in RMRK85";
    } else if (NPMARK > 0) {
      // The starts must be recorded before the load, because afterwards the old positions can no
      // longer be told from the new ones.
      const std::vector<Int> before = mplcdStarts();
      Int IPFREE = 0, NWFREE = 0;
      ADDF04(-3, NPMARK, WORK + 199, NNMARK, WORK + 199 + 2 * NPMARK, 1, 1, 8, 2, IPFREE, NWFREE,
             f);
      if (f < 0) failed = "    Error detected in ADDF04";
      if (!failed) reattachCommandTables(before);
      if (!failed && safe.IERR() < 0) failed = "    Error detected in ADDF04";
    }
    // Save file 3 is closed on every exit, also when there was nothing to load, so that the
    // next call can open it again.
    SACL04(3);
    if (!failed && safe.IERR() < 0) failed = "    Error detected in SACL04";
  }
  if (failed) {
    writeMessage(failed);
    writeMessage("*** ERROR RETURN FROM LRCD85 ***");
    IERR = -1;
  }
}

// Restarts this run from save file 1: RMRK85 selects, ADDF04 loads, RFRE85 adopts the counters and
// releases scratch space, and UDEL85 connects each new superelement. IREST is 1 after a completed
// load and stays 0 when there is no REST card and nothing to load.
void REST95(Int IPMADI, Int& IREST, Int& IERR) {
  IREST = 0;
  IERR = 0;
  if (safe.IPSW09() > 0) writeMessage(" ENTERING REST95    IPMADI =" + intField(IPMADI, 8));
  std::string line;
  Int failedElement = 0;
  [&] {
    std::vector<Real> rest;
    const CommandTriple t = globalCommand(IPMADI, globalCommandSlot("REST"));
    if (!readCommandArea(t, rest) || safe.IERR() < 0) {
      IERR = -1;
      return;
    }
    // A second value of 1 reports a restart without loading anything here. Options 3 and 4
    // likewise return at once, with the option number in IREST.
    if (t.given() && firstInstanceCount(rest) > 1) {
      if (firstInstanceValue(rest, 2) == 1) {
        IREST = 1;
        return;
      }
      IREST = firstInstanceValue(rest, 1);
      if (IREST == 3 || IREST == 4) return;
    }
    // This is the same capacity formula as in LRCD85. The two extra words keep the array non-empty
    // when there is no room for pairs, and RMRK85 then refuses the call.
    const Int NMARK = (safe.NIWORK() - 199) / 2;
    std::vector<Int> marks(static_cast<std::size_t>(2 * (NMARK > 0 ? NMARK : 0) + 2), 0);
    Int NPMARK = 0, NNMARK = 0, f = 0;
    RMRK85(NMARK, marks.data(), NPMARK, NNMARK, f);
    if (f < 0) {
      IERR = -2;
      return;
    }
    if (NPMARK == 0) return;
    // Taken before the load so that the growth of array 1 can be passed to RFRE85 for release:
    // 5001 before and 5601 after give 600 words.
    const Int firstFree = IACD03(1, 0);
    const Int niasBefore = iselty.NIAS;
    const Int mdFile = ICDR00(58, 28);
    if (safe.IERR() < 0) {
      IERR = -1;
      return;
    }
    Int IPFREE = 0, NWFREE = 0;
    // Old refusal lines are cleared so that only reasons from this load can be printed. The switch
    // is on during the ADDF04 call alone and is reset before the result is tested, so a failed
    // load does not leave it on.
    restartReading.refusal.clear();
    restartReading.valuesFromTheFile = true;
    ADDF04(1, NPMARK, marks.data(), NNMARK, marks.data() + 2 * NPMARK, 1, mdFile, 8, 2, IPFREE,
           NWFREE, f);
    restartReading.valuesFromTheFile = false;
    if (f < 0) {
      // The reason goes on the print file too, above the final error box.
      if (!restartReading.refusal.empty()) CHGLIN(static_cast<Int4>(restartReading.refusal.size()));
      for (const std::string& l : restartReading.refusal) WRLINE(std::string_view(l));
      IERR = -3;
      return;
    }
    // This has to precede the loop below, since the loaded element numbers may lie beyond the
    // count that RFRE85 raises.
    RFRE85(2, IPFREE, NWFREE, 1, firstFree, IACD03(1, 0) - firstFree, f);
    if (f < 0) {
      IERR = -4;
      return;
    }
    if (safe.IPSW09() > 4)
      writeMessage("NO. OF TRANS AND BUILT ELEMENTS LOADED :" +
                   intField(iselty.NIAS - niasBefore, 8));
    // Only entries that the load appended are visited; superelements known before it keep their
    // connections.
    for (Int i = niasBefore; i < iselty.NIAS; ++i) {
      const Int at = i * iselty.NWIAS + 1;
      const Int type = ICDR00(51, at), e = ICDR00(51, at + 1);
      if (safe.IERR() < 0) {
        IERR = -1;
        return;
      }
      // Entries without a positive type are not connected to the command directory.
      if (type < 1) continue;
      UDEL85(e, elementEntryWord(e, 13), IPMADI, f);
      if (f < 0) {
        IERR = -5;
        // The element number is kept for the message, which is put together after the lambda has
        // returned.
        failedElement = e;
        return;
      }
    }
    IREST = 1;
  }();
  if (IERR < 0) {
    if (IERR == -1) line = "ERROR RETURN FROM KELDAT-DHS";
    if (IERR == -2) line = "ERROR WHEN PREPARING LOAD OF SAVEFILE NO." + intField(1, 3);
    if (IERR == -3) line = "ERROR WHEN LOADING DATA FROM SAVEFILE NO." + intField(1, 3);
    if (IERR == -4) line = "ERROR WHEN POCESSING ENCOUNTERED FREE DATA.";
    if (IERR == -5)
      line = "ERROR WHEN UPDATING KELDAT ELEMENT TYPE NO." + intField(failedElement, 8);
    errorReturn("REST95", line, IERR);
    return;
  }
  if (safe.IPSW09() > 0) writeMessage(" LEAVING  REST95    IREST =" + intField(IREST, 5));
}

}  // namespace pelmox
