// Input pre-scan of PELMOX.INP and start of the pool. The pre-scan keeps the cards that the
// later readers need before the command reader runs: the HEAD titles, the run kind, the head
// commands of the working files and the parallel configuration.
#include "driver/input_prescan.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

#include "datahandling/timers_and_run_log.hpp"
#include "control/line_helpers.hpp"
#include "driver/configuration_scan.hpp"
#include "parallel/launch_identity.hpp"
#include "parallel/named_variables.hpp"
#include "parallel/parallel_checks.hpp"
#include "parallel/pool_creation.hpp"
#include "parallel/pool_restart.hpp"
#include "parallel/process_presence.hpp"
#include "parallel/reduction_exchange.hpp"
#include "parallel/task_pool.hpp"
#include "platform/format_engine.hpp"
#include "platform/process_control.hpp"
#include "platform/units.hpp"
#include "shell/file_opening.hpp"

namespace pelmox {

CardStore::CardStore() {
  cards.fill(padded("Z", kCardLength));
  titles.fill(std::string(kTitleLength, ' '));
}

void resetCardStore() { cardStore = CardStore(); }

bool isEndCard(std::string_view card) {
  return padded(card.substr(0, std::min<std::size_t>(card.size(), 4)), 4) == "Z   ";
}

bool isContinuationCard(std::string_view card) {
  return isBlankText(card.substr(0, std::min<std::size_t>(card.size(), 4)));
}

std::string cardFromLine(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return padded(line, kCardLength);
}

std::string textPastCard(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line.size() <= kCardLength) return {};
  return std::string(trimmedRight(line.substr(kCardLength)));
}

void PSCN85(std::array<std::string, kTitleLines>& TITLE, Int& IPAR, Int MAXCRD,
            std::span<std::string> CARDS) {
  IPAR = 0;
  for (auto& t : TITLE) t.assign(kTitleLength, ' ');
  std::string current = "NONE";
  Int headLines = 0, blankHeadLines = 0;
  const Int limit = std::min<Int>({MAXCRD, kHeldCards, static_cast<Int>(CARDS.size())});
  cardStore.cardsRead = 0;
  std::string line;
  for (auto& card : CARDS) card = padded("Z", kCardLength);
  for (auto& past : cardStore.pastCard) past.clear();
  for (Int i = 0; i < limit; ++i) {
    std::string& card = CARDS[static_cast<std::size_t>(i)];
    if (readLine(5, line) != 0) {
      card = padded("Z", kCardLength);
      break;
    }
    card = cardFromLine(line);
    cardStore.pastCard[static_cast<std::size_t>(i)] = textPastCard(line);
    cardStore.cardsRead = i + 1;
    const std::string_view name(card.data(), 4);
    if (isContinuationCard(card) && current == "HEAD") card.replace(0, 4, "HEAD");
    if (name == "HEAD") {
      current = "HEAD";
      ++headLines;
      const std::string_view text(card.data() + 5, kTitleLength);
      if (isBlankText(text)) ++blankHeadLines;
      // Only three title lines exist: later HEAD lines are counted but kept nowhere else.
      if (headLines <= kTitleLines) TITLE[std::size_t(headLines - 1)] = std::string(text);
    } else if (name == "REST") {
      current = "REST";
    } else if (name == "PARA") {
      Real value = 0.0;
      if (readText("(5X,F5.0)", card, {{FmtItem(value)}}) == 0) IPAR = nearestInt(value);
    } else if (isContinuationCard(card)) {
      // A continuation of any command but HEAD changes nothing.
    } else if (isEndCard(card)) {
      break;
    } else {
      current = std::string(name);
    }
  }
  if (blankHeadLines == 3) TITLE[0] = padded("Blank.", kTitleLength);
  if (headLines == 0) TITLE[0] = padded("None", kTitleLength);
}

namespace {

// Both output files of the set-up get LINE.
void setUpLine(const std::string& line) {
  writeLine(7, line);
  writeLine(6, line);
}

// The superelement types of the pool's task records, in pool order.
std::vector<Int> poolTypes() {
  std::vector<Int> types;
  const std::array<Int, kPoolWords> head = poolRecord(1);
  for (Int r = head[kHeadIpsel - 1]; r >= 1 && r < head[kHeadIphis - 1] && r <= kPoolRecords; ++r)
    types.push_back(shpool.word(r, 2));
  return types;
}

std::string typeList(const std::vector<Int>& types) {
  std::string out;
  for (Int t : types) out += intField(t, 6);
  return out;
}

// Seconds that a run waits for the processes of an ended run (its first process gone) to let go
// of the folder's administration file.
constexpr int kEndedRunWait = 30;

// The process of another run that holds the administration file: its first process while that
// lives, else one of its other processes that lives (0 when none can be named).
long otherRunsHolder() {
  if (const long first = recordedHolder(kRunByte); processExists(first)) return first;
  for (Int slot = 1; slot <= kProcessSlots; ++slot) {
    if (presenceHeld(processFilePath(), slot) != 1) continue;
    if (const long pid = recordedHolder(slot); processExists(pid)) return pid;
  }
  return 0;
}

// Takes the folder's administration file for this run before the pool is written or read
// back: no process of another run may hold it. The processes of a run whose first process has
// ended end by themselves, and are waited for; a run whose first process lives keeps the file,
// and this run is refused. Gives 0, or the set-up's status -4 with the step's status in STEP.
Int holdAdministrationFile(Int& step) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(kEndedRunWait);
  bool told = false;
  int e = 0;
  while ((e = holdRunAsFirstProcess()) == EAGAIN && std::chrono::steady_clock::now() < until &&
         !processExists(recordedHolder(kRunByte))) {
    if (!told) {
      writeLine(7, " *** NOTE: WAITING FOR THE PROCESSES OF AN ENDED SPLIT RUN TO LET GO OF " +
                       administrationFilePath());
      told = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (e == 0) return 0;
  if (e == EAGAIN) {
    const long holder = otherRunsHolder();
    setUpLine(" *** ERROR: THE ADMINISTRATION FILE " + administrationFilePath() + " IS HELD BY " +
              (holder > 0 ? "PROCESS" + intField(holder, 8) : std::string("A PROCESS")) + " OF ANOTHER RUN.");
    setUpLine("     A SPLIT RUN STARTS IN THIS FOLDER ONCE EVERY PROCESS OF THAT RUN HAS ENDED.");
  } else {
    setUpLine(" *** ERROR: THE PROCESS FILE " + processFilePath() + " OF THE SPLIT RUN CANNOT BE LOCKED, ERRNO =" +
              intField(e, 5));
  }
  step = -3;
  return -4;
}

// The pool of a fresh split run, built from the hierarchy of the input interface files and
// written to a new administration file. Gives the set-up's status (-3 the pool, -4 the file)
// and the failing step's status in STEP.
Int freshSplitPool(const std::string& inputName, Int count, std::span<const Int> tops, Int& step) {
  Int e = 0;
  SCED85(inputName, 1, 1, count, tops, e);
  if (e != 0) {
    step = e;
    return -3;
  }
  if (const Int held = holdAdministrationFile(step); held != 0) return held;
  SAVS85("OPEN+NEW", e);
  if (e != 0) {
    step = e;
    return -4;
  }
  return 0;
}

// The pool of a restarted split run: read back from the administration file the killed or
// stopped run left, checked against the hierarchy of this run's model and adapted to this run
// (NFEM85). Gives the set-up's status (-6 no administration file, -7 a file of another model or
// one that cannot be adapted, -3 the model's hierarchy) and in STEP the failing step's status
// (-2 and -1 select the error texts "Old ADM file expected and not found." and "Error setting
// restart configuration.").
Int restartSplitPool(const std::string& inputName, Int count, std::span<const Int> tops, Int& step) {
  const std::string path = administrationFilePath();
  bool exists = false;
  INQFIL("", "", path, "", exists);
  if (!exists) {
    setUpLine(" *** ERROR: THE ADMINISTRATION FILE OF THE RESTARTED SPLIT RUN IS MISSING: " + path);
    setUpLine("     RESTART INHIBITED");
    step = -2;
    return -6;
  }
  // The model's hierarchy as this run reads it, to compare with the file's.
  Int e = 0;
  SCED85(inputName, 1, 1, count, tops, e);
  if (e != 0) {
    step = e;
    return -3;
  }
  const std::vector<Int> present = poolTypes();
  if (const Int held = holdAdministrationFile(step); held != 0) return held;
  resetTaskPool();
  {
    // A change that the killed run left half written is taken back before the file is read.
    ExclusiveFileLock lock;
    if (lock.lock(path) == 0) restoreInterruptedPoolChange();
  }
  SAVS85("OPEN+OLD", e);
  if (e != 0) {
    setUpLine("     RESTART INHIBITED");
    step = -2;
    return -6;
  }
  SAVS85("READ", e);
  if (e != 0) {
    setUpLine(" *** ERROR: THE ADMINISTRATION FILE " + path + " CANNOT BE READ BACK");
    setUpLine("     RESTART INHIBITED");
    step = -1;
    return -7;
  }
  const std::vector<Int> kept = poolTypes();
  // A run that asks for the pool of a changed hierarchy (ITOP with CMAS 1) gets it from the
  // adaptation: its types may differ from the file's.
  const bool rebuild = poolRebuildAsked(kHeldCards, cardStore.cards);
  if (kept != present && !rebuild) {
    setUpLine(" *** ERROR: THE ADMINISTRATION FILE " + path + " BELONGS TO ANOTHER MODEL");
    setUpLine("     TYPES OF THE FILE :" + typeList(kept));
    setUpLine("     TYPES OF THE MODEL:" + typeList(present));
    setUpLine("     RESTART INHIBITED");
    step = -1;
    return -7;
  }
  // The adaptation may rewrite the file (a rebuilt pool's tasks reported again): the file as
  // read is kept as the before-image until the adapted pool is written whole.
  keepPoolBeforeImage();
  NFEM85(inputName, kHeldCards, cardStore.cards, count, tops, e);
  if (e != 0) {
    restoreInterruptedPoolChange();
    setUpLine("     RESTART INHIBITED");
    step = -1;
    return -7;
  }
  return 0;
}

}  // namespace

void POOL85(Int& STATUS) {
  STATUS = 0;
  std::string text1, text2;
  Int value = 0, status = 0;
  value = 7;
  PARVAR("PUT", "PARCOM+IUPRINT", text1, text2, value, status);
  value = 26;
  PARVAR("PUT", "MAILBX1+NWIREC", text1, text2, value, status);
  value = 25;
  PARVAR("PUT", "MAILBX1+SUNIT", text1, text2, value, status);

  // The run kind of a worker comes from its start (RMST00), that of a run from its input.
  const bool worker = namedInteger("PARCOM+IPAR1") == 2;
  Int IPAR = 0;
  PSCN85(cardStore.titles, IPAR, kHeldCards, cardStore.cards);
  if (worker && IPAR == 1) {
    IPAR = 2;
  } else if (worker || IPAR == 2 || IPAR == 5) {
    const std::string line =
        worker ? " *** ERROR: A process started as a worker of a split run needs PARA    1 in its input."
               : " *** ERROR: Run kinds 2 and 5 are given by the start of a split run: use PARA    1.";
    writeLine(7, line);
    writeLine(6, line);
    STATUS = -1;
    return;
  }
  value = IPAR;
  PARVAR("PUT", "PARCOM+IPAR1", text1, text2, value, status);
  SPLT00("PUT", "", IPAR);
  if (IPAR == 0) return;

  Int flag = 0, scanFlag = 0, failingStep = 0;
  std::string inputName(72, ' ');
  std::array<Int, 11> tops{};  // ten types and the scratch word CHSP85 uses behind them
  Int count = 10;
  SCAN85(kHeldCards, cardStore.cards, inputName, count, std::span<Int>(tops).first(10), scanFlag,
         0);
  if (worker) {
    // The scan took the run kind from the PARA card: a worker keeps its own.
    value = 2;
    PARVAR("PUT", "PARCOM+IPAR1", text1, text2, value, status);
    SPLT00("PUT", "", value);
  }
  const Int frest = namedInteger("PARCOM+FREST");
  const bool restart = frest % 10 == 1;
  bool scanOnly = IPAR != 1 && IPAR != 4;
  if (scanFlag != 0) {
    flag = -2;
    failingStep = scanFlag;
  } else if (!scanOnly) {
    flag = restart ? restartSplitPool(inputName, count, tops, failingStep)
                   : freshSplitPool(inputName, count, tops, failingStep);
    if (flag == 0) {
      // The run's other processes read the pool under the file's lock: they find it whole,
      // and marked with the launcher's job that started them all.
      std::array<Int, 2 * kPoolWords> head{};
      WRPO01("R", 1, 2, head.data());
      head[kHeadRunToken - 1] = head[kPoolWords + kHeadRunToken - 1] = launchIdentity().token;
      WRPO01("W", 1, 2, head.data());
      ExclusiveFileLock lock;
      lock.lock(administrationFilePath());
      // A before-image left by an earlier run's killed process belongs to that run's pool
      // (a restart has taken it back above): this run's pool starts without one. A restart's
      // own (the file as it was read) stays until the adapted pool is written whole.
      if (!restart) std::remove(poolBeforeImagePath().c_str());
      Int e = 0;
      SAVS85("DUMP", e);
      if (e != 0) {
        flag = -5;
        failingStep = e;
      } else {
        std::remove(poolBeforeImagePath().c_str());
      }
    }
    if (flag == 0) {
      Int sub = 0;
      CHSP85(flag, sub, tops, count, 1);
      STATUS = flag < 0 ? -13 : 0;
      if (STATUS != 0) writeLine(7, " *** ERROR FROM POOL85 , IERR=" + intField(STATUS, 12));
      if (STATUS == 0) {
        Int started = 0;
        STRT00(1, started);
        if (started != 0) STATUS = -14;
      }
      return;
    }
  }
  if (flag != 0) writeLine(7, " *** ERROR FROM POOL85 , IERR=" + intField(flag, 12));
  CHSP85(flag, failingStep, tops, count, 0);
  STATUS = flag;
}

}  // namespace pelmox
