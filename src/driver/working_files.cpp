// Working files and memory set-up of the data handling system from the head commands.
#include "driver/working_files.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <vector>

#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_files.hpp"
#include "datahandling/dhs_open.hpp"
#include "datahandling/low_level_files.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "control/line_helpers.hpp"
#include "driver/input_prescan.hpp"
#include "control/superelement_lookup.hpp"
#include "parallel/named_variables.hpp"
#include "platform/format_engine.hpp"
#include "platform/units.hpp"
#include "shell/file_opening.hpp"
#include "shell/print_module.hpp"
#include "shell/text_utilities.hpp"
#include "superelement/final_save_record.hpp"
#include "superelement/save_file_blocks.hpp"
#include "superelement/retrack_store.hpp"
#include "superelement/save_file_restart.hpp"

namespace pelmox {

namespace {

constexpr Int kMaxDnam = 14;
constexpr Int kMaxSnam = 4;
constexpr std::size_t kDirectoryLength = 75;
constexpr int kMaintenanceUnit = 7;

// The settings that the head commands steer, with their defaults.
struct Settings {
  Int NCDA = 96, NMDF = 8, NSF = 3, NWR = 4096;
  std::array<Int, 10> MNWS{};
  std::array<Int, 3> MNWSR{512, 256, 512};
  std::array<Int, 2> MCDFU{0, 0};
  std::array<Int, 8> MMDFU{};
  std::array<Int, 3> MSFU{};
  std::string workStatus = "SCRATCH", saveStatus = "UNKNOWN", saveOrganisation = "DIRECT";
  std::array<std::string, kMaxDnam + 1> workDirectory;
  std::array<std::string, kMaxSnam + 1> saveDirectory;
  Int NDNAM = 0, NSNAM = 0;
  Int SAVE1 = 0, SAVE2 = 0, REST1 = 0, REST2 = 0;
  Int DDS = 0;
  bool lenextGiven = false;
  std::array<std::string, 16> letters{"A", "B", "C", "D", "E", "F", "G", "H",
                                      "I", "J", "K", "L", "R", "S", "T", "U"};
};

void line7(std::string_view text) { writeUnitLine(kMaintenanceUnit, text); }

// A refusal of the set-up goes on the maintenance file and on the print file, where the final
// error box points to the lines above it: the heading, then each line of the reason.
void refusalHeading() {
  writeBlankLines(kMaintenanceUnit, 3);
  line7(" *** ERROR RETURN FROM INIT81");
  WRLINE("");
  WRLINE(" *** ERROR RETURN FROM INIT81");
}
void refusalLine(std::string_view text) {
  line7(text);
  WRLINE(text);
}

// Reads the values of CARD with FMT into VALUES; values that do not read stay 0 (the command
// reader reports such a card).
void readValues(std::string_view card, std::string_view fmt, Real* values, std::size_t n) {
  std::vector<FmtItem> items;
  appendItems(items, values, n);
  if (readText(fmt, card, items) != 0) std::fill(values, values + n, 0.0);
}

// The directory text of a DNAM or SNAM card and its status letter (blank when none).
void directoryText(const std::string& card, std::string& text, char& letter) {
  std::size_t start = card[5] != ' ' ? 5 : 6;
  std::size_t end = start;
  while (end < card.size() && card[end] != ' ') ++end;
  text = card.substr(start, std::min(end - start, kDirectoryLength));
  if (const auto p = text.find("::"); p != std::string::npos) text.erase(0, p + 2);
  const std::size_t l = card.find_first_not_of(' ', end);
  letter = l == std::string::npos ? ' ' : card[l];
}

std::string fileName(const std::string& directory, const std::string& letter) {
  std::string name(80, ' ');
  FILNAM(directory, letter, ".DHS", name);
  return name;
}

void failureTrailer() {
  writeBlankLines(kMaintenanceUnit, 3);
  line7(" *** ERROR RETURN FROM INIT81 ***");
  line7("");
  line7("     ERROR FLAG =" + intField(safe.IERR(), 3));
}

// Applies the ten values of a DHSP card; false when MAXSUB or IDRTRA is refused.
bool applyDhsp(const std::array<Real, 10>& P, Settings& s) {
  line7("     Parameters set by DHSP:");
  // Every value of the card is an integer word (the signs of values 3 and 4 only count).
  for (std::size_t k = 0; k < P.size(); ++k) {
    const Int refusedBefore = integerWordFault.count;
    nearestInt(P[k]);
    if (integerWordFault.count > refusedBefore) {
      refusalHeading();
      refusalLine("          Value" + intField(static_cast<Int>(k) + 1, 3) + " =" +
                  realField("(1PE13.5)", P[k]) + " of the DHSP command is beyond the integer range.");
      return false;
    }
  }
  const Int NWS = std::max<Int>(dhsParameters.NWS, 1);
  const Int nwr = (nearestInt(P[0]) / NWS) * NWS;
  if (nwr >= NWS) {
    Int value = nwr;
    IDHS00("NWR", value, 1);
    s.NWR = nwr;
  }
  const Int maxsub = nearestInt(P[1]);
  if (maxsub > largestMaxsub()) {
    refusalHeading();
    refusalLine("          MAXSUB =" + intField(maxsub, 8) + " in the DHSP command is larger than the");
    refusalLine("          work areas hold: at most" + intField(largestMaxsub(), 5) + ".");
    return false;
  }
  if (maxsub > 0) IDHS00("MAXSUB", Int(maxsub), 1);
  if (P[2] > 0.0) IDHS00("LMASY", Int(1), 1);
  if (P[2] < 0.0) IDHS00("LMASY", Int(0), 1);
  if (P[3] < 0.0) IDHS00("LASY", Int(0), 1);
  if (P[3] > 0.0) IDHS00("LASY", Int(1), 1);
  safe.superblockChol() = nearestInt(P[4]);
  safe.superblockSubs() = nearestInt(P[5]);
  safe.superblockMult() = nearestInt(P[6]);
  const Int p8 = nearestInt(P[7]);
  if (p8 == 1) {
    IDHS00("IZERO", Int(0), 1);
    IDHS00("LZERO", Int(1), 1);
  } else if (p8 == 2) {
    IDHS00("IZERO", Int(-1), 1);
    IDHS00("LZERO", Int(1), 1);
  } else if (p8 == -1) {
    IDHS00("LZERO", Int(0), 1);
  }
  const Int p9 = nearestInt(P[8]);
  // The bypass limit is IDRTRA buffers; a count whose words an integer cannot hold is refused
  // rather than wrapped into a meaningless limit.
  const Int largestIdrtra =
      std::min(kIntegerWordLimit, std::numeric_limits<Int>::max() / std::max<Int>(s.NWR, 1));
  if (p9 > largestIdrtra || p9 < -largestIdrtra) {
    refusalHeading();
    refusalLine("          IDRTRA =" + intField(p9, 20) + " in the DHSP command is larger than");
    refusalLine("          a transfer can be: at most" + intField(largestIdrtra, 20) + " buffers.");
    return false;
  }
  if (p9 != 0) {
    line7(std::string(24, ' ') + "IDRTRA =" + intField(p9, 6) + " * BUFFER SIZE");
    IDHS00("DIRTRA", Int(p9 * s.NWR), 1);
  }
  const Int p10 = nearestInt(P[9]);
  if (p10 > 0) {
    IDHS00("LENEXT", Int(p10), 1);
    s.lenextGiven = true;
  }
  auto logical = [](bool v) { return std::string(v ? "  T" : "  F"); };
  line7(std::string(14, ' ') + "LMASY and LASY  : " + logical(dhsParameters.LMASY) +
        logical(dhsParameters.LASY));
  Int maxmem = 0, status = 0;
  Int flag = safe.IERR();
  SBLK00(flag, maxmem, status);
  if (status != 0) {
    safe.IERR() = -5;
    refusalHeading();
    refusalLine("           Superblock parameters too big for this site.");
    refusalLine("           MAXMEM=" + intField(maxmem, 12) + " ISAFE(48)=" +
          intField(safe.superblockChol(), 5) + " ISAFE(49)=" + intField(safe.superblockSubs(), 5) +
          " ISAFE(50)=" + intField(safe.superblockMult(), 5));
    failureTrailer();
    return true;
  }
  line7("     Superblocks defined with sizes:  CHOL=" + intField(safe.superblockChol(), 7) +
        " SUBS=" + intField(safe.superblockSubs(), 7) + " MULT=" +
        intField(safe.superblockMult(), 7));
  line7("");
  return true;
}

// Step 2: the head-card scan. False when a command asks for more than the tables hold, or names
// its folder with control characters.
bool scanHeadCards(Int NCARDS, std::span<const std::string> CARDS, Settings& s) {
  bool inBlock = false;
  bool refused = false;
  // A card beyond a table's room: its line, after the error heading for the first such card.
  auto refuse = [&](std::string_view why) {
    if (!refused) refusalHeading();
    refusalLine(why);
    refused = true;
  };
  const Int n = std::min<Int>(NCARDS, static_cast<Int>(CARDS.size()));
  for (Int i = 0; i < n && safe.IERR() >= 0; ++i) {
    const std::string card = padded(CARDS[static_cast<std::size_t>(i)], kCardLength);
    const std::string name = card.substr(0, 4);
    if (isEndCard(card) || name == "NONE") break;
    if (name == "DUMP") {
      std::array<Real, 15> v{};
      readValues(card, "(5X,15F5.0)", v.data(), v.size());
      for (Int k = 0; k < 13; ++k) safe.word(11 + k) = nearestInt(v[std::size_t(k)]);
    } else if (name == "SAVE" || name == "REST") {
      std::array<Real, 2> v{};
      readValues(card, "(5X,F5.0,F10.0)", v.data(), v.size());
      (name == "SAVE" ? s.SAVE1 : s.REST1) = nearestInt(v[0]);
      (name == "SAVE" ? s.SAVE2 : s.REST2) = nearestInt(v[1]);
    } else if (name == "IDTY") {
      Real v = 0.0;
      readValues(card, "(5X,F5.0)", &v, 1);
      if (nearestInt(v) != 0) inBlock = true;
    } else if ((name == "DNAM" || name == "SNAM") && !inBlock) {
      std::string text;
      char letter = ' ';
      directoryText(card, text, letter);
      // A name with control characters names no file a user means; every line that would name
      // the files made with it would carry them.
      if (printableText(text) != text) {
        refuse("          The name " + std::string(trimmedRight(printableText(text))) + " of a " + name +
               " command holds control characters (shown as ?).");
        continue;
      }
      if (name == "DNAM") {
        if (s.NDNAM == kMaxDnam) {
          refuse("          More than 14 DNAM cards: the working files take 14 directories.");
          continue;
        }
        s.workDirectory[std::size_t(++s.NDNAM)] = padded(text, kDirectoryLength);
        if (letter == 'N') s.workStatus = "NEW";
        if (letter == 'O') s.workStatus = "OLD";
        if (letter == 'S') s.workStatus = "SCRATCH";
        if (letter == 'U' || letter == ' ') s.workStatus = "UNKNOWN";
      } else {
        if (s.NSNAM == kMaxSnam) {
          refuse("          More than 4 SNAM cards: the save files take 4 directories.");
          continue;
        }
        s.saveDirectory[std::size_t(++s.NSNAM)] = padded(text, kDirectoryLength);
        switch (letter) {
          case 'N': s.saveStatus = "NEW"; break;
          case 'O': s.saveStatus = "OLD"; break;
          case 'S': s.saveStatus = "SCRATCH"; break;
          case 'D': s.saveOrganisation = "DIRECT"; break;
          case 'T': s.saveOrganisation = "SEQUENTIAL"; break;
          case 'A': s.saveOrganisation = "ANY"; break;
          case ' ':
            s.saveStatus = "UNKNOWN";
            s.saveOrganisation = "ANY";
            break;
          default: break;
        }
      }
    } else if (name == "DHSP") {
      std::array<Real, 10> P{};
      readValues(card, "(5X,9F5.0,F10.0)", P.data(), P.size());
      if (!applyDhsp(P, s)) refused = true;
    }
  }
  return !refused;
}

// Step 5: a split run takes its directories and restart state from the named variables.
void splitRun(Settings& s) {
  s.NMDF = 6;
  std::string t1, t2;
  Int status = 0, value = 0, frest = 0, state = 0;
  bool failed = false;
  auto get = [&](std::string_view name, Int& out) {
    PARVAR("GET", name, t1, t2, out, status);
    failed = failed || status != 0;
  };
  get("PARCOM+DDS", s.DDS);
  get("PARCOM+FREST", frest);
  get("PARCOM+NIELT", value);
  safe.lastElementNumber() = value;
  std::string directory(72, ' ');
  Int zero = 0;
  PARVAR("GET", "WRKDIR", t1, directory, zero, status);
  failed = failed || status != 0;
  s.workDirectory[0] = padded(directory, kDirectoryLength);
  s.NDNAM = s.NSNAM = 0;
  get("PARCOM+STATE", state);
  if (failed) {
    safe.IERR() = -4;
    return;
  }
  s.saveDirectory[0] = s.workDirectory[0];
  s.saveOrganisation = "DIRECT";
  if (state > 2) frest = 2;
  if (frest == 2) {
    s.workStatus = "RESTART";
    s.saveStatus = "RESTART";
    s.NSF = -s.NSF;
    s.REST2 = 1;
  } else {
    s.workStatus = "NEW";
    s.saveStatus = "NEW";
    s.SAVE2 = 0;
    s.REST2 = 0;
  }
}

void initialiseUnitSlots() {
  unitSlotTable = UnitSlotTable();
  auto set = [](int first, int last, Int4 state, std::string_view owner, std::string_view file) {
    for (int k = first; k <= last; ++k) {
      unitSlotTable.state[std::size_t(k - 1)] = state;
      unitSlotTable.owner[std::size_t(k - 1)] = padded(owner, 6);
      unitSlotTable.fileName[std::size_t(k - 1)] = padded(file, 50);
    }
  };
  set(1, 96, 0, "<NONE>", "FREE");
  set(1, 45, 2, "KELDAT", "INTERNAL KELDAT ARRAY");
  set(51, 90, 2, "PELMOX", "INTERNAL PELMOX ARRAY");
}

// The first 50 words of /SAFE/ and /ISELTY/ after a restart, on unit 7.
void printRestoredRecords() {
  std::string line = " COMMON SAFE:  ";
  for (Int k = 1; k <= 50; ++k) {
    line += intField(safe.word(k), 7);
    if (k % 10 == 0) {
      line7(line);
      line = std::string(15, ' ');
    }
  }
  line7(" COMMON ISELTY:" + intField(iselty.NIAS, 7) + intField(iselty.NWIAS, 7) +
        intField(iselty.IAIAS, 7));
}

// The retracked solutions of the saving run: their entries are released, so that the
// restarted run solves and retracks its structure anew from the saved factors (the saving
// run's results generation has consumed the solution matrices those entries point to).
void releaseRestoredRetracking() {
  while (safe.IERR() >= 0 && safe.NMARS() > 0) {
    const Int before = safe.NMARS();
    const Int ip = safe.NMPMAR() * (before - 1) + 1;
    line7("     PREVIOUSLY RETRACKED DATA RELEASED. IELT=" + intField(ICDR00(38, ip), 8) +
          " IPLT=" + intField(ICDR00(38, ip + 1), 8));
    RMAR03(ip);
    if (safe.IERR() > 0) safe.IERR() = 0;
    if (safe.NMARS() >= before && safe.IERR() >= 0) safe.IERR() = -1;
  }
}

// Whether the folder of every DNAM command exists; a folder that does not is refused with its
// name, since no working file can be made there.
bool workFoldersExist(const Settings& s) {
  bool exist = true;
  for (Int k = 1; k <= s.NDNAM; ++k) {
    const std::filesystem::path file(std::string(trimmedRight(fileName(s.workDirectory[std::size_t(k)], "C"))));
    const std::filesystem::path folder = file.parent_path();
    std::error_code ec;
    if (folder.empty() || std::filesystem::is_directory(folder, ec)) continue;
    if (exist) refusalHeading();
    refusalLine("          The folder " + printableText(folder.string()) + " of a DNAM command does not exist.");
    exist = false;
  }
  return exist;
}

}  // namespace

Int largestMaxsub() {
  const Int work = std::min(safe.NWORK(), safe.NIWORK());
  const Int byWork = static_cast<Int>(std::sqrt(static_cast<double>(std::max<Int>(work, 0) / 5)));
  return std::min<Int>(300, byWork);
}

void resetRestartRetracking() { restartRetracking = RestartRetracking(); }

void INIT81(Int NCARDS, std::span<const std::string> CARDS) {
  // Step 1: defaults.
  Settings s;
  safe.lastElementNumber() = 0;
  Int mode = 0;
  const bool split = SPLT00("GET", "SPLIT", mode);
  const bool matrix = SPLT00("GET", "MATRIX", mode);
  if (split) s.NMDF = 6;
  s.MNWS = {dhsParameters.NWS, 1, 1, 1, 0, 0, 1, 1, 0, 0};
  for (auto& d : s.workDirectory) d.assign(kDirectoryLength, ' ');
  for (auto& d : s.saveDirectory) d.assign(kDirectoryLength, ' ');

  // Step 2: head commands.
  if (!scanHeadCards(NCARDS, CARDS, s)) {
    safe.IERR() = -6;
    failureTrailer();
    return;
  }
  if (safe.IERR() < 0) return;

  // Step 3: memory.
  Int MEMA = 0, MEMT = 0, MEMP = 0, MEMV = 0;
  MEMR00(MEMA, MEMT, MEMP, MEMV);
  IDHS00("MEMA", MEMA, 1);
  IDHS00("MEMV", MEMV, 1);
  if (!s.lenextGiven) IDHS00("LENEXT", Int(std::min(MEMA / 32, MEMV / 32)), 1);

  // Step 4: decisions of SAVE and REST.
  if (s.SAVE2 == 1) s.workStatus = "NEW";
  if (s.SAVE1 == 1) s.saveStatus = "NEW";
  if (s.SAVE1 == 2) s.saveStatus = "OLD";
  if (s.REST2 == 1) {
    s.workStatus = "RESTART";
    s.NSF = -s.NSF;
  }
  if (s.REST1 == 1) s.saveStatus = "OLD";

  // Step 5: split run; a matrix run keeps its working files in the work directory.
  if (split) {
    splitRun(s);
    if (safe.IERR() < 0) {
      refusalHeading();
      refusalLine("          The settings of the split run cannot be read.");
      failureTrailer();
      return;
    }
  } else if (matrix) {
    std::string t1, directory(72, ' ');
    Int zero = 0, status = 0;
    PARVAR("GET", "WRKDIR", t1, directory, zero, status);
    s.workDirectory[std::size_t(s.NDNAM)] = padded(directory, kDirectoryLength);
  }

  if (!workFoldersExist(s)) {
    safe.IERR() = -6;
    failureTrailer();
    return;
  }

  // Step 6: the letters of this process's data set.
  if (s.DDS > 0) {
    std::string number(12, ' ');
    Int4 count = 0;
    INTTXT(static_cast<Int4>(s.DDS), "LEFT", number, 12, count);
    for (auto& l : s.letters) l += std::string(trimmedRight(number));
  }
  auto letter = [&](char c) -> const std::string& {
    const std::string_view table = "ABCDEFGHIJKLRSTU";
    return s.letters[table.find(c)];
  };

  // A run that keeps its working files for a restart, or restarts from them, marks on save
  // file 2 whether it finished with them (the processes of a split run share their files
  // otherwise and do not mark).
  saveCompletion = SaveCompletion{};
  saveCompletion.marking = !split && (s.SAVE2 == 1 || s.REST2 == 1);

  // Step 7: the data handling system and its control-data files.
  OPEN00(s.NCDA, s.NMDF, s.NSF, s.NWR, s.MNWSR.data(), s.MNWS.data(), s.MCDFU.data(),
         s.MMDFU.data(), s.MSFU.data());
  const bool opened = safe.IERR() >= 0;
  if (!opened) {
    refusalHeading();
    refusalLine("          The data handling system cannot be opened with a buffer size of");
    refusalLine("          NWR =" + intField(s.NWR, 20) + " words in its buffer area of" +
                intField(storageControl.LENGT(), 10) + " words.");
  } else if (dhsParameters.LENEXT > s.NWR && cdPagePool.extendedWords == 0) {
    WRLINE("");
    WRLINE(" *** WARNING FROM INIT81: the extended buffer area of" +
           intField(dhsParameters.LENEXT, 20) + " words");
    WRLINE("     could not be had; the run goes on with the fixed buffer area.");
  }
  s.MCDFU = {8, 9};
  const std::string master =
      fileName(s.workDirectory[std::size_t(std::min<Int>(s.NDNAM, 1))], letter('C'));
  const std::string cdFile =
      fileName(s.workDirectory[std::size_t(std::min<Int>(s.NDNAM, 2))], letter('D'));
  CDOP01(s.NCDA, s.NWR, s.MCDFU.data(), master, cdFile, s.workStatus);
  // The accounts of the matrix-data files come with their opening by name (step 9).
  const std::vector<Int> noAccounts(static_cast<std::size_t>(s.NMDF), 0);
  if (s.REST2 == 1) {
    ALRE03(s.NWR, noAccounts.data(), noAccounts.data());
  } else {
    ALOP03(s.NWR, noAccounts.data(), noAccounts.data());
  }
  if (safe.IERR() < 0) {
    if (opened) {
      refusalHeading();
      refusalLine("          The control-data files " + std::string(trimmedRight(master)) + " and " +
                  std::string(trimmedRight(cdFile)) + " cannot be used.");
    }
    // A restart refused leaves the working files as they are (-7: the wind-up closes none).
    safe.IERR() = s.REST2 == 1 ? -7 : -1;
    failureTrailer();
    return;
  }

  // Step 8.
  line7("     ");
  initialiseUnitSlots();

  // Step 9: the matrix-data files.
  const Int single = 3, precision = 1;
  MDPR00(1, &single, &precision);
  s.MMDFU = {10, 11, 12, 13, 0, 0, 16, 17};
  for (Int k : {1, 2, 3, 4, 7, 8}) {
    if (split && k > 4) continue;
    const Int entry = s.NDNAM == 0 ? 0 : ((k + 1) % s.NDNAM) + 1;
    std::string name =
        fileName(s.workDirectory[std::size_t(entry)], s.letters[std::size_t(k + 3)]);
    std::string status = s.workStatus;
    Int sector = s.MNWS[std::size_t(k - 1)];
    MAOP02(k, sector, s.MMDFU[std::size_t(k - 1)], name, status);
    if (safe.IERR() < 0) {
      refusalHeading();
      refusalLine("          The matrix-data file " + std::string(trimmedRight(name)) +
                  " cannot be opened.");
      break;
    }
  }
  if (safe.IERR() < 0) {
    safe.IERR() = s.REST2 == 1 ? -7 : -1;
    failureTrailer();
    return;
  }

  // Step 10: keeping of the working files.
  if (s.SAVE2 > 0) IDHS00("FSAVE", Int(s.SAVE2), 1);
  if (s.SAVE2 == 0 && s.REST2 == 0 && (s.workStatus == "SCRATCH" || s.workStatus == "UNKNOWN"))
    IDHS00("FSAVE", Int(-1), 1);
  line7("     ");

  // Step 11.
  if (s.REST1 == 1 && s.SAVE1 == 1) {
    safe.IERR() = -3;
    refusalHeading();
    refusalLine("          Illegal combination of SAVE and RESTART options.");
    refusalLine("          SAVE=" + intField(s.SAVE1, 5));
    refusalLine("          REST=" + intField(s.REST1, 5));
    return;
  }

  // Steps 12 and 13: the save files.
  if (s.SAVE1 > 0 || s.REST1 > 0 || split) s.MSFU[0] = 20;
  if (s.SAVE1 > 0 || s.REST1 > 0 || s.REST2 > 0 || s.SAVE2 > 0 || split) s.MSFU[1] = 21;
  s.NSF = std::abs(s.NSF);
  std::string missingSaveFile;  // the sequential save file that a restart names, when missing
  for (Int k = 1; k <= std::min<Int>(s.NSF, 3); ++k) {
    const Int unit = s.MSFU[std::size_t(k - 1)];
    if (unit == 0) continue;
    if (k == 1) {
      const std::string name =
          fileName(s.saveDirectory[std::size_t(std::min<Int>(1, s.NSNAM))], letter('R'));
      SAOP04(1, s.MNWSR[0], unit, name, s.saveStatus, s.saveOrganisation);
      if (safe.IERR() < 0 && !split && s.REST1 > 0 && !fileExists(std::string(trimmedRight(name))))
        missingSaveFile = std::string(trimmedRight(name));
      if (split && s.saveStatus == "RESTART") TPME04(1);
    } else if (k == 2) {
      const std::string& directory =
          s.NSNAM >= 2 ? s.saveDirectory[2]
                       : s.workDirectory[std::size_t(std::min<Int>(s.NDNAM, 1))];
      SAOP04(2, s.MNWSR[1], unit, fileName(directory, letter('S')), s.workStatus, "DIRECT");
    }
  }
  if (safe.IERR() < 0) {
    refusalHeading();
    refusalLine("          The save files cannot be opened.");
    if (!missingSaveFile.empty()) {
      refusalLine("          The restart (REST) reads the sequential save file " + missingSaveFile +
                  ", which is not found.");
      refusalLine("          The save files of a split run (R<n>.DHS) serve the processes of that run only.");
    }
    // A restart that cannot read its save file leaves the working files as they are (-7: the
    // wind-up closes nothing), so that a later run restarts from them.
    safe.IERR() = s.REST2 == 1 ? -7 : -1;
    failureTrailer();
    return;
  }
  line7("     ");

  // Step 14: restart from the working files, or a cleared first block of MCTR.
  if (s.REST2 == 1) {
    // The administration blocks of save file 2 are read behind IWORK(4000).
    Int id = 0, ipos = 4000, nleft = 0;
    FADD04(2, id, ipos, nleft);
    if (safe.IERR() < 0) {
      // The refusal also goes on the print file, where the final error box points to it.
      WRLINE("");
      for (const std::string& line : restartReading.refusal) WRLINE(std::string_view(line));
      safe.IERR() = -7;
    } else {
      // The files are this run's now: until its whole close they are not a finished save.
      if (restartLengthChecks) markSaveCompletion(false);
      if (safe.IERR() < 0) safe.IERR() = -7;
    }
    printRestoredRecords();
    if (!restartRetracking.keep) releaseRestoredRetracking();
    if (s.SAVE1 == 1) TPES04(1);
  } else {
    Int ip = 1;
    CDAC01(59, ip, 39, 0);
  }

  // Step 15: the four trace switches traced only the opening.
  safe.IPSWCD() = 0;
  safe.IPSWMD() = 0;
  safe.IPSWAL() = 0;
  safe.IPSWSA() = 0;
}

}  // namespace pelmox
