// The retracking tasks of a split run (see the header).
#include "driver/split_retracking_task.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <thread>
#include <string>
#include <vector>

#include "control/command_lookups.hpp"
#include "control/line_helpers.hpp"
#include "control/superelement_lookup.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/flush_and_close.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "driver/command_reader.hpp"
#include "driver/initialisation_phase.hpp"
#include "driver/input_prescan.hpp"
#include "driver/split_retracking_preparation.hpp"
#include "driver/restart.hpp"
#include "driver/working_files.hpp"
#include "parallel/named_variables.hpp"
#include "parallel/reduction_exchange.hpp"
#include "parallel/retracking_exchange.hpp"
#include "retracking/axisymmetric_setup.hpp"
#include "retracking/global_sum_tables.hpp"
#include "retracking/results_driver.hpp"
#include "retracking/split_retracking_step.hpp"
#include "shell/text_utilities.hpp"
#include "superelement/final_save_record.hpp"
#include "superelement/output_selection.hpp"
#include "superelement/retrack_table.hpp"
#include "superelement/save_file_blocks.hpp"
#include "superelement/saved_working_files.hpp"

namespace pelmox {
namespace {

constexpr Int kDeckCards = 4;         // cards of the private deck
constexpr Int kLoadWork = 7500;       // work words of a retracking-data load
constexpr Int kMaxRetrackWords = 800; // words of the retrack-set list kept over a swap
constexpr Int kRetrackSets = 38;      // control-data array of the retrack-set list

// A short pause before asking the pool again for a task that is not yet ready.
void waitBriefly() { std::this_thread::sleep_for(std::chrono::milliseconds(10)); }

void put(std::string_view name, Int value) {
  std::string t1, t2;
  Int status = 0;
  PARVAR("PUT", name, t1, t2, value, status);
}

std::string card80(std::string_view text) { return padded(text, 80); }

// The integer of columns FIRST..FIRST+4 of CARD; 0 when they hold no number.
Int cardInteger(const std::string& card, std::size_t first) {
  Int4 status = 0;
  const std::string field = card.size() > first ? card.substr(first, 5) : std::string();
  return TXTINT(field, status, 5);
}

// The words of a retracking task as the pool hands it out.
struct Task {
  Int IELT = 0, INDEX = 0, IMSETN = 0, DDS = 0, motherIELT = 0, motherINDEX = 0, motherDDS = 0,
      MNSA = 0, secondIndex = 0, LEVEL = 0, ISELTY = 0, INDSEL = 0, IDIR = 0, JDIR = 0,
      number = 0, IELTS = 0, DDSTOP = 0, topIDIR = 0, topJDIR = 0, IRID = 0, motherIDIR = 0,
      motherJDIR = 0;
};

Task taskOf(const std::array<Int, kRetrackResultWords>& w, const std::array<Int, 3>& dirs) {
  Task t;
  t.IELT = w[1];
  t.INDEX = w[2];
  t.IMSETN = w[3];
  t.DDS = w[4];
  t.motherIELT = w[5];
  t.motherINDEX = w[6];
  t.motherDDS = w[7];
  t.MNSA = w[8];
  t.secondIndex = w[9];
  t.LEVEL = w[11];
  t.ISELTY = w[12];
  t.INDSEL = w[13];
  t.IDIR = w[16];
  t.JDIR = w[17];
  t.number = w[18];
  t.IELTS = w[19];
  t.DDSTOP = w[20];
  t.topIDIR = w[21];
  t.topJDIR = w[22];
  t.IRID = w[28];
  t.motherIDIR = dirs[1];
  t.motherJDIR = dirs[2];
  return t;
}

// The retracking task loop of one process.
class TaskLoop {
 public:
  explicit TaskLoop(Int unit) : IU(unit) {}
  // Runs the loop; IERR as LORE91's.
  void run(Int IPREP, Int& IERR, Int& FLAGS);

 private:
  void line(std::string_view text) const { writeUnitLine(IU, text); }
  void errorLines(std::initializer_list<std::string_view> lines) const {
    for (auto l : lines) line(std::string(" ") + std::string(l));
    line("");
    line("");
  }
  void banner(const Task& t) const;
  // The data base rule: a task without its own data base uses its mother's.
  void publishDataBase(Task& t) const;
  // One task after its request: the task status for the pool.
  Int runTask(Task& t, Int& flag);
  void detach();

  Int IU;
  Int NWR = 0, MAXSUB = 0, INODE = 0, IPRCI = 0;
  Int IPRINT = 0, IEQUI = 0, IPRI = 0;
  Real PTOL1 = 0, PTOL2 = 0;
  std::array<std::string, kDeckCards> deck;
  Int deckCount = 0;  // DHSP and RTYP cards kept from the input
  bool attached = false;
  Int status = 0;
};

void TaskLoop::banner(const Task& t) const {
  const std::string indent(9, ' ');
  line(indent + std::string(43, '='));
  line(indent + " LORE91: A new retracking task is received:");
  line(indent + std::string(43, '-'));
  const std::array<std::pair<std::string_view, Int>, 14> rows = {{
      {"         ISELTY  :", t.ISELTY},
      {"         INDSEL  :", t.INDSEL},
      {"         LEVEL   :", t.LEVEL},
      {"         IELT    :", t.IELT},
      {"  Mother IELT    :", t.motherIELT},
      {"         INDEX   :", t.INDEX},
      {"  Mother INDEX   :", t.motherINDEX},
      {"         DDS     :", t.DDS},
      {"  Mother DDS     :", t.motherDDS},
      {"         IDIR    :", t.IDIR},
      {"         JDIR    :", t.JDIR},
      {"  Mother IDIR    :", t.motherIDIR},
      {"  Mother JDIR    :", t.motherJDIR},
      {"", 0},
  }};
  for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
    if (i == 7) line(indent + std::string(18, ' '));
    line(indent + std::string(rows[i].first) + intField(rows[i].second, 6));
  }
  line(indent + std::string(43, '='));
}

void TaskLoop::publishDataBase(Task& t) const {
  if (t.DDS == 0 && t.MNSA < 0) t.DDS = t.motherDDS;
  put("PARCOM+DDS", t.DDS);
  put("PARCOM+IDIR", t.IDIR);
  put("PARCOM+JDIR", t.JDIR);
}

void TaskLoop::detach() {
  if (!attached) return;
  MACL02(0);
  attached = false;
}

Int TaskLoop::runTask(Task& t, Int& flag) {
  flag = 0;
  // The mother's data base when it is another one.
  std::vector<Int> work(static_cast<std::size_t>(kLoadWork), 0);
  auto attach = [&](Int dds, Int idir, Int jdir) {
    LRCD85(dds, idir, jdir, kLoadWork, work.data(), flag);
    if (flag < 0) return false;
    Int file = 0;
    LRMS09(dds, jdir, idir, 1, &file, flag);
    attached = true;
    return flag >= 0;
  };
  if (t.motherDDS != t.DDS && !attach(t.motherDDS, t.motherIDIR, t.motherJDIR)) return -1;

  Int IPMADI = 0;
  std::string INPREF(75, ' ');
  MADI81(IPMADI, INPREF, kHeldCards, cardStore.cards, 0, flag);
  if (flag < 0) return -1;
  Int ierus = 0;
  ODIS80(ierus, flag);
  if (flag < 0) return -1;
  std::array<Real, 3> values{};
  Int found = 0, e = 0;
  CARD80("CPRI", 0, 3, values, found, e);
  IPRI = e == 0 && found >= 1 ? static_cast<Int>(values[0]) : 0;
  values.fill(0.0);
  found = 0;
  e = 0;
  CARD80("PTOL", 0, 3, values, found, e);
  PTOL1 = e == 0 && found >= 2 ? values[1] : 0.0;
  PTOL2 = e == 0 && found >= 3 ? values[2] : 0.0;
  flag = 0;

  const Int IFR = ICDR00(58, 19);
  LORE71(IFR, t.IELT, t.INDEX, t.IMSETN, t.motherIELT, t.motherINDEX, t.MNSA, t.IELTS, flag);
  if (flag == 1) {
    flag = 0;
    return status;  // nothing to retrack here: reported as it stands, without results
  }
  if (flag != 0) return -1;
  bool results = t.IELT > 0;
  if (t.LEVEL == 1 && t.IELT > 0) {
    const Int own = -ICDR00(11, safe.NMPCD() * (t.IELT - 1) + 1);
    LORE71(IFR, 0, t.secondIndex, 1, t.IELT, t.INDEX, own, t.IELTS, flag);
    if (flag != 0) return -1;
  }
  if (results) {
    if (t.DDSTOP != t.motherDDS) {
      detach();
      const Int nw = 8 * safe.NMARS();
      if (nw > kMaxRetrackWords) {
        line(" ");
        line("    NW =" + intField(nw, 6) + " NMARS =" + intField(safe.NMARS(), 3) +
             " is greater than assumed");
        line(" in LORE91.");
        return status;
      }
      std::vector<Int> sets(static_cast<std::size_t>(std::max<Int>(nw, 1)), 0);
      const Int nmars = safe.NMARS();
      Int ip = 1;
      if (nw > 0) NCDR01(kRetrackSets, ip, nw, sets.data());
      if (!attach(t.DDSTOP, t.topIDIR, t.topJDIR)) return -1;
      safe.NMARS() = nmars;
      ip = 1;
      if (nw > 0) NCDW01(kRetrackSets, ip, nw, sets.data());
    }
    put("PARCOM+TASK", t.number);
    put("PARCOM+IELT", t.IELT);
    Int IPMPAI = 0, NAR = 0;
    CPMA71(t.IELTS, t.INDEX, IPMPAI, NAR, flag);
    if (flag != 0) return -1;
    RESP91(t.IELTS, IPMPAI, NAR, IPRINT, 0, IEQUI, flag);
    if (flag != 0) return -1;
    detach();
  }
  const Int words[3] = {iselty.NIAS, iselty.NWIAS, iselty.IAIAS};
  FSAV04(2, 7, words, 3);
  if (safe.IERR() >= 0) {
    if (safe.IPSW09() > 5) {
      Int st = 0;
      PSTO08(st);
    }
    MACL02(0);
    SACL04(0);
    return t.INDEX;
  }
  return status;
}

void TaskLoop::run(Int IPREP, Int& IERR, Int& FLAGS) {
  IERR = 0;
  NWR = namedInteger("PARCOM+DHS+NWR");
  MAXSUB = namedInteger("PARCOM+DHS+MAXSUB");
  put("PARCOM+STATE", 3);
  INODE = namedInteger("PARCOM+INODE");
  IPRCI = namedInteger("PARCOM+IPRCI");
  auto preparationFailed = [&] {
    errorLines({"*** ERROR FROM LORE91 ***", "    Error occured when the new",
                "    RETR cards was interpreted"});
    IERR = -1;
  };
  if (IPREP == 1) {
    Int ielts = 0, e = 0;
    PRRI91(ielts, e);
    if (e != 0) return preparationFailed();
  }
  // The DHSP and RTYP cards of the input, and the print and equilibrium options of its RETR
  // cards (the last one counts).
  for (Int k = 0; k < kHeldCards; ++k) {
    const std::string& card = cardStore.cards[static_cast<std::size_t>(k)];
    if (card.rfind("Z   ", 0) == 0) break;
    const bool dhsp = card.rfind("DHSP", 0) == 0, rtyp = card.rfind("RTYP", 0) == 0;
    if ((dhsp || rtyp) && deckCount < kDeckCards) deck[static_cast<std::size_t>(deckCount++)] = card80(card);
    if (dhsp) writeUnitLine(7, " lore91-dhsp" + intField(k + 1, 12));
    if (card.rfind("RETR", 0) == 0) {
      IPRINT = cardInteger(card, 10);
      IEQUI = cardInteger(card, 20);
    }
  }

  Int taskFlag = 0;
  bool holderGone = false;
  while (taskFlag == 0) {
    Real clock = 0, cpu = 0, channel = 0;
    TIMR00(clock, cpu, channel, 0);
    std::array<Int, kRetrackResultWords> words{};
    std::array<Int, 3> dirs{};
    Int istat = 0;
    GETR00({INODE, IPRCI}, words, dirs, istat);
    if (istat < 0) {
      line("    Terminated by PELMOX_PRLL, Status:" + intField(istat, 9));
      holderGone = istat == kRetrackHolderGone || istat == kStarterEnded || istat == kOtherRunsPool;
      break;
    }
    Task t = taskOf(words, dirs);
    if (t.IDIR == -1 && namedInteger("PARCOM+IPAR1") == 1 && retrackingTasksInHand()) {
      // Nothing is left to hand out, but the process that prints the global tables waits
      // until the tasks in other hands are reported: their sums belong in the tables.
      // GETR00 ends the wait when a process holding one is gone.
      waitBriefly();
      continue;
    }
    put("PARCOM+IRID", t.IRID);
    line("");
    line("     LORE91: IRID =" + intField(t.IRID, 3));
    if (t.IDIR == -1) break;
    if (t.IDIR == -2) {
      // Tasks are left, but each waits for one another process holds: ask again shortly.
      waitBriefly();
      continue;
    }
    if (FLAGS & 1) {
      publishDataBase(t);
      Int IPMADI = 0, e = 0;
      std::string INPREF(75, ' ');
      INIT91(IPMADI, INPREF, e);
      banner(t);
      Int iax = 0, ig = 0, ea = 0;
      if (e >= 0) AXCA80(iax, ig, ea);
      if (e < 0 || ea != 0) {
        errorLines({"*** ERROR FROM LORE91 ***", "    Error occured in INIT91"});
        IERR = -2;
        return;
      }
      FLAGS &= ~Int(1);
      for (Int k = 0; k < kHeldCards; ++k) {
        const std::string& card = cardStore.cards[static_cast<std::size_t>(k)];
        if (card.rfind("DHSP", 0) == 0) {
          deck[0] = card80(card);
          for (Int c = 1; c < kDeckCards; ++c) deck[static_cast<std::size_t>(c)].clear();
          deckCount = 1;
        }
        if (card.rfind("RETR", 0) == 0) {
          IPRINT = cardInteger(card, 10);
          IEQUI = cardInteger(card, 20);
          break;
        }
      }
    } else {
      banner(t);
      publishDataBase(t);
      const Int n = deckCount + 1;
      for (Int c = n; c <= kDeckCards; ++c) deck[static_cast<std::size_t>(c - 1)] = card80("");
      if (n == 1)
        deck[0] = card80("DHSP " + realField("(F5.0)", Real(NWR)) + realField("(F5.0)", Real(MAXSUB)));
      if (n + 1 <= kDeckCards) deck[static_cast<std::size_t>(n)] = card80("REST    0.        1.");
      if (n + 2 <= kDeckCards) deck[static_cast<std::size_t>(n + 1)] = card80("Z    ");
      INIT81(kDeckCards, deck);
    }
    std::string name = std::to_string(t.ISELTY) + "." + padded(std::to_string(t.INDSEL), 6);
    name = padded(name, 12);

    Int flag = 0;
    status = runTask(t, flag);
    if (flag < 0 && taskFlag == 0) taskFlag = flag;
    if (safe.IERR() < 0) {
      taskFlag = safe.IERR();
      safe.IERR() = 0;
    }
    detach();
    if (taskFlag != 0) status = -1;
    Int ps = 0;
    PUTR00(status, ps);
    if (t.IELT > 0) {
      TIMR00(clock, cpu, channel, 1);
      line("");
      line(" TIME CONSUMED TO RETRACK ELEMENT " + name.substr(0, 9) + "  CPU TIME:" +
           realField("(F10.3)", cpu) + "  CLOCK TIME:" + realField("(F10.3)", clock) +
           "  CHANNEL TIME:" + realField("(F10.3)", channel));
    }
  }
  if (taskFlag < 0) return preparationFailed();
  if (holderGone) {
    // The tasks left wait for a process that has ended: the run stops here, restartable.
    errorLines({"*** ERROR FROM LORE91 ***", "    A process of the split run has ended while",
                "    the retracking waits for it: the run is to be restarted."});
    IERR = -3;
    return;
  }
  if (namedInteger("PARCOM+IPAR1") == 1) {
    Int e = 0;
    PGLO91(IPRI, e);
    PGRE91(IPRI, e);
    PGDI91(PTOL1, PTOL2, e);
    // Every task is reported: the structure's results file gets its sum records, which only
    // the whole tree's reactions complete.
    storeStructureSumRecords(e);
    if (e < 0) {
      errorLines({"*** ERROR FROM LORE91 ***", "    The sum records of the structure",
                  "    could not be stored on its results file"});
      IERR = -4;
    }
  }
}

}  // namespace

void LORE91(Int IPREP, Int& IERR, Int& FLAGS) {
  TaskLoop loop(namedInteger("PARCOM+IUPRINT"));
  loop.run(IPREP, IERR, FLAGS);
}

}  // namespace pelmox
