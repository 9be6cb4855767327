// Reduction task exchange of a split run: see the header.
#include "parallel/reduction_exchange.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <unordered_set>

#include "control/line_helpers.hpp"
#include "deps/blas_lapack.hpp"
#include "parallel/launch_identity.hpp"
#include "parallel/named_variables.hpp"
#include "parallel/process_presence.hpp"
#include "parallel/task_pool.hpp"
#include "parallel/task_schedulers.hpp"
#include "platform/process_control.hpp"
#include "platform/units.hpp"
#include "shell/dates_and_clocks.hpp"
#include "shell/file_opening.hpp"

namespace pelmox {
namespace {

constexpr Int kWorkArea = 7500;  // integers of PIWP85's work area

void put(Int unit, std::string_view text) { writeLine(static_cast<int>(unit), text); }

using Record = std::array<Int, kPoolWords>;

Record record(Int R) { return poolRecord(R); }
void store(Int R, Record& r) { storePoolRecord(R, r); }

// The exchange's state in this process: the administration file opened, the top's state.
struct ExchangeState {
  bool waitedForPool = false;
};
ExchangeState exchange;

// LINES on the parallel layer's unit and, when that is another, on the print file.
void writeBothOutputs(const std::vector<std::string>& lines) {
  const Int unit = namedInteger("PARCOM+IUPRINT");
  for (const auto& l : lines) {
    put(unit, l);
    if (unit != 6 && inquireUnit(6).open) put(6, l);
  }
}

// Whether this process works through the shared administration file.
bool sharedPoolRun(Int kind) { return kind == 1 || kind == 2 || kind == 4; }

// Opens the administration file on first use. A process started by a launcher waits (at most
// two minutes) until the process of rank 0 has written the pool: the file exists, holds its
// header and was written for this run.
Int openSharedPool() {
  const Int sunit = namedInteger("MAILBX1+SUNIT");
  if (inquireUnit(static_cast<int>(sunit)).open) return 0;
  const std::string path = administrationFilePath();
  const LaunchIdentity id = launchIdentity();
  if (id.launched && !exchange.waitedForPool) {
    exchange.waitedForPool = true;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!poolWrittenForRun(path, id) && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  Int e = 0;
  SAVS85("OPEN+OLD", e);
  return e;
}

// The whole content of file PATH into BYTES; false when it cannot be read.
bool readWholeFile(const std::string& path, std::string& bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bytes.clear();
  char buffer[1 << 16];
  ssize_t n = 0;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
    if (n > 0) bytes.append(buffer, std::size_t(n));
  ::close(fd);
  return n == 0;
}

// Writes BYTES as the whole content of file PATH (created when missing, cut to their length);
// false when it cannot be written.
bool writeWholeFile(const std::string& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, off_t(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += std::size_t(n);
  }
  const bool ok = done == bytes.size() && ::ftruncate(fd, off_t(bytes.size())) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

bool keepPoolBeforeImage() {
  std::string bytes;
  const std::string path = administrationFilePath(), image = poolBeforeImagePath();
  if (!readWholeFile(path, bytes)) return false;
  const std::string partial = image + "+";
  if (!writeWholeFile(partial, bytes)) return false;
  return std::rename(partial.c_str(), image.c_str()) == 0;
}

namespace {

// Runs BODY on the pool as the administration file holds it, under the file's exclusive lock;
// BODY rewrites the file when it changes the pool. A change that a killed process left
// unfinished is taken back first (its before-image); the file's before-image is kept while
// BODY runs and dropped once it has returned. Gives BODY's status, or the file's.
template <class Body>
Int exclusivePool(Body body) {
  Int e = openSharedPool();
  if (e != 0) return e;
  // The process is marked present before it takes any task, so that a process waiting for one
  // of its tasks can tell whether it still lives (a mark that cannot be taken leaves the others
  // waiting as before).
  Int slot = 0;
  PSLT85(namedInteger("PARCOM+INODE"), namedInteger("PARCOM+IPRCI"), "S", slot);
  if (slot >= 1 && slot <= kProcessSlots) markThisProcessPresent(slot);
  // A process of this run holds the run byte of the process file; when the first process of
  // another run holds it, the pool is that run's (this run's first process has ended and a new
  // run was started in the folder).
  if (joinRunOfPool() == EAGAIN) {
    const long holder = recordedHolder(kRunByte);
    writeBothOutputs({" *** ERROR: THE ADMINISTRATION FILE " + administrationFilePath() + " IS HELD BY " +
                          (holder > 0 ? "PROCESS" + intField(holder, 8) : std::string("A PROCESS")) +
                          " OF ANOTHER RUN.",
                      "     THIS PROCESS OF THE SPLIT RUN ENDS WITHOUT TOUCHING IT."});
    return kOtherRunsPool;
  }
  ExclusiveFileLock lock;
  if (const int err = lock.lock(administrationFilePath()); err != 0) {
    const Int unit = namedInteger("PARCOM+IUPRINT");
    put(unit, " *** ERROR RETURN FROM GETS00 *** ");
    put(unit, "     The administration file cannot be locked: " + administrationFilePath());
    put(unit, "     ERRNO =" + intField(err, 6));
    return -20;
  }
  // The unit keeps the file's length and a read buffer from its last use, which another
  // process may have changed since: it reads the file afresh under the lock.
  Int4 closed = 0;
  CLOSUN(static_cast<Int4>(namedInteger("MAILBX1+SUNIT")), closed);
  restoreInterruptedPoolChange();
  SAVS85("OPEN+OLD", e);
  if (e != 0) return e;
  reloadPool(e);
  if (e != 0) return e;
  // A before-image that cannot be kept leaves the change as it would be without one.
  const bool kept = keepPoolBeforeImage();
  const Int status = body();
  if (poolChangeTests.afterWrite) poolChangeTests.afterWrite();
  if (kept) std::remove(poolBeforeImagePath().c_str());
  return status;
}

}  // namespace

Int unlessStarterEnded(Int status) {
  if (status != 0 || !startingProcessGone()) return status;
  writeBothOutputs({" *** ERROR: THE PROCESS THAT STARTED THIS ONE HAS ENDED: THIS PROCESS OF THE SPLIT RUN ENDS.",
                    "     THE SPLIT RUN CAN BE RESTARTED WITH  REST    0        1."});
  return kStarterEnded;
}

Int poolTime(const std::array<Int, kPoolWords>& head) {
  Int4 now = 0;
  WallTimeDelta(now);
  return Int(now) - head[15];
}

namespace {

// The speed of each of the 32 slots, node by node: "NODEPM+SPEED" / 1e6 per processor.
std::array<Real, kProcessSlots> slotSpeeds() {
  std::array<Real, kProcessSlots> speeds{};
  std::size_t s = 0;
  for (Int n = 0; n < kMaxNodes && s < speeds.size(); ++n) {
    const Int ncpu = steering.NODEPM[std::size_t(n)][0];
    const float speed = static_cast<float>(steering.NODEPM[std::size_t(n)][1]) / 1.0e6f;
    for (Int k = 0; k < ncpu && s < speeds.size(); ++k) speeds[s++] = speed;
  }
  return speeds;
}

// Words 1..N of the process table, or writes them back.
void processTable(std::array<Int, kProcessSlots>& hist, Int first, Int n, bool write) {
  for (Int i = 1; i <= n && i <= kProcessSlots; ++i) {
    Int& w = shpool.word(first + (i - 1) / kPoolWords, (i - 1) % kPoolWords + 1);
    if (write) w = hist[std::size_t(i - 1)];
    else hist[std::size_t(i - 1)] = w;
  }
}

}  // namespace

ProcessSlots processSlots(const std::array<Int, kPoolWords>& head, const std::array<Int, 2>& ID) {
  ProcessSlots p;
  p.speeds = slotSpeeds();
  p.first = head[kHeadIphis - 1];
  p.count = std::clamp<Int>(namedInteger("PARCOM+NPROC"), 0,
                            std::min<Int>(kProcessSlots, (head[kHeadIpbck - 1] - p.first) * kPoolWords));
  processTable(p.hist, p.first, p.count, false);
  PSLT85(ID[0], ID[1], "S", p.slot);
  return p;
}

void ProcessSlots::write() { processTable(hist, first, count, true); }

void resetReductionExchange() {
  startedProcesses = StartedProcesses{};
  exchange = ExchangeState{};
  poolChangeTests = PoolChangeTests{};
  resetProcessPresence();
  releaseRunHold();
}

void PSLT85(Int INODE, Int IPRCI, std::string_view MODE, Int& ISLOT) {
  ISLOT = 0;
  if (MODE.substr(0, 1) != "S") return;
  Int slot = IPRCI;
  for (Int n = 1; n < INODE && n <= kMaxNodes; ++n) slot += steering.NODEPM[std::size_t(n - 1)][0];
  ISLOT = slot;
}

void FSPC85(const std::array<Int, 2>& ID, Int /*SIZE*/, Int& INODE, Int& IDIR, Int& IERR) {
  INODE = ID[0];
  IDIR = 1;
  IERR = 0;
}

void DDSLOC(Int IPSEL, Int NSEL, Int IFIRST, Int NENT, Int NW, Int& N, std::span<Int> LIST) {
  const Int capacity = std::min<Int>(N, static_cast<Int>(LIST.size()) / 3);
  N = 0;
  if (NENT <= 0 || NW <= 0) return;
  // The distinct types of the list, first occurrence kept.
  std::vector<Int> types;
  std::unordered_set<Int> seen;
  for (Int k = 0; k < NENT; ++k) {
    const Int t = shpool.word(IFIRST + k / NW, k % NW + 1);
    if (seen.insert(t).second) types.push_back(t);
  }
  for (Int r = IPSEL; r < IPSEL + NSEL; ++r) {
    if (!seen.count(shpool.word(r, 2))) continue;
    if (N >= capacity) {
      N = -capacity;
      return;
    }
    LIST[std::size_t(3 * N)] = shpool.word(r, 7);
    LIST[std::size_t(3 * N + 1)] = shpool.word(r, 10);
    LIST[std::size_t(3 * N + 2)] = shpool.word(r, 11);
    ++N;
  }
}

void PIWP85(const std::array<Int, 2>& ID, std::array<Int, kTaskWords>& TASK, Int& N,
            std::span<Int> LIST, Int& IERR) {
  IERR = 0;
  TASK = {-1, -1, -1, 0, -1, -1, -1, -1, -1};
  const Int unit = namedInteger("PARCOM+IUPRINT"), iprint = namedInteger("PARCOM+IPRINT"),
            sched = namedInteger("PARCOM+SCHED"), ipar2 = namedInteger("PARCOM+IPAR2"),
            top = namedInteger("PARCOM+DDSTOP");
  std::array<Int, kPoolWords> head = record(1);
  const Int time = poolTime(head);
  const Int ipsel = head[kHeadIpsel - 1], iphis = head[kHeadIphis - 1];
  if (head[kHeadIpre - 1] - head[kHeadIprs - 1] > 0) {
    TASK[0] = -2;
    if (head[kHeadRestart - 1] == kRetrackToPrepare) {
      // This process prepares the retracking anew; the others wait for it (PIPR72).
      head[kHeadRestart - 1] = kRetrackPreparing;
      store(1, head);
      // The others wait for the preparation while this process's preparation byte is held.
      if (sharedPoolRun(namedInteger("PARCOM+IPAR1"))) holdPreparation();
      TASK[6] = 1;
      const auto last = record(iphis - 1);
      TASK[4] = last[10];
      TASK[5] = last[9];
    }
    N = 0;
    return;
  }
  if (iprint > 0) DUMP85("POOL", 2, "PIWP85, Before acquiring new task");
  const Int nsel = iphis - ipsel;
  if (4 * nsel >= kWorkArea - 64) {
    put(unit, " *** ERROR RETURN FROM PIWP85 *** ");
    put(unit, "  *** ERROR: MAXIWO too small.  MAXIWO,NSEL,MAXPRC,NIW=" + intField(kWorkArea, 8) +
                  intField(nsel, 8) + intField(kProcessSlots, 8) + intField(4 * nsel + 33, 8));
    IERR = -2;
    return;
  }
  std::vector<Int> numbers, work, keys;
  Int list22 = 0, list23 = 0;
  for (Int r = ipsel; r < iphis; ++r) {
    const auto w = record(r);
    if (iprint > 2) {
      put(unit, "PIWP85, IRECIW : I =" + intField(r, 8) + " - obtaining list of unprocessed tasks");
      std::string a;
      for (Int v : w) a += intField(v, 8);
      put(unit, a);
    }
    if (w[0] == 0 && w[11] == 0) {
      numbers.push_back(w[1]);
      work.push_back(w[4]);
      keys.push_back(ipar2 == 2 ? w[19] : w[4]);
    } else if (w[0] != 0) {
      TASK[0] = -3;
      list22 = w[21];
      list23 = w[22];
    }
    if (w[1] == top) {
      TASK[4] = w[10];
      TASK[5] = w[9];
    }
  }
  ProcessSlots slots = processSlots(head, ID);
  const std::array<Real, kProcessSlots>& speeds = slots.speeds;
  std::array<Int, kProcessSlots>& hist = slots.hist;
  const Int slot = slots.slot, nproc = slots.count;
  Int chosen = -1;
  std::vector<Int> index(numbers.size());
  std::array<Int, kProcessSlots> copy{};
  SCHD85(chosen, slot, static_cast<Int>(numbers.size()), speeds, hist, numbers, work, keys, index,
         copy, ID);
  slots.write();
  if (chosen > 0) {
    for (Int r = ipsel; r < iphis; ++r) {
      auto w = record(r);
      if (w[1] != chosen) continue;
      w[0] = -1;
      list22 = w[21];
      list23 = w[22];
      Int node = 0, dir = 0;
      if (ipar2 <= 2) {
        w[6] = chosen;
        if (w[9] > 0 && w[10] > 0) {
          dir = w[9];
          node = w[10];
        } else if (sched == 2) {
          for (Int e = 1; e <= kScheduleEntries; ++e) {
            if (steering.schedule(e, 1) != chosen) continue;
            node = steering.schedule(e, 3);
            dir = steering.schedule(e, 4);
            break;
          }
        }
        if (node == 0 && dir == 0) {
          Int e = 0;
          FSPC85(ID, w[5], node, dir, e);
          if (e != 0) {
            put(unit, " *** ERROR RETURN FROM PIWP85 *** ");
            put(unit, "     There are no file systems");
            put(unit, "     with enough space to store");
            put(unit, "     the current Superelement");
            IERR = -1;
            return;
          }
        }
        w[9] = dir;
        w[10] = node;
      }
      TASK[3] = w[24];
      w[7] = ID[0];
      w[8] = ID[1];
      w[17] = time;
      store(r, w);
      if (w[10] != ID[0] && slot >= 1 && slot <= kProcessSlots) {
        const float held = static_cast<float>(hist[std::size_t(slot - 1)]) * 1.5f;
        hist[std::size_t(slot - 1)] = static_cast<Int>(std::lround(held));
        processTable(hist, iphis, nproc, true);
      }
      TASK[0] = chosen;
      TASK[1] = w[3];
      TASK[2] = w[2];
      TASK[4] = w[10];
      TASK[5] = w[9];
      TASK[7] = w[4];
      const Real speed = slot >= 1 && slot <= kProcessSlots ? speeds[std::size_t(slot - 1)] : 0.0;
      TASK[8] = static_cast<Int>(std::llround(speed * 1000.0));
      break;
    }
  }
  DDSLOC(ipsel, nsel, list22, list23, kPoolWords, N, LIST);
  if (N < 0) {
    put(unit, " *** ERROR RETURN FROM PIWP85 *** ");
    put(unit, "  *** ERROR detected by DDSLOC, NDDSMAX= " + intField(N, 8));
    IERR = N;
    return;
  }
  if (iprint > 0) DUMP85("POOL", 2, "PIWP85, After acquiring a new task");
}

void UPPD85(Int ISTATE, Int ITASK, Int& IERR) {
  IERR = 0;
  const Int unit = namedInteger("PARCOM+IUPRINT"), iprint = namedInteger("PARCOM+IPRINT");
  if (namedInteger("PARCOM+IPAR1") == 0) return;
  const std::array<Int, kPoolWords> head = record(1);
  const Int time = poolTime(head);
  const Int ipsel = head[kHeadIpsel - 1], iphis = head[kHeadIphis - 1],
            ipbck = head[kHeadIpbck - 1], nlev = head[kHeadNlev - 1];
  auto failure = [&](Int status, std::string_view second) {
    put(unit, " *** ERROR RETURN FROM UPPS85 *** ");
    put(unit, second);
    IERR = status;
  };
  Int at = 0;
  for (Int r = ipsel; r < iphis && at == 0; ++r)
    if (shpool.word(r, 2) == ITASK) at = r;
  if (at == 0) return failure(-10, "     Error from label 7010");
  auto w = record(at);
  w[0] = ISTATE;
  if (std::abs(ISTATE) == 1) w[18] = time;
  if (std::abs(ISTATE) == 2) w[20] = time;
  store(at, w);
  Int slot = 0;
  PSLT85(w[7], w[8], "S", slot);
  if (w[12] == 0) IERR = 1;
  if (ISTATE > 0 && w[2] < nlev) {
    std::vector<Int> parents;
    if (w[12] > 0) {
      parents.push_back(w[12]);
    } else if (w[12] < 0) {
      const Int first = -w[12], count = shpool.word(first, 1);
      for (Int k = 1; k < count; ++k)
        parents.push_back(shpool.word(first + k / kPoolWords, k % kPoolWords + 1));
    }
    for (const Int parent : parents) {
      for (Int r = ipsel; r < iphis; ++r) {
        if (shpool.word(r, 2) != parent) continue;
        Int& open = shpool.word(r, 12);
        if (open <= 0) put(unit, " Negative dependency encountered");
        open = std::max<Int>(0, open - 1);
      }
    }
  }
  if (ipbck - iphis > 4) return failure(-11, " More than 104 processes *");
  const Int slots = std::clamp<Int>((ipbck - iphis) * kPoolWords, 0, kProcessSlots);
  std::array<Int, kProcessSlots> hist{};
  processTable(hist, iphis, slots, false);
  if (slot >= 1 && slot <= kProcessSlots) {
    const Int held = hist[std::size_t(slot - 1)];
    for (Int k = 1; k <= kProcessSlots; ++k)
      if (k != slot) hist[std::size_t(k - 1)] = std::max<Int>(0, hist[std::size_t(k - 1)] - held);
    hist[std::size_t(slot - 1)] = 0;
  }
  processTable(hist, iphis, slots, true);
  Int e = 0;
  SAVS85("DUMP", e);
  if (e != 0) {
    const Int keep = IERR;
    failure(-12, "     Error from label 7012");
    if (keep == 1) IERR = -12;
    return;
  }
  if (iprint > 0) DUMP85("POOL", 0, "UPPD85, After updating completed task");
}

void GETS00(const std::array<Int, 2>& ID, std::array<Int, kTaskWords>& TASK, Int& N,
            std::span<Int> LIST, Int& IERR) {
  IERR = 0;
  const Int kind = namedInteger("PARCOM+IPAR1");
  if (kind == 5) return;
  if (!sharedPoolRun(kind)) return PIWP85(ID, TASK, N, LIST, IERR);
  IERR = exclusivePool([&] {
    Int e = 0;
    PIWP85(ID, TASK, N, LIST, e);
    if (e != 0) return e;
    Int f = 0;
    SAVS85("DUMP", f);
    return f;
  });
  // A process told that the retracking has begun goes on to the retracking exchange, which
  // tells first what a process that ended left unreported.
  if (TASK[0] != -2) IERR = unlessStarterEnded(IERR);
  // Nothing is ready yet while every task waits: the asking process pauses before it asks again.
  if (IERR == 0 && TASK[0] == -1) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

void keepPrintsOfReportedTask() {
  if (!sharedPoolRun(namedInteger("PARCOM+IPAR1"))) return;
  flushUnit(6);
  flushUnit(7);
}

void PUTS00(Int ISTATE, Int ITASK, Int& IERR) {
  IERR = 0;
  const Int kind = namedInteger("PARCOM+IPAR1");
  if (kind == 5 || kind == 0) return;
  if (!sharedPoolRun(kind)) return UPPD85(ISTATE, ITASK, IERR);
  keepPrintsOfReportedTask();
  IERR = exclusivePool([&] {
    Int e = 0;
    UPPD85(ISTATE, ITASK, e);
    return e;
  });
}

std::string poolBeforeImagePath() { return administrationFilePath() + ".OLD"; }

bool restoreInterruptedPoolChange() {
  const std::string image = poolBeforeImagePath();
  std::string bytes;
  if (!readWholeFile(image, bytes)) return false;
  const int sunit = static_cast<int>(namedInteger("MAILBX1+SUNIT"));
  Int4 closed = 0;
  if (inquireUnit(sunit).open) CLOSUN(static_cast<Int4>(sunit), closed);
  if (!writeWholeFile(administrationFilePath(), bytes)) return false;
  std::remove(image.c_str());
  return true;
}

Int sharedPoolChange(const std::function<Int()>& body) {
  if (!sharedPoolRun(namedInteger("PARCOM+IPAR1"))) return body();
  return exclusivePool([&] {
    const Int e = body();
    if (e != 0) return e;
    Int f = 0;
    SAVS85("DUMP", f);
    return f;
  });
}

bool topTaskReduced() {
  const std::array<Int, kPoolWords> head = record(1);
  const Int top = namedInteger("PARCOM+DDSTOP");
  for (Int r = head[kHeadIpsel - 1]; r >= 1 && r < head[kHeadIphis - 1]; ++r)
    if (shpool.word(r, 2) == top) return shpool.word(r, 1) > 0;
  return false;
}

Int taskElementNumbers(Int TYPE) {
  const std::array<Int, kPoolWords> head = record(1);
  const Int last = std::min<Int>(head[kHeadIphis - 1] - 1, kPoolRecords);
  for (Int r = head[kHeadIpsel - 1]; r >= 1 && r < last; ++r)
    if (shpool.word(r, 2) == TYPE) return shpool.word(r + 1, 4) - shpool.word(r, 4);
  return -1;
}

int blasThreadShare(Int processes) {
  for (const char* name : {"OPENBLAS_NUM_THREADS", "GOTO_NUM_THREADS", "OMP_NUM_THREADS"})
    if (const char* v = std::getenv(name); v != nullptr && *v != '\0') return 0;
  const long cores = ::sysconf(_SC_NPROCESSORS_ONLN);
  if (processes < 2 || cores < 1) return 0;
  return static_cast<int>(std::max<long>(1, cores / static_cast<long>(processes)));
}

bool retrackingToComeFromLiveProcesses() {
  const std::array<Int, kPoolWords> head = record(1);
  const Int top = namedInteger("PARCOM+DDSTOP");
  bool topFound = false;
  for (Int r = head[kHeadIpsel - 1]; r >= 1 && r < head[kHeadIphis - 1] && r <= kPoolRecords; ++r) {
    const Int state = shpool.word(r, 1);
    if (shpool.word(r, 2) == top) {
      if (state > 0) return false;
      topFound = true;
    }
    if (state != -1) continue;
    Int slot = 0;
    PSLT85(shpool.word(r, 8), shpool.word(r, 9), "S", slot);
    if (slot < 1 || slot > kProcessSlots || !slotPresent(slot)) return false;
  }
  return topFound;
}

void STRT00(Int /*MODE*/, Int& IERR) {
  const Int kind = namedInteger("PARCOM+IPAR1");
  if (kind >= 2) {
    IERR = 0;
    return;
  }
  if (kind != 1) return;
  IERR = 0;
  if (launchIdentity().launched) return;  // the launcher started the other processes
  const Int node = namedInteger("PARCOM+INODE");
  const Int n = node >= 1 && node <= kMaxNodes
                    ? std::min<Int>(steering.NODEPM[std::size_t(node - 1)][0], kProcessSlots)
                    : 1;
  // The processes of one computer share its cores: each takes its part of them for its BLAS
  // threads (idle BLAS threads of several processes would otherwise spin against each other),
  // unless the user fixed the thread count in the environment.
  const int share = blasThreadShare(n);
  // Each started process watches this one by its process id and ends when it ends.
  std::vector<std::pair<std::string, std::string>> settings = {
      {"PELMOX_PROCESS", ""}, {"PELMOX_STARTER", std::to_string(::getpid())}};
  if (share > 0) {
    settings.emplace_back("OPENBLAS_NUM_THREADS", std::to_string(share));
    openblas_set_num_threads(share);
  }
  for (Int k = 2; k <= n; ++k) {
    settings[0].second = std::to_string(k);
    const long pid = startProgramCopy({}, settings);
    if (pid <= 0) {
      const std::string line = " *** ERROR: PROCESS" + intField(k, 3) +
                               " OF THE SPLIT RUN COULD NOT BE STARTED, ERRNO =" + intField(-pid, 5);
      writeLine(6, line);
      writeLine(7, line);
      IERR = -1;
      return;
    }
    startedProcesses.pids.push_back(pid);
    startedProcesses.ends.emplace_back();
  }
}

bool startedProcessesWorking() {
  bool running = false;
  for (std::size_t i = 0; i < startedProcesses.pids.size(); ++i) {
    auto& seen = startedProcesses.ends[i];
    ProcessEnd end;
    if (!seen && processEnded(startedProcesses.pids[i], end)) seen = end;
    if (!seen) running = true;
    else if (!seen->exited || seen->status != 0) return false;
  }
  return running;
}

void WAIT00(Int& IERR) {
  const Int kind = namedInteger("PARCOM+IPAR1");
  if (kind == 2 || kind == 5) {
    IERR = 0;
    return;
  }
  for (std::size_t i = 0; i < startedProcesses.pids.size(); ++i) {
    const long pid = startedProcesses.pids[i];
    const ProcessEnd end = i < startedProcesses.ends.size() && startedProcesses.ends[i]
                               ? *startedProcesses.ends[i]
                               : waitForProcess(pid);
    if (end.exited && end.status == 0) continue;
    std::string how;
    if (end.error != 0) how = "WAS LOST (ERRNO" + intField(end.error, 5) + ")";
    else if (end.exited) how = "ENDED WITH EXIT STATUS" + intField(end.status, 4);
    else how = "WAS ENDED BY SIGNAL" + intField(end.status, 4);
    const std::string line = " *** ERROR: PROCESS" + intField(Int(i) + 2, 3) +
                             " OF THE SPLIT RUN (PID" + intField(pid, 8) + ") " + how;
    writeLine(6, line);
    writeLine(7, line);
    IERR = -1;
  }
  startedProcesses.pids.clear();
  startedProcesses.ends.clear();
}

void ENDS00(Int& IERR) { WAIT00(IERR); }

}  // namespace pelmox
