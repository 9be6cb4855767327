// Low-level file layer of the data handling system: the CD page pool, the CIO functions over
// word files, the opening of sequential and direct units with byte-order detection of ".ZUN"
// files, sector transfers, record transfers, counting of the words moved, renaming before a
// NEW open, swap states, transfer statistics and the transfer trace.
#include "datahandling/low_level_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <limits>
#include <map>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "datahandling/buffer_pool.hpp"
#include "datahandling/free_area_index.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "platform/failed_writes.hpp"
#include "platform/io_status.hpp"
#include "platform/large_memory.hpp"
#include "platform/scratch_files.hpp"
#include "platform/units.hpp"
#include "platform/word_file.hpp"
#include "shell/direct_access_files.hpp"
#include "shell/file_opening.hpp"
#include "shell/print_module.hpp"
#include "shell/system_information.hpp"
#include "shell/text_utilities.hpp"

namespace pelmox {

// ---------------------------------------------------------------------------------------
// Line helpers
// ---------------------------------------------------------------------------------------

std::string dhsInt(Int value, int width) {
  char buf[32];
  int n = std::snprintf(buf, sizeof buf, "%*lld", width, static_cast<long long>(value));
  if (n > width) return std::string(static_cast<std::size_t>(width), '*');
  return std::string(buf, static_cast<std::size_t>(n));
}

void dhsPrint(std::string_view line) {
  const Int iw = safe.IW();
  if (iw < 1 || iw > kMaxUnit) return;
  writeLine(static_cast<int>(iw), line);
}

void dhsBlankLines(int n) {
  for (int i = 0; i < n; ++i) dhsPrint("");
}

// ---------------------------------------------------------------------------------------
// CD page pool
// ---------------------------------------------------------------------------------------

void resetCDPagePool() {
  dropFreeAreaIndexes();
  cdPagePool.words.assign({0, kBlockSpacing});
  cdPagePool.words.shrink_to_fit();
  cdPagePool.extended.reset();
  cdPagePool.mainLength = 1;
  cdPagePool.extendedWords = 0;
  cdPagePool.extendedTouched = 0;
  cdPagePool.extendedAsked = false;
}

namespace {

// After a layout of a new main area: its words from this one on are zero, never written (the
// words below were copied from the old area).
Int mainZeroFrom = 0;

// Lays the pool out as MAIN pool words and EXTENDED words behind them, keeping what both
// areas hold; false without memory (the pool is then left as it was). The extended area comes
// from calloc, so that its pages stay untouched until they are written.
bool layPool(Int main, Int extended) {
  static_assert(sizeof(Int) == sizeof(Real) && alignof(Int) == alignof(Real));
  CDPagePool& p = cdPagePool;
  if (main == p.mainLength && extended == p.extendedWords) return true;
  if (main < 1 || extended < 0) return false;
  ZeroedWords<Int> w;
  std::unique_ptr<Int, CDPagePool::FreeWords> e;
  try {
    if (main != p.mainLength) {
      w.resize(static_cast<std::size_t>(main + 3));
      const Int keep = std::min(main, p.mainLength);
      std::copy(p.words.begin() + 1, p.words.begin() + 1 + keep, w.begin() + 1);
      mainZeroFrom = keep + 1;
    }
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  Int touched = p.extendedTouched;
  if (extended != p.extendedWords && extended > 0) {
    // The area is large: it comes from the operating system zero, offered for huge pages, so
    // that the frames set up as the run reaches them fault in 2 MiB at a time.
    e.reset(reinterpret_cast<Int*>(allocateZeroedReals(static_cast<std::size_t>(extended))));
    if (!e) return false;
    touched = std::min(touched, extended);
    if (p.extended && touched > 0) std::copy_n(p.extended.get(), touched, e.get());
  }
  if (main != p.mainLength) p.words.swap(w);
  if (extended != p.extendedWords) {
    p.extended = std::move(e);
    p.extendedTouched = extended > 0 ? touched : 0;
  }
  p.mainLength = main;
  p.extendedWords = extended;
  if (p.word(1) == 0) p.word(1) = kBlockSpacing;
  return true;
}

}  // namespace

bool ensureCDPagePool() {
  const Int lengt = storageControl.LENGT();
  if (lengt < 2) return false;
  if (lengt <= cdPagePool.mainLength) return true;
  return layPool(lengt, cdPagePool.extendedWords);
}

bool clearCDPagePool() {
  mainZeroFrom = std::numeric_limits<Int>::max();
  if (!ensureCDPagePool()) return false;
  dropFreeAreaIndexes();
  // A main area laid out just now is zero above the words copied into it: only those are
  // cleared, and its other pages stay untouched until frames reach them.
  const Int last = std::min(storageControl.LENGT(), mainZeroFrom - 1);
  if (last >= 2) std::fill_n(cdPagePool.at(2), last - 1, Int(0));
  return true;
}

void CDPagePool::FreeWords::operator()(Int* p) const noexcept { releaseReals(reinterpret_cast<Real*>(p)); }

bool extendCDPagePool(Int n) {
  if (n < 0) return false;
  return layPool(cdPagePool.mainLength, n);
}

// ---------------------------------------------------------------------------------------
// CIO functions
// ---------------------------------------------------------------------------------------

namespace {

struct CioFile {
  WordFile file;
  bool open = false;
  bool swap = false;
  bool readOnly = false;       // writes are refused (READ, or a swapped file opened OLD)
  bool deleteOnClose = false;  // a SCRATCH file
  int scratchSlot = -1;        // its slot in the table a terminating signal empties
  std::string path;
  Int lengthWords = 0;  // the file's length, kept up to date by the writes of this handle
  // Written (or made) through this handle since its last commit: a commit of a file with
  // nothing new is on disk already and costs no synchronisation.
  bool uncommitted = true;
  // The length that the file's labels record is one this run stands for (labels written by it,
  // or checked by its restart): lengthenUnitFile may make the file as long.
  bool recordedLengthOwn = false;
};

// Handles are never reused within a run, so a stale handle cannot reach another file.
std::vector<CioFile> cioFiles;

CioFile* cioFile(Int handle) {
  if (handle < 0 || handle >= static_cast<Int>(cioFiles.size())) return nullptr;
  CioFile& f = cioFiles[static_cast<std::size_t>(handle)];
  return f.open ? &f : nullptr;
}

// The open file of HANDLE for a CIO function that answers through ERRNUM and RESULT: both are
// cleared first; for a handle of no open file ERRNUM becomes EBADF, RESULT -1 and the answer
// null.
CioFile* cioTarget(Int handle, Int& errnum, Int& result) {
  errnum = 0;
  result = 0;
  CioFile* f = cioFile(handle);
  if (f == nullptr) {
    errnum = EBADF;
    result = -1;
  }
  return f;
}

std::string trimmedName(std::string_view name) {
  std::size_t n = name.size();
  while (n > 0 && (name[n - 1] == ' ' || name[n - 1] == '\0')) --n;
  return std::string(name.substr(0, n));
}

bool pathExists(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0;
}

// Reverses the bytes of every 4-byte group of the first BYTES bytes of DATA.
void reverseGroups(void* data, Int bytes) {
  auto* p = static_cast<unsigned char*>(data);
  const Int groups = bytes / 4;
  for (Int g = 0; g < groups; ++g, p += 4) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    v = __builtin_bswap32(v);
    std::memcpy(p, &v, 4);
  }
}

// ---- Write-behind ---------------------------------------------------------------------------
// One writer thread takes queued writes in order; a job without words releases memory once the
// jobs before it are made. Pending counts and failures are kept by handle. A transfer of a
// handle waits only for the queued writes whose words meet its own (a read then sees the newest
// words, a write lands after the earlier writes of the same words), so that the element loop's
// reads of records do not wait for the data runs written behind them to the same file; commit
// and close wait for all of the handle's writes. A failure known when a transfer of the handle
// settles is reported by it, whatever its words; one not yet known waits for the next. The
// writer reads a handle's WordFile only: files are not closed (close waits) nor the handle
// table grown (open waits for every job) while a job of theirs is queued. Words that stay in memory pass the page
// cache where the file system allows it (through a page-aligned bounce area of the writer's
// when they do not lie page for page with the file): copying hundreds of megabytes of a factor
// into fresh cache pages costs more processor time than the transfer itself.

struct WriteJob {
  Int handle = -1, offset = 0, nwords = 0;
  const void* buffer = nullptr;
  Real* release = nullptr;
  bool passCache = false;  // whole pages past the page cache
};

struct WriteBehind {
  std::mutex lock;
  std::condition_variable work, done;
  std::deque<WriteJob> jobs;
  std::map<Int, Int> pending;  // handle -> queued or running writes
  std::map<Int, int> failed;   // handle -> error number of a failed write, until taken
  std::size_t running = 0;     // jobs taken by the writer and not yet finished (0 or 1)
  WriteJob making;             // the job the writer is making while RUNNING is 1
  std::thread writer;
  bool stop = false;
  bool idle = false;           // the writer waits for work
  // The writer's bounce area (kBounceBytes, page-aligned; null until the first write needs it).
  static constexpr std::size_t kBounceBytes = std::size_t{2} << 20;
  void* bounce = nullptr;
  // The scope's words (main thread only).
  const char* begin = nullptr;
  const char* end = nullptr;
  bool passCache = false;
  ~WriteBehind() {
    {
      std::lock_guard<std::mutex> g(lock);
      stop = true;
    }
    work.notify_all();
    if (writer.joinable()) writer.join();
    std::free(bounce);
  }
  void run() {
    std::unique_lock<std::mutex> g(lock);
    for (;;) {
      idle = true;
      work.wait(g, [&] { return stop || !jobs.empty(); });
      idle = false;
      if (jobs.empty()) return;
      const WriteJob job = jobs.front();
      jobs.pop_front();
      making = job;
      ++running;
      g.unlock();
      int e = 0;
      if (job.nwords > 0 && writeBehindJobStarts) writeBehindJobStarts(job.handle, job.offset, job.nwords);
      if (job.nwords > 0) {
        WordFile& file = cioFiles[static_cast<std::size_t>(job.handle)].file;
        if (job.passCache && !bounce) bounce = std::aligned_alloc(4096, kBounceBytes);
        e = job.passCache ? file.writePassingCache(job.offset + 1, job.nwords, job.buffer, bounce,
                                                   bounce ? kBounceBytes : 0)
                          : file.write(job.offset + 1, job.nwords, job.buffer);
      }
      if (job.release) releaseReals(job.release);
      if (e != 0) recordFailedWrite(cioFiles[static_cast<std::size_t>(job.handle)].path, e);
      g.lock();
      --running;
      if (job.nwords > 0) {
        if (e != 0 && failed.find(job.handle) == failed.end()) failed[job.handle] = e;
        if (--pending[job.handle] == 0) pending.erase(job.handle);
      }
      done.notify_all();
    }
  }
  // Queues JOB; false (nothing queued) when the writer cannot be started. A writer that waits
  // for work is woken at once outside a scope, else when the scope closes (its release handed
  // to its last write) or a transfer waits for it: one hand-over a scope, where the writer
  // shares the caller's core; a writer at work takes the job after the one it makes.
  bool queue(const WriteJob& job) {
    std::lock_guard<std::mutex> g(lock);
    try {
      if (!writer.joinable()) writer = std::thread([this] { run(); });
      jobs.push_back(job);
      if (job.nwords > 0) ++pending[job.handle];
    } catch (...) {
      return false;
    }
    if (idle && begin == nullptr) work.notify_one();
    return true;
  }
  // Wakes the writer where it waits for work while jobs are queued (caller holds the lock).
  void wake() {
    if (idle && !jobs.empty()) work.notify_one();
  }
  // Hands MEMORY to the last queued job, still waiting and releasing nothing, which the writer
  // then releases after that job's write (after every job queued before it, too) instead of in
  // a job of its own that wakes it once more; false where no such job waits.
  bool releaseWithLast(Real* memory) {
    std::lock_guard<std::mutex> g(lock);
    if (jobs.empty() || jobs.back().release != nullptr) return false;
    jobs.back().release = memory;
    return true;
  }
  // Whether a write of HANDLE that is queued or being made touches words FIRST .. END - 1.
  bool writesInto(Int handle, Int first, Int end) const {
    const auto meets = [&](const WriteJob& j) {
      return j.handle == handle && j.nwords > 0 && j.offset < end && first < j.offset + j.nwords;
    };
    return (running > 0 && meets(making)) || std::any_of(jobs.begin(), jobs.end(), meets);
  }
  // Waits for HANDLE's writes (every write for a negative HANDLE) that touch words FIRST ..
  // END - 1 (all of them by default); the first failure's error number of HANDLE (of any handle
  // for a negative one) known then, taken when TAKE.
  int settle(Int handle, bool take, Int first = 0, Int end = std::numeric_limits<Int>::max()) {
    std::unique_lock<std::mutex> g(lock);
    wake();
    if (handle < 0)
      done.wait(g, [&] { return jobs.empty() && running == 0; });
    else if (pending.find(handle) != pending.end())
      done.wait(g, [&] { return !writesInto(handle, first, end); });
    auto it = handle >= 0 ? failed.find(handle) : failed.begin();
    if (it == failed.end()) return 0;
    const int e = it->second;
    if (take) failed.erase(it);
    return e;
  }
};

WriteBehind& writeBehind() {
  static WriteBehind w;
  return w;
}

}  // namespace

WriteBehindScope::WriteBehindScope(const void* begin, Int nwords, bool passCache) noexcept {
  WriteBehind& w = writeBehind();
  outerBegin_ = w.begin;
  outerEnd_ = w.end;
  outerPassCache_ = w.passCache;
  w.begin = static_cast<const char*>(begin);
  w.end = w.begin + (nwords > 0 ? nwords : 0) * 8;
  w.passCache = passCache;
}

WriteBehindScope::~WriteBehindScope() {
  WriteBehind& w = writeBehind();
  w.begin = static_cast<const char*>(outerBegin_);
  w.end = static_cast<const char*>(outerEnd_);
  w.passCache = outerPassCache_;
  releaseAfterQueuedWrites(release_);
  std::lock_guard<std::mutex> g(w.lock);
  w.wake();
}

void releaseAfterQueuedWrites(Real* memory) noexcept {
  if (!memory) return;
  WriteBehind& w = writeBehind();
  if (w.releaseWithLast(memory)) return;
  WriteJob job;
  job.release = memory;
  if (!w.queue(job)) {
    w.settle(-1, false);
    releaseReals(memory);
  }
}

Int awaitQueuedWrites(bool TAKE) { return writeBehind().settle(-1, TAKE); }

Int failedQueuedWrite() {
  WriteBehind& w = writeBehind();
  std::lock_guard<std::mutex> g(w.lock);
  if (w.failed.empty()) return 0;
  const int e = w.failed.begin()->second;
  w.failed.erase(w.failed.begin());
  return e;
}

// Other names tried for a scratch file whose name is taken.
constexpr int kScratchNameRetries = 99;

void CioOpen(Int MODE, Int& ERRNUM, Int& HANDLE, Int& LENGTH, std::string_view NAME) {
  writeBehind().settle(-1, false);  // the writer reads the handle table
  ERRNUM = 0;
  HANDLE = -1;
  LENGTH = 0;
  const std::string path = trimmedName(NAME);
  if (path.size() > kCioNameLength) return;
  if (path.empty()) {
    ERRNUM = ENOENT;
    return;
  }
  bool create = false, readOnly = false, mustBeNew = false;
  switch (MODE) {
    case 1: create = true; mustBeNew = true; break;
    case 2: break;
    case 3: create = true; break;
    case 5: create = true; mustBeNew = true; break;
    case 6: readOnly = true; break;
    default: ERRNUM = EINVAL; return;
  }
  // A new file is made in one step, so that two processes never share one. A scratch file's
  // name means nothing outside this run: when another run holds it (scratch names repeat
  // with the last digits of the process id) or a stopped run left it behind, the next free
  // name with a suffix is taken instead of failing the run or writing into that file.
  CioFile f;
  std::string opened = path;
  int e = f.file.open(opened, create, readOnly, mustBeNew);
  for (int k = 1; MODE == 5 && e == EEXIST && k <= kScratchNameRetries; ++k) {
    opened = path + "_" + std::to_string(k);
    if (opened.size() > kCioNameLength) break;
    e = f.file.open(opened, create, readOnly, true);
  }
  if (e != 0) {
    ERRNUM = e;
    return;
  }
  f.open = true;
  f.readOnly = readOnly;
  f.deleteOnClose = MODE == 5;
  if (f.deleteOnClose) f.scratchSlot = recordScratchFile(opened);
  f.path = opened;
  f.lengthWords = f.file.sizeWords();
  LENGTH = f.lengthWords;
  cioFiles.push_back(std::move(f));
  HANDLE = static_cast<Int>(cioFiles.size()) - 1;
}

void CioTransfer(Int HANDLE, Int DIRECTION, Int OFFSET, Int NWORDS, void* BUFFER, Int& ERRNUM,
                 Int& MOVED) {
  CioFile* f = cioTarget(HANDLE, ERRNUM, MOVED);
  if (f == nullptr) return;
  auto fail = [&](int e) {
    ERRNUM = e;
    MOVED = -1;
  };
  if (OFFSET < 0 || NWORDS < 0) return fail(EINVAL);
  WriteBehind& w = writeBehind();
  const char* from = static_cast<const char*>(BUFFER);
  const bool behind = DIRECTION == 1 && !f->readOnly && NWORDS > 0 && w.begin && from >= w.begin &&
                      from + NWORDS * 8 <= w.end;
  if (const int e = behind ? 0 : w.settle(HANDLE, true, OFFSET, OFFSET + NWORDS); e != 0) return fail(e);
  if (DIRECTION == 1) {
    if (f->readOnly) return fail(EACCES);
    f->uncommitted = true;
    if (behind && w.queue({HANDLE, OFFSET, NWORDS, BUFFER, nullptr, w.passCache})) {
      MOVED = NWORDS;
      f->lengthWords = std::max(f->lengthWords, OFFSET + NWORDS);
      return;
    }
    if (const int e = f->file.write(OFFSET + 1, NWORDS, BUFFER); e != 0) {
      recordFailedWrite(f->path, e);
      return fail(e);
    }
    MOVED = NWORDS;
    f->lengthWords = std::max(f->lengthWords, OFFSET + NWORDS);
    return;
  }
  const Int n = std::clamp<Int>(f->lengthWords - OFFSET, 0, NWORDS);
  if (n > 0) {
    if (const int e = f->file.read(OFFSET + 1, n, BUFFER); e != 0) return fail(e);
    if (f->swap) reverseGroups(BUFFER, n * 8);
  }
  MOVED = n;
}

namespace {

// The file of HANDLE for a transfer of COUNT pieces of NWORDS words from word OFFSET, its writes
// behind into those words settled; null with ERRNUM and MOVED -1 when the handle, the arguments
// or the settling fail.
CioFile* piecesTarget(Int HANDLE, Int OFFSET, Int NWORDS, Int COUNT, Int& ERRNUM, Int& MOVED) {
  CioFile* f = cioTarget(HANDLE, ERRNUM, MOVED);
  if (f == nullptr) return nullptr;
  const int e = OFFSET < 0 || NWORDS < 0 || COUNT < 0
                    ? EINVAL
                    : writeBehind().settle(HANDLE, true, OFFSET, OFFSET + NWORDS * COUNT);
  if (e == 0) return f;
  ERRNUM = e;
  MOVED = -1;
  return nullptr;
}

}  // namespace

void CioWriteGathered(Int HANDLE, Int OFFSET, Int NWORDS, const void* const* PIECES, Int COUNT,
                      Int& ERRNUM, Int& MOVED) {
  CioFile* f = piecesTarget(HANDLE, OFFSET, NWORDS, COUNT, ERRNUM, MOVED);
  if (f == nullptr) return;
  auto fail = [&](int e) {
    ERRNUM = e;
    MOVED = -1;
  };
  if (f->readOnly) return fail(EACCES);
  f->uncommitted = true;
  if (const int e = f->file.writeGathered(OFFSET + 1, NWORDS, PIECES, COUNT); e != 0) {
    recordFailedWrite(f->path, e);
    return fail(e);
  }
  MOVED = NWORDS * COUNT;
  f->lengthWords = std::max(f->lengthWords, OFFSET + MOVED);
}

void CioReadScattered(Int HANDLE, Int OFFSET, Int NWORDS, void* const* PIECES, Int COUNT, Int& ERRNUM,
                      Int& MOVED) {
  CioFile* f = piecesTarget(HANDLE, OFFSET, NWORDS, COUNT, ERRNUM, MOVED);
  if (f == nullptr) return;
  const Int n = std::clamp<Int>(f->lengthWords - OFFSET, 0, NWORDS * COUNT);
  if (n > 0) {
    if (const int e = f->file.readScattered(OFFSET + 1, NWORDS, PIECES, COUNT); e != 0) {
      ERRNUM = e;
      MOVED = -1;
      return;
    }
    if (f->swap)
      for (Int i = 0, left = n; left > 0; ++i, left -= NWORDS) reverseGroups(PIECES[i], std::min(left, NWORDS) * 8);
  }
  MOVED = n;
}

void CioCommit(Int HANDLE, Int& ERRNUM, Int& RESULT) {
  CioFile* f = cioTarget(HANDLE, ERRNUM, RESULT);
  if (f == nullptr || f->readOnly) return;  // a read-only file holds nothing of ours to commit
  if (const int e = writeBehind().settle(HANDLE, true); e != 0) {
    ERRNUM = e;
    RESULT = -1;
    return;
  }
  if (!f->uncommitted) return;
  if (const int e = f->file.sync(); e != 0) {
    recordFailedWrite(f->path, e);
    ERRNUM = e;
    RESULT = -1;
    return;
  }
  f->uncommitted = false;
}

namespace {

struct HeldScratchSpace {
  int holding = 0;       // live ScratchSpaceHoldScopes
  std::vector<int> fds;  // descriptors of removed scratch files
  bool atExit = false;   // handHeldSpaceToHelper is registered
};
HeldScratchSpace heldSpace;

void closeHeldSpace() {
  for (int fd : heldSpace.fds) ::close(fd);
  heldSpace.fds.clear();
}

// At exit: a helper process, a grandchild that nobody waits for, takes the held descriptors and
// every other descriptor of this process closed; it waits until this process has closed its own
// copies (the end of a pipe), then closes its copies, which gives the space back, and ends.
// This process waits only for the helper's parent, which ends at once. Between fork and _exit
// the children call only async-signal-safe functions.
extern "C" void handHeldSpaceToHelper() {
  std::vector<int>& fds = heldSpace.fds;
  if (fds.empty()) return;
  std::sort(fds.begin(), fds.end());
  int gate[2];
  if (::pipe(gate) != 0) return closeHeldSpace();
  const pid_t child = ::fork();
  if (child == 0) {
    // Every descriptor closed but the held ones and the gate's read end: the helper keeps no
    // output of this process open.
    unsigned next = 0;
    auto keep = [&next](int fd) {
      if (unsigned(fd) > next) ::close_range(next, unsigned(fd) - 1, 0);
      next = unsigned(fd) + 1;
    };
    std::size_t k = 0;
    for (; k < fds.size() && fds[k] < gate[0]; ++k) keep(fds[k]);
    keep(gate[0]);
    for (; k < fds.size(); ++k) keep(fds[k]);
    ::close_range(next, ~0u, 0);
    if (::fork() != 0) ::_exit(0);
    char c = 0;
    ssize_t r = 0;
    while ((r = ::read(gate[0], &c, 1)) != 0)
      if (r < 0 && errno != EINTR) break;
    for (int fd : fds) ::close(fd);
    ::_exit(0);
  }
  ::close(gate[0]);
  if (child > 0) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }
  closeHeldSpace();  // quick while the helper holds them; in place when there is none
  ::close(gate[1]);
}

void holdScratchSpace(int fd) {
  heldSpace.fds.push_back(fd);
  if (!heldSpace.atExit) heldSpace.atExit = std::atexit(handHeldSpaceToHelper) == 0;
  if (!heldSpace.atExit) closeHeldSpace();
}

}  // namespace

ScratchSpaceHoldScope::ScratchSpaceHoldScope() { ++heldSpace.holding; }
ScratchSpaceHoldScope::~ScratchSpaceHoldScope() { --heldSpace.holding; }
std::size_t heldScratchSpaces() { return heldSpace.fds.size(); }

void CioClose(Int HANDLE, Int& ERRNUM, Int& RESULT) {
  CioFile* f = cioTarget(HANDLE, ERRNUM, RESULT);
  if (f == nullptr) return;
  if (const int e = writeBehind().settle(HANDLE, true); e != 0) {
    ERRNUM = e;
    RESULT = -1;
  }
  // Space held for the helper: a descriptor opened before the file's own are closed keeps the
  // file's space, so that the unlink only takes the name.
  const int held = f->deleteOnClose && heldSpace.holding > 0 && freeScratchSpaceAfterExit
                       ? ::open(f->path.c_str(), O_RDONLY | O_CLOEXEC)
                       : -1;
  f->file.close();
  forgetScratchFile(f->scratchSlot);
  f->scratchSlot = -1;
  if (f->deleteOnClose) ::unlink(f->path.c_str());
  if (held >= 0) holdScratchSpace(held);
  f->open = false;
  f->path.clear();
  f->path.shrink_to_fit();
}

void CioSetSwap(Int HANDLE, Int4 FLAG) {
  if (CioFile* f = cioFile(HANDLE)) f->swap = FLAG != 0;
}

void CioRename(std::string_view SOURCE, std::string_view TARGET, Int& ERRNUM, Int& STATUS) {
  ERRNUM = 0;
  const std::string src = trimmedName(SOURCE), dst = trimmedName(TARGET);
  if (src.size() > kCioNameLength || dst.size() > kCioNameLength) {
    STATUS = -17;
    return;
  }
  if (src.empty() || !pathExists(src)) {
    STATUS = 1;
    return;
  }
  if (::access(src.c_str(), W_OK) != 0) {
    ERRNUM = errno;
    STATUS = -18;
    return;
  }
  if (pathExists(dst) && ::unlink(dst.c_str()) != 0) {
    ERRNUM = errno;
    STATUS = -16;
    return;
  }
  if (::rename(src.c_str(), dst.c_str()) != 0) {
    ERRNUM = errno;
    STATUS = -1;
    return;
  }
  STATUS = 0;
}

// Marks the handle read-only (a swapped file opened OLD may only be read).
static void cioForbidWrites(Int handle) {
  if (CioFile* f = cioFile(handle)) f->readOnly = true;
}

void resetLowLevelFiles() {
  writeBehind().settle(-1, false);
  {
    WriteBehind& w = writeBehind();
    std::lock_guard<std::mutex> g(w.lock);
    w.failed.clear();
  }
  for (CioFile& f : cioFiles) {
    if (!f.open) continue;
    f.file.close();
    forgetScratchFile(f.scratchSlot);
    if (f.deleteOnClose) ::unlink(f.path.c_str());
  }
  cioFiles.clear();
  closeHeldSpace();
  swapStates = SwapStates{};
  transferStatistics = TransferStatistics{};
  transferState = TransferState{};
}

// ---------------------------------------------------------------------------------------
// Failure output
// ---------------------------------------------------------------------------------------

namespace {

constexpr int kMessageWidth = 131;

// Message line: five blanks before TEXT unless it begins with blanks, then each value in 10
// columns.
std::string messageLine(std::string_view text, std::initializer_list<Int> values = {}) {
  std::string line;
  if (text.empty() || text[0] != ' ') line = "     ";
  line += text;
  for (Int v : values) line += dhsInt(v, 10);
  if (line.size() > kMessageWidth) line.resize(kMessageWidth);
  return line;
}

std::string rtrim(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  return s;
}

// How the system text of a failure is made.
enum class SystemText { None, Errno, IoStatusFull, IoStatusTrimmed };

void runLogAndPrint(const std::string& line, bool starFirst) {
  CMSG00(line);
  if (starFirst) {
    std::string star = line;
    if (star.size() < 5) star.resize(5, ' ');
    star.replace(0, 5, " *** ");
    WRLINE(std::string_view(star));
  } else {
    WRLINE(std::string_view(line));
  }
}

// The second line of a failure: the system's text for NUMBER from column 6.
std::string systemTextLine(SystemText kind, Int number) {
  std::string line(kMessageWidth, ' ');
  if (kind == SystemText::Errno) {
    char text[127] = {};
    SysErrorText(static_cast<int>(number), text, 126);
    std::string t(text, strnlen(text, 126));
    line.replace(5, std::min<std::size_t>(t.size(), 126), t.substr(0, 126));
    return rtrim(line);
  }
  std::string t(126, ' ');
  IOSTXT(static_cast<Int4>(number), t);
  line.replace(5, 126, t.substr(0, 126));
  return kind == SystemText::IoStatusTrimmed ? rtrim(line) : line;
}

// Reports a failure: the line IWLINE on IW (unless empty), the message line to the run log and
// the print file (" *** " in its first five columns when STAR; for ITPR00 before both), then
// the system text to both.
void reportFailure(const std::string& message, std::string_view iwLine, bool star,
                   bool starBeforeLog, SystemText kind, Int number) {
  if (!iwLine.empty()) dhsPrint(iwLine);
  const std::string msg = rtrim(message);
  if (starBeforeLog) {
    std::string starred = msg;
    if (starred.size() < 5) starred.resize(5, ' ');
    starred.replace(0, 5, " *** ");
    CMSG00(starred);
    WRLINE(std::string_view(starred));
  } else {
    runLogAndPrint(msg, star);
  }
  if (kind != SystemText::None) {
    const std::string sys = systemTextLine(kind, number);
    CMSG00(sys);
    WRLINE(std::string_view(sys));
  }
  ERTR00();
}

constexpr std::string_view kIcatLine = "  ** ERROR **, ICAT00 has detected an error ";

const char* statusText(Int istat) {
  switch (istat) {
    case 1: return "NEW";
    case 2: return "OLD";
    case 3: return "UNKNOWN";
    case 5: return "SCRATCH";
    case 6: return "READ";
    default: return "";
  }
}

// Whether K..K+7 are pool words, so that a unit entry or counting record fits there.
bool entryFits(Int k) { return k >= 0 && k + 7 <= cdPagePool.length(); }

Int& unitWord(Int INDU, Int k) { return cdPagePool.word(INDU + k); }

// Slot of the swap state table of unit index INDU (0 when it has none).
Int swapSlot(Int INDU) {
  Int spacing = cdPagePool.word(1);
  if (spacing < 1) spacing = kBlockSpacing;
  const Int slot = (INDU + spacing - 1) / spacing;
  return (slot >= 1 && slot <= 100) ? slot : 0;
}

bool isBlank(std::string_view s) {
  for (char c : s)
    if (c != ' ' && c != '\0') return false;
  return true;
}

// Whether the first 16 bytes of a ".ZUN" file say that it was written with the other byte
// order. Two layouts are recognised: the label chain that this program writes (a 4-byte header
// word below 65536, then "KELD" in bytes 4 to 7; in a byte-swapped file the header word reads
// 65536 or more and the characters may appear reversed), and an 8-byte integer followed by
// "KELD" and four blanks.
bool headerSaysSwapped(const unsigned char* b) {
  const bool keld4 = std::memcmp(b + 4, "KELD", 4) == 0 || std::memcmp(b + 4, "DLEK", 4) == 0;
  if (keld4) {
    std::uint32_t h;
    std::memcpy(&h, b, 4);
    const std::uint32_t r = __builtin_bswap32(h);
    if (h >= 65536 && r < 65536) return true;
  }
  const bool keld8 = std::memcmp(b + 8, "KELD    ", 8) == 0 || std::memcmp(b + 8, "DLEK    ", 8) == 0;
  if (keld8) {
    std::int64_t w;
    std::memcpy(&w, b, 8);
    if (w > 65535) return true;
  }
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Opening a unit
// ---------------------------------------------------------------------------------------

Int ICAT00(Int INDU, Int NWS, Int& MXPHYS, Int IU, std::string_view NAME, Int& ISTAT,
           Int IORG) {
  if (INDU < 1) {
    reportFailure(messageLine("     INDU less equal 0 ", {INDU}), kIcatLine, false, false,
                  SystemText::None, 0);
    return -1;
  }
  if (NWS < 1) {
    reportFailure(messageLine("     NWS less equal 0 ", {NWS}), kIcatLine, false, false,
                  SystemText::None, 0);
    return -2;
  }
  if (ISTAT < 1 || ISTAT > 6 || ISTAT == 4) {
    reportFailure(messageLine("     Illegal ISTAT :", {ISTAT}), kIcatLine, false, false,
                  SystemText::None, 0);
    return -3;
  }
  if (IORG != 1 && IORG != 2) {
    reportFailure(messageLine("     Illegal IORG : ", {IORG}), kIcatLine, false, false,
                  SystemText::None, 0);
    return -4;
  }
  if (IU < 0) {
    reportFailure(messageLine("     Negative unit number :", {IU}), kIcatLine, false, false,
                  SystemText::None, 0);
    return -5;
  }
  // The entry must lie inside the pool: an index beyond it is refused like one below 1.
  if (!ensureCDPagePool() || !entryFits(INDU)) {
    reportFailure(messageLine("     INDU beyond the unit table ", {INDU}), kIcatLine, false,
                  false, SystemText::None, 0);
    return -1;
  }

  std::string status = statusText(ISTAT);
  const bool scratch = ISTAT == 5;
  std::string name = trimmedName(NAME);
  if (name.empty()) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%s%04lld", scratch ? "SCR" : "DHS",
                  static_cast<long long>(IU % 10000));
    name = buf;
  }
  if (scratch && name.find_first_of("/\\:") == std::string::npos) {
    std::string prefix(kScratchNameWidth, ' ');
    TMPNAM(prefix);
    name = trimmedName(prefix) + name;
  }
  // A name that does not fit the name text is refused rather than cut to another file's name.
  const bool nameTooLong = name.size() > kUnitNameLength;

  Int fileEnd = 0;
  Int handle = 0;
  Int istatOut = 0;
  if (IORG == 1) {
    UnitOpen request;
    request.formatted = false;
    request.access = Access::Sequential;
    if (scratch) {
      request.status = OpenStatus::Scratch;
    } else if (ISTAT == 6) {
      status = "OLD";
      request.status = OpenStatus::Old;
      request.readOnly = true;
      request.file = name;
    } else {
      if (ISTAT == 1 && !isBlank(NAME) && !nameTooLong) {
        Int4 st = 0;
        RENFIL(name, name + ".bak", st);
      }
      request.status = ISTAT == 1 ? OpenStatus::New
                    : ISTAT == 2 ? OpenStatus::Old
                                 : OpenStatus::Unknown;
      request.file = name;
    }
    int s = nameTooLong ? ios::kFileNameError
                        : openUnit(static_cast<int>(IU), request);
    if (s != 0) {
      reportFailure(messageLine("    Seq. FORTRAN OPEN failed, IOSTAT = ", {s}),
                    " *** ERROR *** ICAT00 has detected Fortran I/O  error:", false, false,
                    SystemText::IoStatusFull, s);
      return -std::abs(static_cast<Int>(s));
    }
    istatOut = scratch ? 5 : 0;
    fileEnd = status == "OLD" ? -1 : 0;
    MXPHYS = kSequentialFileWords;
    handle = IU;
    if (safe.IPSWSA() >= 0) {
      dhsPrint(" Sequential file opened (CNAME,IU,NWS,STATUS) : " + name + dhsInt(IU, 6) +
               dhsInt(NWS, 8) + " " + status);
    }
  } else {
    Int errnum = 0, length = 0;
    if (nameTooLong) {
      handle = -1;
      errnum = ENAMETOOLONG;
    } else {
      CioOpen(ISTAT, errnum, handle, length, name);
    }
    if (handle < 0) {
      if (errnum == 0) errnum = ENAMETOOLONG;
      reportFailure(messageLine("     Direct access CIO OPEN failed, IOSTAT = ", {handle}),
                    " *** ERROR ***, ICAT00 has detected CIO I/O  error:", false, false,
                    SystemText::Errno, errnum);
      return -std::abs(handle);
    }
    CioSetSwap(handle, 0);
    istatOut = scratch ? 5 : (length > 0 ? 3 : 4);
    if ((status == "OLD" || status == "READ") && length == 0) {
      istatOut = 0;
      fileEnd = -1;
    } else {
      fileEnd = length;
    }
    MXPHYS = kDirectFileWords;
    if (safe.IPSWMD() >= 0) {
      dhsPrint(" Direct file opened: " + name + " (IUINP,NWS,IUIDNT,MXPHYS,STATUS) : " +
               dhsInt(IU, 6) + dhsInt(NWS, 8) + dhsInt(handle, 6) + dhsInt(fileEnd, 12) + " " +
               status);
    }
  }

  const Int slot = swapSlot(INDU);
  if (slot > 0 && swapStates.slots[slot - 1] == 2) swapStates.slots[slot - 1] = -2;

  if (IORG == 2 && (status == "OLD" || status == "READ") && slot > 0 &&
      swapStates.slots[slot - 1] == -2) {
    std::string upper = name;
    UPCASE(upper);
    if (upper.size() > 4 && upper.compare(upper.size() - 4, 4, ".ZUN") == 0) {
      unsigned char head[16] = {};
      Int errnum = 0, moved = 0;
      CioTransfer(handle, 2, 0, 2, head, errnum, moved);
      if (moved == 2 && headerSaysSwapped(head)) {
        swapStates.slots[slot - 1] = 2;
        CioSetSwap(handle, 1);
        if (status == "OLD") {
          istatOut = 6;
          cioForbidWrites(handle);
          dhsPrint(" File is swapped, only read access is allowed.");
        }
      }
    }
  }

  if (slot > 0 && safe.IPSWMD() >= 0) {
    const Int s = swapStates.slots[slot - 1];
    if (s == 1) dhsPrint(" File is swapped (forced)");
    else if (s == 2) dhsPrint(" File is swapped (autodetect)");
    else if (s < 0) dhsPrint(" File is native");
  }

  ISTAT = istatOut;
  unitWord(INDU, kUnitFileEnd) = fileEnd;
  unitWord(INDU, kUnitPosition) = 1;
  unitWord(INDU, kUnitNumber) = IU;
  unitWord(INDU, kUnitSector) = NWS;
  unitWord(INDU, kUnitOrg) = IORG;
  unitWord(INDU, kUnitCounter) = -1;
  unitWord(INDU, kUnitHandle) = handle;
  return 0;
}

Int ISCR00(Int& IU, Int NWS, Int& MXPHYS) {
  Int istat = 5;
  const Int iorg = IU < 0 ? 1 : 2;
  const Int unit = IU < 0 ? -IU : IU;
  const Int indu = storageControl.nextFree();
  const Int r = ICAT00(indu, NWS, MXPHYS, unit, "", istat, iorg);
  IU = indu;
  return r;
}

// ---------------------------------------------------------------------------------------
// Direct transfers
// ---------------------------------------------------------------------------------------

namespace {

// Spare sector for the last partial sector of a write.
std::vector<Int> spareSector;

Int directTransfer(Int INDU, Int NW, void* BUF, Int IP, Int ICNT, bool calledAsIINP) {
  const bool reading = INDU > 0;
  const Int u = INDU < 0 ? -INDU : INDU;
  const std::string_view iwLine =
      calledAsIINP ? " ** ERROR ** : Error detected in IOUT00( module IINP00) "
                   : " ** ERROR ** : Error detected in IOUT00 ";
  if (u == 0 || !entryFits(u)) {
    reportFailure(messageLine("INDU equal 0 ", {u}), iwLine, true, false, SystemText::None, 0);
    return -1;
  }
  const Int nws = unitWord(u, kUnitSector);
  if (nws < 1 || unitWord(u, kUnitOrg) != 2) {
    // Never opened as a direct unit: no sector size to align with.
    reportFailure(messageLine("Unit is not an open direct access unit : ", {u}), iwLine, true,
                  false, SystemText::None, 0);
    return -1;
  }
  if (IP < 0 || IP % nws != 0) {
    reportFailure(messageLine("Transfer address not at start of sector : ", {IP}), iwLine,
                  true, false, SystemText::None, 0);
    return -1;
  }
  if (NW == 0) {
    reportFailure(messageLine("     Warning: Called with zero words"), iwLine, true, false,
                  SystemText::None, 0);
    return 0;
  }
  if (NW < 0) {
    reportFailure(messageLine("Negative number of words : ", {NW}), iwLine, true, false,
                  SystemText::None, 0);
    return -1;
  }
  const Int handle = unitWord(u, kUnitHandle);
  Int& fileEnd = unitWord(u, kUnitFileEnd);
  Int errnum = 0, moved = 0;

  if (reading) {
    Int n = NW;
    if (fileEnd >= 0 && fileEnd < IP + NW) {
      n = fileEnd - IP;
      if (n <= 0) return -3;
    }
    CioTransfer(handle, 2, IP, n, BUF, errnum, moved);
    if (moved == 0) return -3;
  } else {
    // Whole sectors straight from the caller's array; the last partial sector through a
    // zeroed spare sector, so that nothing past the caller's NW words is read.
    const Int whole = (NW / nws) * nws;
    const Int rest = NW - whole;
    if (whole > 0) CioTransfer(handle, 1, IP, whole, BUF, errnum, moved);
    if (moved >= 0 && rest > 0) {
      if (static_cast<Int>(spareSector.size()) < nws) spareSector.resize(static_cast<std::size_t>(nws));
      std::memcpy(spareSector.data(), static_cast<const char*>(BUF) + whole * 8,
                  static_cast<std::size_t>(rest) * 8);
      std::memset(spareSector.data() + rest, 0, static_cast<std::size_t>(nws - rest) * 8);
      Int m = 0;
      CioTransfer(handle, 1, IP + whole, nws, spareSector.data(), errnum, m);
      moved = m < 0 ? m : moved + m;
    }
    if (moved == 0) moved = -100;
  }

  if (moved < 0) {
    Int status = moved;
    const CioFile* f = cioFile(handle);
    reportFailure(messageLine(reading ? "Error status from direct access CIO read:"
                                      : "Error status from direct access CIO write:",
                              {})
                      + dhsInt(status, 10) + " Errno:" + dhsInt(errnum, 10) +
                      (f != nullptr ? " File: " + f->path : std::string()),
                  calledAsIINP ? " *** ERROR ***  Error detected in IOUT00( module IINP00) "
                               : " *** ERROR ***  Error detected in IOUT00 ",
                  true, false, SystemText::Errno, errnum);
    if (errnum == ENOSPC) {
      safe.IERR() = -7;
      return -7;
    }
    return status;
  }

  const Int k = moved;
  if (entryFits(ICNT) && cdPagePool.word(ICNT + 6) >= 0) cdPagePool.word(ICNT + 6) += k;
  if (fileEnd < 0) {
    if (IP + k > -fileEnd) fileEnd = -(IP + k);
  } else if (!reading && IP + k > fileEnd) {
    fileEnd = IP + k;
  }
  return k;
}

}  // namespace

Int writeSectorRun(Int INDU, Int NW, const void* const* BUFS, Int COUNT, Int IP, Int ICNT) {
  if (INDU < 1 || !entryFits(INDU) || NW < 1 || COUNT < 1 || IP < 0) return -1;
  const Int nws = unitWord(INDU, kUnitSector);
  if (nws < 1 || unitWord(INDU, kUnitOrg) != 2 || IP % nws != 0 || NW % nws != 0) return -1;
  Int errnum = 0, moved = 0;
  CioWriteGathered(unitWord(INDU, kUnitHandle), IP, NW, BUFS, COUNT, errnum, moved);
  if (moved != NW * COUNT) return -1;
  if (entryFits(ICNT) && cdPagePool.word(ICNT + 6) >= 0) cdPagePool.word(ICNT + 6) += moved;
  Int& fileEnd = unitWord(INDU, kUnitFileEnd);
  if (fileEnd < 0) {
    if (IP + moved > -fileEnd) fileEnd = -(IP + moved);
  } else if (IP + moved > fileEnd) {
    fileEnd = IP + moved;
  }
  return moved;
}

Int readSectorRun(Int INDU, Int NW, void* const* BUFS, Int COUNT, Int IP, Int ICNT) {
  if (INDU < 1 || !entryFits(INDU) || NW < 1 || COUNT < 1 || IP < 0) return -1;
  const Int nws = unitWord(INDU, kUnitSector);
  if (nws < 1 || unitWord(INDU, kUnitOrg) != 2 || IP % nws != 0 || NW % nws != 0) return -1;
  // Only words that lie within the data: a run that meets its end is read block by block.
  Int& fileEnd = unitWord(INDU, kUnitFileEnd);
  if (fileEnd >= 0 && fileEnd < IP + NW * COUNT) return -1;
  Int errnum = 0, moved = 0;
  CioReadScattered(unitWord(INDU, kUnitHandle), IP, NW, BUFS, COUNT, errnum, moved);
  if (moved != NW * COUNT) return -1;
  if (entryFits(ICNT) && cdPagePool.word(ICNT + 6) >= 0) cdPagePool.word(ICNT + 6) += moved;
  if (fileEnd < 0 && IP + moved > -fileEnd) fileEnd = -(IP + moved);
  return moved;
}

Int IINP00(Int INDU, Int NW, void* BUF, Int IP, Int ICNT) {
  return directTransfer(INDU, NW, BUF, IP, ICNT, true);
}

Int IOUT00(Int INDU, Int NW, void* BUF, Int IP, Int ICNT) {
  return directTransfer(-INDU, NW, BUF, IP, ICNT, false);
}

// ---------------------------------------------------------------------------------------
// Sequential transfers and positioning
// ---------------------------------------------------------------------------------------

namespace {

std::vector<unsigned char> recordBuffer;

// Unit index of a sequential routine's argument, or 0 when it names no sequential unit.
Int sequentialUnit(Int INDU) {
  const Int u = INDU < 0 ? -INDU : INDU;
  if (u == 0 || !entryFits(u) || unitWord(u, kUnitOrg) != 1 || unitWord(u, kUnitSector) < 1)
    return 0;
  return u;
}

Int negatedStatus(Int s) { return s < 0 ? s : -s; }

Int recordTransfer(Int INDU, void* BUF) {
  const bool reading = INDU > 0;
  const Int u = sequentialUnit(INDU);
  const std::string_view iwLine = reading ? " *** ERROR ***  Error detected in ITPI00"
                                          : " *** ERROR ***  Error detected in ITPO00";
  if (u == 0) {
    const Int s = ios::kNotOpen;
    reportFailure(messageLine(reading ? "Error reading on unit:" : "Error writing on unit : ",
                              {INDU}) +
                      (reading ? ". Status is:" : ". Status is :") + dhsInt(s, 10),
                  iwLine, true, false, SystemText::IoStatusTrimmed, s);
    return -s;
  }
  const Int unit = unitWord(u, kUnitNumber);
  const Int nws = unitWord(u, kUnitSector);
  const std::size_t bytes = static_cast<std::size_t>(nws) * 8;
  int s = 0;
  if (reading) {
    s = readRecord(static_cast<int>(unit), recordBuffer);
    if (s == 0) {
      const std::size_t n = std::min(bytes, recordBuffer.size());
      std::memcpy(BUF, recordBuffer.data(), n);
      if (n < bytes) std::memset(static_cast<char*>(BUF) + n, 0, bytes - n);
    }
  } else {
    s = writeRecord(static_cast<int>(unit), BUF, bytes);
  }
  if (s != 0) {
    reportFailure(messageLine(reading ? "Error reading on unit:" : "Error writing on unit : ",
                              {unit}) +
                      (reading ? ". Status is:" : ". Status is :") + dhsInt(s, 10),
                  iwLine, true, false, SystemText::IoStatusTrimmed, s);
    return negatedStatus(s);
  }
  Int& counter = unitWord(u, kUnitCounter);
  if (counter >= 0) counter += nws;
  Int& fileEnd = unitWord(u, kUnitFileEnd);
  Int& pos = unitWord(u, kUnitPosition);
  const Int last = pos + nws - 1;
  if (!reading) {
    fileEnd = last;
  } else if (fileEnd < 0 && -fileEnd < last) {
    fileEnd = -last;
  }
  pos += nws;
  return nws;
}

}  // namespace

Int ITPI00(Int INDU, void* BUF) { return recordTransfer(INDU, BUF); }

Int ITPO00(Int INDU, void* BUF) { return recordTransfer(-INDU, BUF); }

Int peekSequentialRecords(Int INDU, Int NREC, Int NHEAD, Int* HEADS, void* DATA) {
  const Int u = INDU > 0 ? sequentialUnit(INDU) : 0;
  if (u == 0) return -ios::kNotOpen;
  const Int nws = unitWord(u, kUnitSector);
  if (NREC < 0 || NHEAD < 0 || NHEAD > nws) return -ios::kReadError;
  const int s = peekSplitRecords(static_cast<int>(unitWord(u, kUnitNumber)), NREC,
                                 static_cast<std::size_t>(nws) * 8, static_cast<std::size_t>(NHEAD) * 8,
                                 HEADS, DATA);
  return s == 0 ? 0 : negatedStatus(s);
}

Int skipSequentialRecords(Int INDU, Int NREC) {
  const Int u = INDU > 0 ? sequentialUnit(INDU) : 0;
  if (u == 0) return -ios::kNotOpen;
  if (NREC <= 0) return 0;
  const Int nws = unitWord(u, kUnitSector);
  const int s = skipRecords(static_cast<int>(unitWord(u, kUnitNumber)), NREC, static_cast<std::size_t>(nws) * 8);
  if (s != 0) return negatedStatus(s);
  // Counted and positioned as NREC reads of ITPI00.
  Int& counter = unitWord(u, kUnitCounter);
  if (counter >= 0) counter += NREC * nws;
  Int& fileEnd = unitWord(u, kUnitFileEnd);
  Int& pos = unitWord(u, kUnitPosition);
  const Int last = pos + NREC * nws - 1;
  if (fileEnd < 0 && -fileEnd < last) fileEnd = -last;
  pos += NREC * nws;
  return 0;
}

Int ITPB00(Int INDU) {
  const Int u = sequentialUnit(INDU);
  const Int unit = u ? unitWord(u, kUnitNumber) : INDU;
  const int s = u ? backspaceUnit(static_cast<int>(unit)) : ios::kNotOpen;
  if (s != 0) {
    reportFailure(messageLine("Error backspaceing unit:", {unit}) + ". Status is:" +
                      dhsInt(s, 10),
                  "  ** ERROR **  Error detected in ITPB00", false, false,
                  SystemText::IoStatusFull, s);
    return negatedStatus(s);
  }
  Int& pos = unitWord(u, kUnitPosition);
  pos = std::max<Int>(1, pos - unitWord(u, kUnitSector));
  return 0;
}

Int ITPR00(Int INDU) {
  const Int u = sequentialUnit(INDU);
  const Int unit = u ? unitWord(u, kUnitNumber) : INDU;
  const int s = u ? rewindUnit(static_cast<int>(unit)) : ios::kNotOpen;
  if (s != 0) {
    reportFailure(messageLine("Error rewinding unit:", {unit}) + ". Status is:" + dhsInt(s, 10),
                  "  ** ERROR **   Error detected in ITPR00", true, true,
                  SystemText::IoStatusFull, s);
    return negatedStatus(s);
  }
  unitWord(u, kUnitPosition) = 1;
  return 0;
}

// ---------------------------------------------------------------------------------------
// Counting, flushing, closing, renaming, swap states
// ---------------------------------------------------------------------------------------

Int IRST00(Int INDU) {
  const Int u = INDU < 0 ? -INDU : INDU;
  if (u >= 1 && entryFits(u)) unitWord(u, kUnitCounter) = 0;
  return 0;
}

Int ICHK00(Int INDU, Int ICNT) {
  const Int u = INDU < 0 ? -INDU : INDU;
  if (u < 1 || !entryFits(u) || unitWord(u, kUnitCounter) < 0) return 0;
  if (!entryFits(ICNT)) return 0;
  const Int r = cdPagePool.word(ICNT + 6);
  cdPagePool.word(ICNT + 6) = 0;
  return r;
}

Int IWAT00(Int INDU) {
  const Int u = INDU < 0 ? -INDU : INDU;
  if (u >= 1 && entryFits(u)) unitWord(u, kUnitCounter) = -1;
  return 0;
}

Int IFLU00(Int INDU, Int /*LENGTH*/) {
  const Int u = INDU < 0 ? -INDU : INDU;
  if (u < 1 || !entryFits(u)) return -1;
  if (unitWord(u, kUnitOrg) != 2) {
    flushUnit(static_cast<int>(unitWord(u, kUnitNumber)));
    return 0;
  }
  Int errnum = 0, result = 0;
  CioCommit(unitWord(u, kUnitHandle), errnum, result);
  return result;
}

Int ICLS00(Int INDU, Int /*LENGTH*/) {
  const Int u = INDU < 0 ? -INDU : INDU;
  if (u < 1 || !entryFits(u)) return 0;
  if (unitWord(u, kUnitOrg) == 2) {
    Int errnum = 0, result = 0;
    CioClose(unitWord(u, kUnitHandle), errnum, result);
  } else if (unitWord(u, kUnitOrg) == 1) {
    closeUnit(static_cast<int>(unitWord(u, kUnitNumber)));
  }
  return 0;
}

bool unitDeletedOnClose(Int INDU) {
  const Int u = INDU < 0 ? -INDU : INDU;
  if (u < 1 || !entryFits(u) || unitWord(u, kUnitOrg) != 2) return false;
  const CioFile* f = cioFile(unitWord(u, kUnitHandle));
  return f != nullptr && f->deleteOnClose;
}

namespace {

// The open file of direct unit |INDU|, or null.
CioFile* directUnitFile(Int INDU) {
  const Int u = INDU < 0 ? -INDU : INDU;
  if (u < 1 || !entryFits(u) || unitWord(u, kUnitOrg) != 2) return nullptr;
  return cioFile(unitWord(u, kUnitHandle));
}

}  // namespace

Int unitFileBytes(Int INDU) {
  CioFile* f = directUnitFile(INDU);
  if (f == nullptr) return -1;
  const Int u = INDU < 0 ? -INDU : INDU;
  if (writeBehind().settle(unitWord(u, kUnitHandle), true) != 0) return -1;
  return f->file.sizeBytes();
}

Int unitFileWords(Int INDU) {
  const Int bytes = unitFileBytes(INDU);
  return bytes < 0 ? -1 : bytes / static_cast<Int>(sizeof(Int));
}

std::string unitFileName(Int INDU) {
  const CioFile* f = directUnitFile(INDU);
  return f == nullptr ? std::string() : f->path;
}

void ownRecordedLength(Int INDU) {
  if (CioFile* f = directUnitFile(INDU)) f->recordedLengthOwn = true;
}

Int lengthenUnitFile(Int INDU, Int WORDS) {
  CioFile* f = directUnitFile(INDU);
  if (f == nullptr || f->readOnly) return -1;
  if (!f->recordedLengthOwn) return 0;
  const Int u = INDU < 0 ? -INDU : INDU;
  if (writeBehind().settle(unitWord(u, kUnitHandle), true) != 0) return -1;
  if (f->file.sizeWords() >= WORDS) return 0;
  if (f->file.resize(WORDS) != 0) return -1;
  f->uncommitted = true;
  f->lengthWords = std::max(f->lengthWords, WORDS);
  return 0;
}

Int DAOP00(std::string_view NAME, Int ISTAT) {
  if (ISTAT != 1 || isBlank(NAME)) return 0;
  const std::string name = trimmedName(NAME);
  Int errnum = 0, status = 0;
  CioRename(name, name + ".bak", errnum, status);
  if (status >= 0) return 0;
  const std::string line = " *** ERROR ***, DAOP00 has detected CIO Rename  error:";
  CMSG00(line);
  WRLINE(std::string_view(line));
  const std::string sys = systemTextLine(SystemText::Errno, errnum);
  CMSG00(sys);
  WRLINE(std::string_view(sys));
  return -205;
}

Int ISWP00(Int VALUE, Int SLOT) {
  if (SLOT < 1 || SLOT > 100) return -2;
  if (VALUE == 0) return swapStates.slots[SLOT - 1];
  swapStates.slots[SLOT - 1] = VALUE;
  return VALUE;
}

// ---------------------------------------------------------------------------------------
// Transfer statistics and trace
// ---------------------------------------------------------------------------------------

namespace {

constexpr std::string_view kKindNames = "IBWTIBRDIERRMAWTMARDFLSHIAWTIARDICHK";

std::string kindName(Int kind) {
  if (kind < 1 || kind > 9) return "    ";
  return std::string(kKindNames.substr(static_cast<std::size_t>(kind - 1) * 4, 4));
}

Int absv(Int v) { return v < 0 ? -v : v; }

void printSyncTrace(Int code) {
  const TransferState& t = transferState;
  if (transferStatistics.traceLines % 25 == 0) {
    dhsPrint(std::string(" TEXT OP UNIT INDX    N      IP   IA    LAD     IST ") + "      " +
             "MRC     L       IRD    ISKR    IBUF NBUF" + "   IACCL LADASY");
  }
  dhsPrint(" " + kindName(t.kind) + dhsInt(code, 3) + dhsInt(t.unit, 5) + dhsInt(t.INDX, 5) +
           dhsInt(t.N, 5) + dhsInt(t.IP, 8) + dhsInt(t.IA, 5) + dhsInt(t.LAD, 7) +
           dhsInt(t.IST, 8) + dhsInt(t.MRC, 10) + dhsInt(t.L, 6) + dhsInt(t.IRD, 10) +
           dhsInt(t.ISKR, 8) + dhsInt(t.IBUF, 8) + dhsInt(t.NBUF, 5) + dhsInt(t.IACCL, 8) +
           dhsInt(t.LADASY, 7));
}

void printAsyncTrace(Int code) {
  const TransferState& t = transferState;
  if (transferStatistics.traceLines % 25 == 0) {
    dhsPrint(std::string(" TEXT OP UNIT INDX    N      IP   IA    INDI    IST ") + "      " +
             "MRC     INDE    IPF    IPB     IPOS NWTR      NWSI");
  }
  dhsPrint(" " + kindName(t.kind) + dhsInt(code, 3) + dhsInt(t.unit, 5) + dhsInt(t.INDX, 5) +
           dhsInt(t.N, 5) + dhsInt(t.IP, 8) + dhsInt(t.IA, 5) + dhsInt(t.INDI, 8) +
           dhsInt(t.IST, 7) + dhsInt(t.MRC, 10) + dhsInt(t.INDE, 9) + dhsInt(t.IPF, 7) +
           dhsInt(t.IPB, 7) + dhsInt(t.IPOS, 9) + dhsInt(t.NWTR, 5) + dhsInt(t.NWSI, 10));
}

// One line per frame of the chain that starts at the current frame, following forward links
// while they lead to frames (a link at or below a chain header, or a loop, ends the walk).
void printChain() {
  Int lad = transferState.ICURBF;
  const Int limit = storageControl.bufferCount() + 2;
  Int n = 0;
  const Int nwr = storageControl.NWR();
  while (lad > 1 && lad + 3 <= cdPagePool.length() && n <= limit) {
    Int f[5];
    frameHeaderWords(lad, f);
    dhsPrint("      BUFFER LAD=" + dhsInt(lad, 9) + " BACK=" + dhsInt(f[0], 9) + " FORW=" +
             dhsInt(f[1], 9) + " IBUF=" + dhsInt(f[2], 12) + " NRBUF=" + dhsInt(f[3], 7) +
             " STAMP=" + dhsInt(f[4], 10));
    const Int next = f[1];
    if (next <= lad && next < storageControl.nextFree()) break;
    if (next == lad || nwr < 1) break;
    lad = next;
    ++n;
  }
}

}  // namespace

void IOTR00(Int CODE) {
  if (CODE < 0 || CODE > 9) return;
  const Int kind = transferState.kind;
  const Int cd = absv(safe.IPSWCD()), md = absv(safe.IPSWMD());
  if (kind == 3) {
    printSyncTrace(CODE);
    printChain();
    ++transferStatistics.traceLines;
    return;
  }
  ++transferStatistics.calls[static_cast<std::size_t>(CODE)];
  if (kind >= 7 && kind <= 9) {
    if (md <= 2) return;
    printAsyncTrace(CODE);
    if (md > 3) printChain();
    ++transferStatistics.traceLines;
    return;
  }
  if (cd > 1 || md > 1) {
    const Int nwr = storageControl.NWR();
    Int words = transferState.N;
    if (CODE == 2 || CODE == 3 || CODE == 4 || CODE == 7) {
      words = nwr;
    } else if (CODE == 1 && nwr > 0) {
      const Int off = transferState.IP > 0 ? (transferState.IP - 1) % nwr : 0;
      words = std::min(transferState.N, nwr - off);
    }
    transferStatistics.words[static_cast<std::size_t>(CODE)] += words;
    if (cd > 2 || md > 2) {
      printSyncTrace(CODE);
      if (cd > 3 || md > 3) printChain();
      ++transferStatistics.traceLines;
    }
  }
}

}  // namespace pelmox
