// Restart of a split run's task pool: see the header.
#include "parallel/pool_restart.hpp"

#include <algorithm>
#include <array>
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
// the records they need. Types and subelement lists are changed by no step.
struct TaskSeen {
  Int state;
  RunType* type;
};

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

void NFEM85(std::string_view PREFIX, Int NCARD, std::span<std::string> CARDS, Int NLIST,
            std::span<const Int> LIST, Int& IERR) {
  IERR = 0;
  const int unit = static_cast<int>(namedInteger("PARCOM+IUPRINT"));
  const Int iprint = namedInteger("PARCOM+IPRINT");
  auto failure = [&](Int status) {
    IERR = status;
    writeLine(unit, " *** ERROR FROM NFEM85 , IERR=" + intField(status, 12));
  };
  // Step 1: the commands of the run.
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
      if (run.cmas == 1) card.replace(30, 5, "   0.");
    } else if (name == "ITOP") {
      run.itop = true;
    } else if (name == "RETR") {
      run.retr = true;
    } else if (name == "RTYP") {
      run.rtyp = true;
    } else if (name == "IDTY") {
      idty = TXTINT(std::string_view(card).substr(5, 5), st);
    } else if (name == "RIGD") {
      if (Int(run.rigd.size()) == kRigdTypes) return failure(-2);
      run.rigd.push_back(idty);
    }
  }
  // Steps 2 and 3: the retracking section.
  Record head = record(1);
  if (run.rtyp) {
    head[kHeadIpre - 1] = head[kHeadIprs - 1] - 1;
    store(1, head);
  }
  if (head[kHeadIprs - 1] > head[kHeadIpre - 1] && run.retr) putNamedInteger("PARCOM+STATE", 3);
  const Int ipsel = head[kHeadIpsel - 1], iphis = head[kHeadIphis - 1];
  // The task records ipsel .. iphis - 1 that lie in the pool.
  const Int firstTask = ipsel;
  const Int ntask = ipsel >= 1 ? std::clamp<Int>(std::min<Int>(iphis, kPoolRecords + 1) - ipsel, 0, kPoolRecords) : 0;
  auto tasks = [&](auto&& each) {
    for (Int r = firstTask; r < firstTask + ntask; ++r) each(r);
  };
  // A task record is read and changed in the pool itself where records are full width (the
  // header records excepted, which the steps change through copies of their own); else it is
  // a copy that `keep` writes back.
  Record copy{};
  auto taskWords = [&](Int r) -> Int* {
    if (r >= 3) {
      if (Int* in = poolRecordInPlace(r)) return in;
    }
    copy = record(r);
    return copy.data();
  };
  auto keep = [&](Int r, Int* w) {
    if (w == copy.data()) store(r, copy);
  };
  // Step 4: tasks of the killed run's processes wait again; RIGD types are reduced again.
  std::vector<TaskSeen> seen(static_cast<std::size_t>(ntask));
  std::vector<Int> taskTypes(static_cast<std::size_t>(ntask));
  tasks([&](Int r) {
    Int* w = taskWords(r);
    if (w[0] < 0) w[0] = 0;
    if (w[0] > 0 && !run.rigd.empty() && holds(run.rigd, w[1])) {
      w[0] = 0;
      if (w[9] != 0) w[24] = 2;
      Record h = record(1);
      h[kHeadIpre - 1] = h[kHeadIprs - 1] - 1;
      h[kHeadRestart - 1] = 0;
      store(1, h);
    }
    if (r == iphis - 1 && !run.rigd.empty() && run.retr) {
      w[0] = 0;
      w[4] = 0;
    }
    seen[std::size_t(r - firstTask)].state = w[0];
    taskTypes[std::size_t(r - firstTask)] = w[1];
    keep(r, w);
  });
  auto noteState = [&](Int r, const Int* w) { seen[std::size_t(r - firstTask)].state = w[0]; };
  // One table of the task records' types serves the closure and the recount.
  TypeKeyedValues<RunType> runType(taskTypes);
  for (Int i = 0; i < ntask; ++i) seen[std::size_t(i)].type = runType.find(taskTypes[std::size_t(i)]);
  // Step 5: retracking tasks handed out to the killed run's processes wait again.
  head = record(1);
  for (Int r = head[kHeadIprs - 1]; r >= 1 && r <= head[kHeadIpre - 1] && r <= kPoolRecords; ++r) {
    Int& state = shpool.words[std::size_t((r - 1) * kPoolWords)];
    if (state >= 0) continue;
    state = 0;
    if (r >= firstTask && r < firstTask + ntask) seen[std::size_t(r - firstTask)].state = 0;  // a damaged pool
  }
  // The run's types: LIST closed over the subelement lists (SUBL85), none when the closure
  // holds more than 2000 types. Where records are full width the closure is formed here, sweep
  // by sweep from the task records as read: a sweep expands the lists of the types the sweep
  // before it reached, which gives SUBL85's types (its order does not matter here). Types
  // without a task record are only counted.
  const bool readHere = steering.MAILBX1[0] == kPoolWords && ipsel >= 1 && iphis - 1 <= kPoolRecords;
  // Forms the closure in the table; true when SUBL85 walked the records for it (it prints what
  // it meets on its walk: a list that runs out of the pool).
  auto closeRunTypes = [&] {
    for (Int i = 0; i < ntask; ++i) seen[std::size_t(i)].type->sweep = 0;
    auto bySubl85 = [&] {
      for (Int i = 0; i < ntask; ++i) seen[std::size_t(i)].type->sweep = 0;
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
      for (Int i = ntask - 1; i >= 0; --i) {
        if (seen[std::size_t(i)].type->sweep != sweep - 1) continue;
        const Int* w = poolRecordInPlace(firstTask + i);
        for (Int k = 0, first = w[21]; k < w[22]; ++k) {
          const Int* list = poolRecordInPlace(first + k / kPoolWords);
          if (list == nullptr) return bySubl85();
          reached += reach(list[k % kPoolWords], sweep);
        }
      }
    }
    if (count > kClosureRoom)
      for (Int i = 0; i < ntask; ++i) seen[std::size_t(i)].type->sweep = 0;
    return false;
  };
  // Step 6: the rebuild of the pool for a changed hierarchy is not available.
  bool closed = false, walkedAgain = false;
  if (run.cmas > 0) {
    if (run.itop && run.cmas == 1) {
      writeLine(unit, " *** ERROR FROM NTOP85 , IERR=" + intField(-2, 12));
      writeLine(unit, "     The pool of a changed hierarchy (ITOP with CMAS 1) cannot be rebuilt.");
      return failure(-1);
    }
    head = record(1);
    head[kHeadIpre - 1] = head[kHeadIprs - 1] - 1;
    head[kHeadRestart - 1] = 0;
    store(1, head);
    walkedAgain = closeRunTypes();
    closed = true;
    tasks([&](Int r) {
      Int* w = taskWords(r);
      if (seen[std::size_t(r - firstTask)].type->sweep == 0) return;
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
    if (ntask > 0 && firstTask + ntask - 1 == iphis - 1) seen.back().state = 2;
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
    if (t.state > 0) ++t.type->reduced;
    if (t.state != 0) continue;
    const Int r = firstTask + i;
    Int* w = taskWords(r);
    if (t.type->sweep == 0) {
      w[0] = -9;
      seen[std::size_t(i)].state = -9;
      keep(r, w);
      continue;
    }
    // The count is formed aside and stored last: the list is read as the pool holds it.
    const Int listed = w[22], first = w[21];
    Int open = listed;
    const Int* words = nullptr;
    for (Int k = 0; k < listed; ++k) {
      if (k % kPoolWords == 0) words = poolRecordInPlace(first + k / kPoolWords);
      const Int sub = words != nullptr ? words[k % kPoolWords] : shpool.word(first + k / kPoolWords, k % kPoolWords + 1);
      if (const RunType* done = runType.find(sub)) open -= done->reduced;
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

}  // namespace pelmox
