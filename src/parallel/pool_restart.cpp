// Restart of a split run's task pool: see the header.
#include "parallel/pool_restart.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "control/line_helpers.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/low_level_files.hpp"
#include "datahandling/safe_parameters.hpp"
#include "parallel/named_variables.hpp"
#include "parallel/hierarchy_tree.hpp"
#include "parallel/pool_creation.hpp"
#include "parallel/reduction_exchange.hpp"
#include "parallel/task_pool.hpp"
#include "platform/units.hpp"
#include "shell/file_opening.hpp"
#include "shell/text_utilities.hpp"

namespace pelmox {
namespace {

using Record = std::array<Int, kPoolWords>;

constexpr Int kClosureRoom = 2000;

Record record(Int R) { return poolRecord(R); }
void store(Int R, Record& r) { storePoolRecord(R, r); }

// The commands of the restarted run that the adaptation looks at.
struct RestartCommands {
  Int cmas = 0;
  bool itop = false, retr = false, rtyp = false;
  std::vector<Int> rigd;
};

// Whether TYPE is one of TYPES.
bool holds(const std::vector<Int>& types, Int type) {
  for (Int t : types)
    if (t == type) return true;
  return false;
}

// LIST closed over the pool's subelement lists by SUBL85 (empty when the closure does not fit).
std::vector<Int> closure(Int NLIST, std::span<const Int> LIST) {
  std::vector<Int> out(kClosureRoom, 0);
  Int n = kClosureRoom, e = 0;
  SUBL85(NLIST, LIST, n, out, e);
  if (e != 0 || n < 0) return {};
  out.resize(std::size_t(n));
  return out;
}

// What the adaptation keeps of a task record's type: the sweep of the closure over the
// subelement lists that reached it (0 while it is not in the run's closure) and the number of
// reduced tasks of the type seen so far by the recount.
struct RunType {
  Int sweep = 0, reduced = 0;
};

// What the steps read of every task record, taken in the walk of step 4 and kept in step with
// the states the later steps change, so that the closure and the recount of step 7 read only
// the records they change. Types and subelement lists (first record, length) are changed by no
// step.
struct TaskSeen {
  Int state, listFirst, listed;
};

// What step 4 takes of the task records, by place: each task's state (kept in step with the
// later steps' changes), list and type, the places of the tasks that have a list, and the
// smallest and largest type.
struct TasksTaken {
  explicit TasksTaken(Int n) : seen(new TaskSeen[std::size_t(n)]), types(new Int[std::size_t(n)]) {}
  std::unique_ptr<TaskSeen[]> seen;
  std::unique_ptr<Int[]> types;
  std::vector<Int> listing;
  Int lowest = std::numeric_limits<Int>::max(), highest = std::numeric_limits<Int>::min();
};

// Takes the N full-width task records from WORDS on, end to end, as the tasks of places AT,
// AT + 1, ...; a state below 0 (a task handed out to a process of the killed run) becomes 0
// first. The walk runs in memory order with what it keeps in locals.
void takeTasks(Int* words, Int n, Int at, TasksTaken& taken) {
  TaskSeen* const seen = taken.seen.get() + at;
  Int* const types = taken.types.get() + at;
  Int lowest = taken.lowest, highest = taken.highest;
  for (Int i = 0; i < n; ++i, words += kPoolWords) {
    if (words[0] < 0) words[0] = 0;
    seen[i] = {words[0], words[21], words[22]};
    if (words[22] > 0) taken.listing.push_back(at + i);
    types[i] = words[1];
    lowest = std::min(lowest, words[1]);
    highest = std::max(highest, words[1]);
  }
  taken.lowest = lowest;
  taken.highest = highest;
}

// Retracking records FIRST..LAST handed out to the killed run's processes (state below 0) wait
// again (0); where a damaged pool lets them lie over the NTASK task records from FIRSTTASK on,
// SEEN follows.
void releaseRetracking(Int first, Int last, Int firstTask, Int ntask, TaskSeen* seen) {
  if (first < 1) return;
  Int* state = &shpool.words[std::size_t((first - 1) * kPoolWords)];
  for (Int r = first; r <= last; ++r, state += kPoolWords) {
    if (*state >= 0) continue;
    *state = 0;
    if (r >= firstTask && r < firstTask + ntask) seen[r - firstTask].state = 0;
  }
}

// The subelement list of LISTED (above 0) words from pool record FIRST on, where full-width
// records lie end to end: one run of words in the pool; null where the records are narrower or
// the list runs out of the pool.
const Int* listInPlace(Int first, Int listed) {
  const Int* const at = poolRecordInPlace(first);
  if (at == nullptr || listed > (kPoolRecords - first + 1) * kPoolWords) return nullptr;
  return at;
}

// The named work directories as (node position, directory index), looked up once per restart.
std::vector<std::pair<Int, Int>> namedWorkDirectories() {
  std::vector<std::pair<Int, Int>> out;
  // Mostly none is named: the whole table (texts end to end) is looked through at once.
  static_assert(sizeof(steering.WRKDIR) == 72 * kWorkDirs * kWorkDirNodes);
  if (blankOrZero(steering.WRKDIR[0][0].chars.data(), sizeof(steering.WRKDIR))) return out;
  for (Int m = 1; m <= kWorkDirNodes; ++m)
    for (Int i = 1; i <= kWorkDirs; ++i)
      if (!steering.WRKDIR[std::size_t(m - 1)][std::size_t(i - 1)].isBlank()) out.push_back({m, i});
  return out;
}

// The search of the work directories among DIRS for the working file of a number: the
// (directory index, node position) that holds it, or (0, 0). A restart asks for one number in
// several steps; without CNAM09's trace each number is looked for on the disk once.
class WorkingFileSearch {
 public:
  explicit WorkingFileSearch(std::vector<std::pair<Int, Int>> dirs)
      : dirs_(std::move(dirs)), remember_(safe.IPSW08() <= 0) {}
  bool empty() const { return dirs_.empty(); }
  std::pair<Int, Int> find(Int number) {
    if (dirs_.empty()) return {0, 0};
    if (remember_) {
      if (const auto known = found_.find(number); known != found_.end()) return known->second;
    }
    std::pair<Int, Int> where{0, 0};
    std::array<Int, 1> list{};
    for (const auto& [m, i] : dirs_) {
      bool exists = false;
      CNAM09(number, m, i, 1, list, exists);
      if (exists) {
        where = {i, m};
        break;
      }
    }
    if (remember_) found_.emplace(number, where);
    return where;
  }

 private:
  std::vector<std::pair<Int, Int>> dirs_;
  bool remember_;
  std::unordered_map<Int, std::pair<Int, Int>> found_;
};

}  // namespace

void CNAM09(Int N, Int M, Int I, Int NF, std::span<Int> LIST, bool& EXISTS) {
  EXISTS = false;
  if (M < 1 || M > kWorkDirNodes || I < 1 || I > kWorkDirs) return;
  const std::string directory(steering.WRKDIR[std::size_t(M - 1)][std::size_t(I - 1)].trimmed());
  for (Int c = 1; c <= NF; ++c) {
    if (c <= Int(LIST.size())) LIST[std::size_t(c - 1)] = c + 4;
    const Int held = safe.IERR();
    const std::string letter = GCFN06(c);
    safe.IERR() = held;
    std::string name(72, ' ');
    FILNAM(directory, letter + std::to_string(N), ".DHS", name);
    bool exists = false;
    INQFIL("", "", name, "", exists);
    EXISTS = exists;
    if (exists && safe.IPSW08() > 0) {
      dhsPrint("");
      dhsPrint("     Superelement file located by CNAM09:");
      dhsPrint(name);
      dhsPrint("");
    }
  }
}

namespace {

// The commands of cards CARDS(1..NCARD) up to the first card starting "Z"; a CMAS value 1 is
// turned into "   0." where REPLACE. Gives -2 (in STATUS) at a 101st RIGD.
RestartCommands restartCommands(Int NCARD, std::span<std::string> CARDS, bool replace, Int& status) {
  status = 0;
  RestartCommands run;
  Int idty = 0;
  const Int ncard = std::min<Int>(NCARD, Int(CARDS.size()));
  for (Int k = 0; k < ncard; ++k) {
    std::string& card = CARDS[std::size_t(k)];
    if (card.size() < 80) card.resize(80, ' ');
    if (card[0] == 'Z') break;
    const std::string_view name = std::string_view(card).substr(0, 4);
    Int4 st = 0;
    if (name == "CMAS") {
      run.cmas = static_cast<Int>(TXTREA(std::string_view(card).substr(30, 5), st));
      if (run.cmas == 1 && replace) card.replace(30, 5, "   0.");
    } else if (name == "ITOP") {
      run.itop = true;
    } else if (name == "RETR") {
      run.retr = true;
    } else if (name == "RTYP") {
      run.rtyp = true;
    } else if (name == "IDTY") {
      idty = TXTINT(std::string_view(card).substr(5, 5), st);
    } else if (name == "RIGD") {
      if (Int(run.rigd.size()) == kRigdTypes) {
        status = -2;
        return run;
      }
      run.rigd.push_back(idty);
    }
  }
  return run;
}

// The rebuild of NTOP85; CHANGED tells whether the pool was replaced by the new one.
void rebuildPool(std::string_view PREFIX, Int C, Int NLIST, std::span<const Int> LIST, bool& changed, Int& IERR) {
  IERR = 0;
  changed = false;
  if (C != 1) return;
  const int unit = static_cast<int>(namedInteger("PARCOM+IUPRINT"));
  auto failure = [&](Int status) {
    IERR = status;
    writeLine(unit, " *** ERROR FROM NTOP85 , IERR=" + intField(status, 12));
  };
  // Step 1: the old pool's task records and the first free running number.
  const Record head = record(1);
  const Int b = head[kHeadIpsel - 1], c = head[kHeadIphis - 1], d = head[kHeadNrec - 1];
  if (b < 1 || c < b || c - 1 > kPoolRecords || d < c || d >= kPoolRecords) return failure(-2);
  Int S = 1;
  for (Int r = b; r < c; ++r) S = std::max(S, 1 + shpool.word(r, 4) + 2 * shpool.word(r, 23) + 1);
  // Step 2: the pool of the present hierarchy, behind the old one.
  Int e = 0;
  SCED85(PREFIX, d + 1, S, NLIST, LIST, e);
  if (e != 0) return failure(-2);
  const Record image = record(d + 1);
  const Int nb = d + image[kHeadIpsel - 1], nc = d + image[kHeadIphis - 1], last = d + image[kHeadNrec - 1];
  if (image[kHeadIpsel - 1] < 3 || nc < nb || last < nc || last > kPoolRecords) return failure(-2);
  // Step 3: changed when the count of task records or a type differs, or a type's input
  // interface file is there (it was generated again).
  changed = nc - nb != c - b;
  std::unordered_set<Int> generated;
  for (Int k = 0; k < nc - nb; ++k) {
    const Int type = shpool.word(nb + k, 2);
    if (b + k < c && shpool.word(b + k, 2) != type) changed = true;
    if (shpool.word(nb + k, 1) != 0) continue;
    bool exists = false;
    INQFIL("", PREFIX, "T" + std::to_string(type), ".FEM", exists);
    if (exists) {
      changed = true;
      generated.insert(type);
    }
  }
  // Step 4: an unchanged pool stays; the new image behind it is not referenced.
  if (!changed) return;
  // Step 5: a type not generated again keeps what its reduced task of the old pool holds.
  for (Int r = nb; r < nc; ++r) {
    if (generated.count(shpool.word(r, 2)) != 0) continue;
    for (Int o = b; o < c; ++o) {
      if (shpool.word(o, 1) <= 0 || shpool.word(o, 2) != shpool.word(r, 2)) continue;
      for (const Int k : {1, 4, 7, 8, 9, 10, 11}) shpool.word(r, k) = shpool.word(o, k);
    }
  }
  // Step 6: the new image replaces the pool: its header records to records 1 and 2, its task
  // records and everything behind them to records 3 on; what lay behind is cleared.
  Int* const words = shpool.words.data();
  std::copy(words + d * kPoolWords, words + (d + 2) * kPoolWords, words);
  std::copy(words + (d + 2) * kPoolWords, words + last * kPoolWords, words + 2 * kPoolWords);
  std::fill(words + (last - d) * kPoolWords, words + last * kPoolWords, Int(0));
  // Step 7: the reduced tasks are reported again, so that their parents count them.
  const Record now = record(1);
  for (Int r = now[kHeadIpsel - 1]; r < now[kHeadIphis - 1]; ++r) {
    if (shpool.word(r, 1) != 2) continue;
    UPPD85(2, shpool.word(r, 2), e);
    if (e < 0) return failure(-3);
  }
}

// Steps 2 on of NFEM85 for the commands RUN; REBUILT when the pool was rebuilt by NTOP85 and
// is adapted again (its retracking state was set on the old pool).
void adaptPool(std::string_view PREFIX, const RestartCommands& run, Int NLIST, std::span<const Int> LIST,
               bool rebuilt, Int& IERR);

}  // namespace

bool poolRebuildAsked(Int NCARD, std::span<const std::string> CARDS) {
  std::vector<std::string> cards(CARDS.begin(), CARDS.begin() + std::clamp<Int>(NCARD, 0, Int(CARDS.size())));
  Int status = 0;
  const RestartCommands run = restartCommands(Int(cards.size()), cards, false, status);
  return run.itop && run.cmas == 1;
}

void NTOP85(std::string_view PREFIX, Int C, Int NLIST, std::span<const Int> LIST, Int& IERR) {
  bool changed = false;
  rebuildPool(PREFIX, C, NLIST, LIST, changed, IERR);
}

void NFEM85(std::string_view PREFIX, Int NCARD, std::span<std::string> CARDS, Int NLIST,
            std::span<const Int> LIST, Int& IERR) {
  IERR = 0;
  Int status = 0;
  const RestartCommands run = restartCommands(NCARD, CARDS, true, status);
  if (status != 0) {
    IERR = status;
    writeLine(static_cast<int>(namedInteger("PARCOM+IUPRINT")), " *** ERROR FROM NFEM85 , IERR=" + intField(status, 12));
    return;
  }
  adaptPool(PREFIX, run, NLIST, LIST, false, IERR);
}

namespace {

void adaptPool(std::string_view PREFIX, const RestartCommands& run, Int NLIST, std::span<const Int> LIST,
               bool rebuilt, Int& IERR) {
  IERR = 0;
  const int unit = static_cast<int>(namedInteger("PARCOM+IUPRINT"));
  const Int iprint = namedInteger("PARCOM+IPRINT");
  auto failure = [&](Int status) {
    IERR = status;
    writeLine(unit, " *** ERROR FROM NFEM85 , IERR=" + intField(status, 12));
  };
  // Steps 2 and 3: the retracking section.
  Record head = record(1);
  if (run.rtyp) {
    head[kHeadIpre - 1] = head[kHeadIprs - 1] - 1;
    store(1, head);
  }
  if (!rebuilt && head[kHeadIprs - 1] > head[kHeadIpre - 1] && run.retr) putNamedInteger("PARCOM+STATE", 3);
  const Int ipsel = head[kHeadIpsel - 1], iphis = head[kHeadIphis - 1];
  // The task records ipsel .. iphis - 1 that lie in the pool.
  const Int firstTask = ipsel;
  const Int ntask = ipsel >= 1 ? std::clamp<Int>(std::min<Int>(iphis, kPoolRecords + 1) - ipsel, 0, kPoolRecords) : 0;
  auto tasks = [&](auto&& each) {
    for (Int r = firstTask; r < firstTask + ntask; ++r) each(r);
  };
  // The task records are read and changed in the pool itself where records are full width and
  // the task section lies behind the header records (which the steps change through copies of
  // their own): one base, the records end to end in memory order. Else each is a copy that
  // `keep` writes back.
  Int* const inPlace = ntask > 0 && firstTask >= 3 ? poolRecordInPlace(firstTask) : nullptr;
  Record copy{};
  auto taskWords = [&](Int r) -> Int* {
    if (inPlace != nullptr) return inPlace + (r - firstTask) * kPoolWords;
    copy = record(r);
    return copy.data();
  };
  auto keep = [&](Int r, Int* w) {
    if (w == copy.data()) store(r, copy);
  };
  // Step 4: tasks of the killed run's processes wait again; RIGD types are reduced again.
  TasksTaken taken(ntask);
  if (inPlace != nullptr && run.rigd.empty()) {
    takeTasks(inPlace, ntask, 0, taken);
  } else {
    const bool lastAgain = !run.rigd.empty() && run.retr;
    for (Int i = 0; i < ntask; ++i) {
      const Int r = firstTask + i;
      Int* const w = taskWords(r);
      if (w[0] > 0 && !run.rigd.empty() && holds(run.rigd, w[1])) {
        w[0] = 0;
        if (w[9] != 0) w[24] = 2;
        Record h = record(1);
        h[kHeadIpre - 1] = h[kHeadIprs - 1] - 1;
        h[kHeadRestart - 1] = 0;
        store(1, h);
      }
      if (r == iphis - 1 && lastAgain) {
        w[0] = 0;
        w[4] = 0;
      }
      takeTasks(w, 1, i, taken);
      keep(r, w);
    }
  }
  TaskSeen* const seen = taken.seen.get();
  auto noteState = [&](Int r, const Int* w) { seen[std::size_t(r - firstTask)].state = w[0]; };
  // One table of the task records' types serves the closure and the recount.
  const Int* const taskTypes = taken.types.get();
  TypeKeyedValues<RunType> runType(std::span<const Int>(taskTypes, std::size_t(ntask)), taken.lowest, taken.highest);
  auto typeOf = [&](Int i) { return runType.find(taskTypes[i]); };
  const std::vector<Int>& listing = taken.listing;
  // Step 5: retracking tasks handed out to the killed run's processes wait again.
  head = record(1);
  releaseRetracking(head[kHeadIprs - 1], std::min(head[kHeadIpre - 1], kPoolRecords), firstTask, ntask, seen);
  // The run's types: LIST closed over the subelement lists (SUBL85), none when the closure
  // holds more than 2000 types. Where records are full width the closure is formed here, sweep
  // by sweep from the task records as read: a sweep expands the lists of the types the sweep
  // before it reached, which gives SUBL85's types (its order does not matter here). Types
  // without a task record are only counted.
  const bool readHere = steering.MAILBX1[0] == kPoolWords && ipsel >= 1 && iphis - 1 <= kPoolRecords;
  // Forms the closure in the table; true when SUBL85 walked the records for it (it prints what
  // it meets on its walk: a list that runs out of the pool).
  // Sweeps go back to 0 with the whole table: the closure is formed before the recount counts.
  bool sweptBefore = false;  // every sweep is 0 until a closure has been formed
  auto closeRunTypes = [&] {
    if (sweptBefore) runType.fill(RunType{});
    sweptBefore = true;
    auto bySubl85 = [&] {
      runType.fill(RunType{});
      for (Int t : closure(NLIST, LIST))
        if (RunType* in = runType.find(t)) in->sweep = 1;
      return true;
    };
    if (!readHere) return bySubl85();
    if (NLIST < 0 || NLIST > kClosureRoom || NLIST > Int(LIST.size())) return false;
    std::unordered_set<Int> others;
    Int count = 0;
    auto reach = [&](Int type, Int sweep) {
      RunType* in = runType.find(type);
      if (in != nullptr ? in->sweep != 0 : !others.insert(type).second) return Int(0);
      if (in != nullptr) in->sweep = sweep;
      ++count;
      return Int(1);
    };
    for (Int k = 0; k < NLIST; ++k) reach(LIST[std::size_t(k)], 1);
    for (Int sweep = 2, reached = 1; reached > 0; ++sweep) {
      reached = 0;
      for (auto i = listing.rbegin(); i != listing.rend(); ++i) {
        const TaskSeen& t = seen[std::size_t(*i)];
        if (typeOf(*i)->sweep != sweep - 1) continue;
        const Int* const list = listInPlace(t.listFirst, t.listed);
        if (list == nullptr) return bySubl85();
        for (Int k = 0; k < t.listed; ++k) reached += reach(list[k], sweep);
      }
    }
    if (count > kClosureRoom) runType.fill(RunType{});
    return false;
  };
  // Step 6: a changed hierarchy gets its new pool (NTOP85), which is then adapted from the
  // start as the pool of this run; the types generated again are reduced again.
  bool closed = false, walkedAgain = false;
  if (run.cmas > 0) {
    if (run.itop) {
      if (iprint > 0) {
        DUMP85("POOL", 1, "DUMP of POOL before NTOP85");
        DUMP85("POOL", 2, "DUMP of POOL before NTOP85");
      }
      bool changed = false;
      Int e = 0;
      rebuildPool(PREFIX, run.cmas, NLIST, LIST, changed, e);
      if (e != 0) return failure(-1);
      if (changed) {
        RestartCommands again = run;
        again.itop = false;
        return adaptPool(PREFIX, again, NLIST, LIST, true, IERR);
      }
    }
    head = record(1);
    head[kHeadIpre - 1] = head[kHeadIprs - 1] - 1;
    head[kHeadRestart - 1] = 0;
    store(1, head);
    walkedAgain = closeRunTypes();
    closed = true;
    tasks([&](Int r) {
      Int* w = taskWords(r);
      if (typeOf(r - firstTask)->sweep == 0) return;
      bool exists = false;
      INQFIL("", PREFIX, "T" + std::to_string(w[1]), ".FEM", exists);
      if (!exists) return;
      w[0] = 0;
      w[24] = run.cmas == 2 ? 2 : 0;
      noteState(r, w);
      keep(r, w);
    });
  }
  // A task reported reduced whose working file is found in no work directory has lost its data:
  // it is reduced again (only when some work directory is known, so that a search can tell).
  WorkingFileSearch dirs(namedWorkDirectories());
  if (!dirs.empty()) {
    tasks([&](Int r) {
      Int* w = taskWords(r);
      if (w[0] <= 0 || dirs.find(w[6]).first != 0) return;
      writeLine(unit, "     Superelement" + intField(w[1], 8) + " has lost its working file: reduced again");
      w[0] = 0;
      noteState(r, w);
      keep(r, w);
    });
  }
  // A retracking that stays pooled was pooled by the top's task after the top's solution, so
  // the top is reduced, though the killed run never reported it: its task is reported here,
  // or the processes of the restarted run would wait for a top that nobody reduces.
  head = record(1);
  if (head[kHeadIprs - 1] >= 1 && head[kHeadIprs - 1] <= head[kHeadIpre - 1] && iphis - 1 >= ipsel &&
      shpool.word(iphis - 1, 1) == 0) {
    shpool.word(iphis - 1, 1) = 2;
    if (ntask > 0 && firstTask + ntask - 1 == iphis - 1) seen[std::size_t(ntask - 1)].state = 2;
  }
  // Step 7: tasks outside the run are left out; open subelements are recounted.
  // A subelement counts as done once for every reduced task of its type in a record before
  // the task's own; the reduced tasks seen so far are counted by type as the walk goes on
  // (no state above 0 changes in this step). A subelement type without a task counts none.
  // The closure of step 6 holds still (nothing changes types or lists), unless SUBL85 formed it:
  // it walks again, as it prints what it meets on its walk.
  if (!closed || walkedAgain) closeRunTypes();
  for (Int i = 0; i < ntask; ++i) {
    const TaskSeen& t = seen[std::size_t(i)];
    RunType* const type = typeOf(i);
    if (t.state > 0) ++type->reduced;
    if (t.state != 0) continue;
    const Int r = firstTask + i;
    Int* w = taskWords(r);
    if (type->sweep == 0) {
      w[0] = -9;
      seen[std::size_t(i)].state = -9;
      keep(r, w);
      continue;
    }
    // The count is formed aside and stored last: the list is read as the pool holds it.
    const Int listed = t.listed, first = t.listFirst;
    Int open = listed;
    if (const Int* const words = listed > 0 ? listInPlace(first, listed) : nullptr) {
      for (Int k = 0; k < listed; ++k)
        if (const RunType* done = runType.find(words[k])) open -= done->reduced;
    } else {
      for (Int k = 0; k < listed; ++k)
        if (const RunType* done = runType.find(shpool.word(first + k / kPoolWords, k % kPoolWords + 1)))
          open -= done->reduced;
    }
    w[11] = open;
    keep(r, w);
  }
  // Step 8: the work directory of each task's data (with neither a schedule list nor a work
  // directory nothing changes).
  const bool scheduled = steering.schedule(1, 1) > 0;
  if (scheduled || !dirs.empty()) tasks([&](Int r) {
    Int* w = taskWords(r);
    if (w[0] > 0) {
      // A reduced task follows the schedule list; without an entry its data stay where they
      // were reduced, found by the search below.
      for (Int e = 1; e <= kScheduleEntries && steering.schedule(e, 1) > 0; ++e) {
        if (steering.schedule(e, 1) != w[1]) continue;
        w[9] = steering.schedule(e, 4);
        w[10] = steering.schedule(e, 3);
        keep(r, w);
        return;
      }
    }
    const auto [dir, node] = dirs.find(w[6]);
    if (dir == 0) return;
    if (dir != w[9])
      writeLine(unit, "     Superelement" + intField(w[1], 8) + " moved to " +
                          std::string(steering.WRKDIR[std::size_t(node - 1)][std::size_t(dir - 1)].trimmed()));
    w[9] = dir;
    w[10] = node;
    keep(r, w);
  });
  if (iprint > 0) {
    DUMP85("POOL", 1, "DUMP of POOL after NFEM85");
    DUMP85("POOL", 2, "DUMP of POOL after NFEM85");
  }
  // Step 10: the data of each retracking task.
  head = record(1);
  for (Int r = head[kHeadIprs - 1]; !dirs.empty() && r >= 1 && r <= head[kHeadIpre - 1] && r <= kPoolRecords; ++r) {
    Record w = record(r);
    const auto [dir, node] = dirs.find(w[4]);
    if (dir == 0) continue;
    if (dir != w[16])
      writeLine(unit, "     Superelement" + intField(w[12], 8) + " found on " +
                          std::string(steering.WRKDIR[std::size_t(node - 1)][std::size_t(dir - 1)].trimmed()));
    w[16] = dir;
    w[17] = node;
    store(r, w);
  }
}

}  // namespace

}  // namespace pelmox
