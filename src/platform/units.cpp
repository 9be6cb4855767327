// Numbered units 1..99: one table of connections, each with its own buffer that holds either
// bytes read ahead from the file (64 KiB) or bytes waiting to be written (up to 1 MiB).
// Transfers use pread/pwrite at the unit's own position, so positioning (rewind, backspace,
// direct records) costs nothing until the next transfer; a full buffer goes to the writer
// thread (platform/unit_write_behind) and the unit fills a fresh one, and every transfer other
// than a gathered write waits for the unit's buffers in flight. Units 5 and 6, while not
// connected to a file, read standard input and write standard output through the C streams, so
// that their lines keep their order with anything else the process prints there.
//
// Record layouts: formatted lines end in LF (CR LF accepted on input, a last line without LF
// is still a record); unformatted records are framed by their length as a 4-byte
// little-endian integer before and after; direct-access records are RECL bytes at offset
// (REC-1)*RECL, records never written read as zeros.
#include "platform/units.hpp"
#include "platform/failed_writes.hpp"
#include "platform/scratch_files.hpp"
#include "platform/unit_write_behind.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "platform/environment.hpp"
#include "platform/io_status.hpp"
#include "platform/message_box.hpp"

namespace pelmox {
namespace {

constexpr std::size_t kBufferBytes = 64 * 1024;  // read-ahead per unit
// Write-behind per unit: the buffer's full size. Long runs of records (a save file) reach the
// file in pieces this large, which the page cache takes at a fraction of the cost of 64 KiB
// pieces; pages of the buffer that no write reaches are never touched. A buffer that goes to
// the file goes to the writer thread (platform/unit_write_behind) when it holds at least
// kHandOverBytes or the unit's earlier buffers are still in flight; smaller ones (direct
// records written out of order, the few lines before a rewind) are written at once, where the
// hand-over would cost more than the write.
constexpr std::size_t kWriteBehindBytes = kUnitGatherBytes;
constexpr std::size_t kHandOverBytes = 64 * 1024;
constexpr Int kMaxRecordBytes = 0x7fffffff;      // largest unformatted record (signed 4 bytes)
constexpr Int kFrameBytes = 4;                   // one length word of an unformatted record

enum class BufferMode { None, Read, Write };

struct Unit {
  bool open = false;
  int fd = -1;
  std::string path;          // as opened ("" for a scratch file)
  bool stopNoted = false;    // the print file's stop line is noted for a terminating signal
  bool formatted = true;
  Access access = Access::Sequential;
  Int recl = 0;
  bool readOnly = false;
  bool scratch = false;
  bool regular = true;       // a regular file (only those are truncated)
  Int pos = 0;               // byte position of the next sequential transfer
  Int size = 0;              // length of the file, buffered bytes included
  bool stale = false;        // the file holds bytes past SIZE that wait for their cut
  bool pendingNewline = false;  // positioned after a last line that has no LF
  BufferMode mode = BufferMode::None;
  Int bufStart = 0;          // file offset of buf[0]
  std::size_t bufLen = 0;    // bytes of buf in use
  std::unique_ptr<char[]> buf;
};

struct UnitTable {
  std::array<Unit, kMaxUnit + 1> units;  // index 0 unused: units keep their numbers
  char* stdinLine = nullptr;             // getline buffer of the console input
  std::size_t stdinCap = 0;
  std::vector<std::string> records;      // records of one formatted write, reused

  ~UnitTable();
};

UnitTable& table() {
  static UnitTable t;
  return t;
}

bool validUnit(int unit) { return unit >= 1 && unit <= kMaxUnit; }

int unitNumber(const Unit& u) { return int(&u - table().units.data()); }

bool isConsoleUnit(int unit) { return unit == 5 || unit == 6; }

// Runs F, turning an exhausted memory into ios::kNoMemory and any other escaping exception
// into FALLBACK, so that no exception leaves this layer.
template <class F>
int guarded(F&& f, int fallback) noexcept {
  try {
    return f();
  } catch (const std::bad_alloc&) {
    return ios::kNoMemory;
  } catch (...) {
    return fallback;
  }
}

// The errno of the last failed write.
int lastWriteErrno = 0;

// Writes N bytes at OFFSET, repeating partial writes; 0 or ios::kWriteError (its errno kept).
int pwriteAll(int fd, const char* p, std::size_t n, Int offset) {
  const int e = writeWholeAt(fd, p, n, offset);
  if (e == 0) return 0;
  lastWriteErrno = e;
  return ios::kWriteError;
}

// Reads up to N bytes at OFFSET, repeating partial reads; the count read (short only at the
// end of the file) or -1 on a read error.
Int preadSome(int fd, char* p, std::size_t n, Int offset) {
  std::size_t done = 0;
  while (done < n) {
    ssize_t k = ::pread(fd, p + done, n - done, off_t(offset + Int(done)));
    if (k < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (k == 0) break;
    done += std::size_t(k);
  }
  return Int(done);
}

// The print file's unit, whose first failed write is said on standard error (the print file
// cannot carry its own failure), and whether that happened.
int watchedPrintUnit = 0;
bool printWriteFailed = false;
std::string closedPrintFile;  // the print file's path, kept when its unit was closed

int unitNumber(const Unit& u);

// Records a failed write of U's file for the run's end, and says a failed write of the print
// file once, naming the file and the system's reason.
void noteFailedWrite(const Unit& u) {
  recordFailedWrite(u.path, lastWriteErrno != 0 ? lastWriteErrno : EIO);
  if (printWriteFailed || watchedPrintUnit == 0 || unitNumber(u) != watchedPrintUnit) return;
  printWriteFailed = true;
  const char* reason = lastWriteErrno != 0 ? std::strerror(lastWriteErrno) : "error during write";
  showMessageBox("PELMOX", "*** ERROR *** The print file " + u.path +
                               " could not be written: " + reason + ".");
  showMessageBox("PELMOX", "The print from this point on is lost; the run ends with status 2.");
}

// Whether a test refuses the writes of U's file (as a full disk would).
bool refusedWrite(const Unit& u) {
  if (!unitWriteRefusal || !unitWriteRefusal(u.path)) return false;
  lastWriteErrno = ENOSPC;
  return true;
}

void dropBuffer(Unit& u) {
  u.mode = BufferMode::None;
  u.bufLen = 0;
}

// Waits (when WAIT) for the writes of U that the writer thread makes; a failed one not yet
// reported gives ios::kWriteError, said as a failed write of U's own is said.
int settleBehindWrites(Unit& u, bool wait) {
  const int e = settleUnitWrites(unitNumber(u), wait);
  if (e == 0) return 0;
  lastWriteErrno = e;
  noteFailedWrite(u);
  return ios::kWriteError;
}

// Whether the writer holds writes of U or a failure of one: the file is not U's to read or
// change until settleBehindWrites.
bool writesBehind(const Unit& u) {
  return unitWriteFailuresKnown.load(std::memory_order_relaxed) > 0 ||
         unitWritesInFlight(unitNumber(u));
}

// Writes out what waits in the buffer, after the unit's writes in flight; 0 or
// ios::kWriteError (the bytes are dropped either way, so that one failure is reported once).
int flushWrite(Unit& u) {
  const int behind = settleBehindWrites(u, true);
  int st = 0;
  if (u.mode == BufferMode::Write && u.bufLen > 0)
    st = refusedWrite(u) ? ios::kWriteError : pwriteAll(u.fd, u.buf.get(), u.bufLen, u.bufStart);
  if (u.mode == BufferMode::Write) dropBuffer(u);
  if (st != 0) noteFailedWrite(u);
  return behind != 0 ? behind : st;
}

// Sends the buffer, which a write does not continue, to the file: to the writer thread when it
// is large enough to pay or the unit's earlier buffers are still in flight (it must follow
// them), else at once (flushWrite). A failure of an earlier buffer known by now is this call's.
int passOnWrite(Unit& u) {
  const int unit = unitNumber(u);
  if (!unitWritesBehind || (u.bufLen < kHandOverBytes && !unitWritesInFlight(unit)))
    return flushWrite(u);
  if (refusedWrite(u)) {
    dropBuffer(u);
    noteFailedWrite(u);
    return ios::kWriteError;
  }
  if (!handUnitWriteBehind(unit, u.fd, u.path, u.buf, u.bufLen, u.bufStart)) return flushWrite(u);
  dropBuffer(u);
  return settleBehindWrites(u, false);
}

// Makes the buffer hold the file's bytes from OFF on; gives how many bytes from OFF the buffer
// holds (0 at the end of the file) or -1 on a read or write error.
Int fillAt(Unit& u, Int off) {
  if ((u.mode == BufferMode::Write || writesBehind(u)) && flushWrite(u) != 0) return -1;
  // Bytes past the length that a rewrite left in the file are not the file's.
  auto held = [&](Int n) { return u.stale ? std::max<Int>(0, std::min(n, u.size - off)) : n; };
  if (u.mode == BufferMode::Read && off >= u.bufStart && off < u.bufStart + Int(u.bufLen))
    return held(u.bufStart + Int(u.bufLen) - off);
  Int got = preadSome(u.fd, u.buf.get(), kBufferBytes, off);
  if (got < 0) {
    dropBuffer(u);
    return -1;
  }
  u.mode = BufferMode::Read;
  u.bufStart = off;
  u.bufLen = std::size_t(got);
  return held(got);
}

// Reads up to N bytes at OFF into DST through the buffer (large reads go straight to the
// file); the count read (short at the end of the file) or -1 on an error.
Int readAt(Unit& u, Int off, char* dst, std::size_t n) {
  if (u.stale) n = std::size_t(std::max<Int>(0, std::min(Int(n), u.size - off)));
  if (n >= kBufferBytes) {
    if (flushWrite(u) != 0) return -1;
    return preadSome(u.fd, dst, n, off);
  }
  std::size_t done = 0;
  while (done < n) {
    Int avail = fillAt(u, off + Int(done));
    if (avail < 0) return -1;
    if (avail == 0) break;
    std::size_t k = std::min(std::size_t(avail), n - done);
    std::memcpy(dst + done, u.buf.get() + (off + Int(done) - u.bufStart), k);
    done += k;
  }
  return Int(done);
}

// Writes N bytes at OFF through the buffer: writes that continue the buffered ones are
// gathered, others write the buffer out first; large writes go straight to the file.
int writeAt(Unit& u, Int off, const char* src, std::size_t n) {
  if (n == 0) return 0;
  if (u.mode == BufferMode::Read) dropBuffer(u);
  if (u.mode == BufferMode::Write &&
      (off != u.bufStart + Int(u.bufLen) || u.bufLen + n > kWriteBehindBytes)) {
    int st = passOnWrite(u);
    if (st != 0) return st;
  } else if (unitWriteFailuresKnown.load(std::memory_order_relaxed) > 0) {
    // A buffer that the writer failed to write: this write is the unit's next operation.
    int st = settleBehindWrites(u, false);
    if (st != 0) return st;
  }
  if (n >= kWriteBehindBytes) {
    // Straight to the file, after the unit's buffers in flight.
    int st = settleBehindWrites(u, true);
    if (st != 0) return st;
    st = refusedWrite(u) ? ios::kWriteError : pwriteAll(u.fd, src, n, off);
    if (st == 0) u.size = std::max(u.size, off + Int(n));
    if (st != 0) noteFailedWrite(u);
    return st;
  }
  if (u.mode != BufferMode::Write) {
    u.mode = BufferMode::Write;
    u.bufStart = off;
    u.bufLen = 0;
  }
  std::memcpy(u.buf.get() + u.bufLen, src, n);
  u.bufLen += n;
  u.size = std::max(u.size, off + Int(n));
  return 0;
}

// Writes N zero bytes at OFF.
int writeZerosAt(Unit& u, Int off, std::size_t n) {
  static const char zeros[4096] = {};
  while (n > 0) {
    std::size_t k = std::min(n, sizeof zeros);
    int st = writeAt(u, off, zeros, k);
    if (st != 0) return st;
    off += Int(k);
    n -= k;
  }
  return 0;
}

// Cuts the file at LENGTH; 0 or ios::kEndfileError. Files other than regular ones (devices)
// are left as they are.
int truncateAt(Unit& u, Int length) {
  int st = flushWrite(u);
  if (st != 0) return st;
  dropBuffer(u);
  if (u.regular) {
    while (::ftruncate(u.fd, off_t(length)) != 0) {
      if (errno != EINTR) return ios::kEndfileError;
    }
  }
  u.size = length;
  u.stale = false;
  return 0;
}

// Writes out what is buffered and cuts off the bytes that a rewrite left past the file's
// length; 0 or the status of the failed write or cut.
int settleLength(Unit& u) {
  int st = flushWrite(u);
  if (st == 0 && u.stale) st = truncateAt(u, u.size);
  return st;
}

// A sequential write makes its record the last of the file: what follows the position goes.
// The cut itself waits for the next flush, rewind or close (settleLength): a record rewritten
// over the bytes of an earlier one then overwrites pages the file has already, instead of
// freeing them and taking them back one write later. Reads stop at the length meanwhile.
int prepareSequentialWrite(Unit& u) {
  if (u.readOnly) return ios::kWriteToReadOnly;
  if (u.pos < u.size) {
    if (u.mode == BufferMode::Read) dropBuffer(u);
    u.size = u.pos;
    u.stale = u.regular;
  }
  return 0;
}

void putLe32(char* p, std::uint32_t v) {
  p[0] = char(v & 0xff);
  p[1] = char((v >> 8) & 0xff);
  p[2] = char((v >> 16) & 0xff);
  p[3] = char((v >> 24) & 0xff);
}

std::uint32_t getLe32(const char* p) {
  auto b = [p](int i) { return std::uint32_t(static_cast<unsigned char>(p[i])); };
  return b(0) | (b(1) << 8) | (b(2) << 16) | (b(3) << 24);
}

// Closes the file of U (deleting it when DELETE_FILE) and clears the entry; keeps the buffer
// for the next opening. 0, ios::kWriteError when buffered bytes could not be written, or
// ios::kCloseError.
int closeEntry(Unit& u, bool deleteFile) {
  if (!u.open) return 0;
  if (watchedPrintUnit != 0 && unitNumber(u) == watchedPrintUnit) closedPrintFile = u.path;
  int st = settleLength(u);
  if (::close(u.fd) != 0 && st == 0 && errno != EINTR) st = ios::kCloseError;
  if (deleteFile && !u.scratch && ::unlink(u.path.c_str()) != 0 && errno != ENOENT && st == 0)
    st = ios::kCloseError;
  std::unique_ptr<char[]> buf = std::move(u.buf);
  u = Unit{};
  u.buf = std::move(buf);
  return st;
}

UnitTable::~UnitTable() {
  // The process ends without closeAllUnits: still write out what is buffered.
  for (Unit& u : units) closeEntry(u, false);
  stopUnitWriter();
  std::fflush(stdout);
  std::free(stdinLine);
}

// What an operation finds on UNIT: a connected file (U set), the console (U null, status 0),
// or a status (invalid unit, not open).
int lookup(int unit, Unit*& u) {
  u = nullptr;
  if (!validUnit(unit)) return ios::kInvalidUnit;
  Unit& e = table().units[std::size_t(unit)];
  if (e.open) {
    u = &e;
    return 0;
  }
  return isConsoleUnit(unit) ? 0 : ios::kNotOpen;
}

// Reads one line of standard input (console unit 5) into RECORD.
int consoleReadLine(std::string& record) {
  UnitTable& t = table();
  ssize_t n = ::getline(&t.stdinLine, &t.stdinCap, stdin);
  if (n < 0) {
    bool eof = std::feof(stdin) != 0;
    int err = errno;
    std::clearerr(stdin);
    if (eof) return ios::kEndOfFile;
    return err == ENOMEM ? ios::kNoMemory : ios::kReadError;
  }
  std::size_t len = std::size_t(n);
  if (len > 0 && t.stdinLine[len - 1] == '\n') --len;
  if (len > 0 && t.stdinLine[len - 1] == '\r') --len;
  record.assign(t.stdinLine, len);
  return 0;
}

// Writes one line to standard output (console unit 6).
int consoleWriteLine(std::string_view record) {
  if (!record.empty() && std::fwrite(record.data(), 1, record.size(), stdout) != record.size())
    return ios::kWriteError;
  if (std::fputc('\n', stdout) == EOF) return ios::kWriteError;
  return 0;
}

// Checks that UNIT takes a formatted sequential write; U is null for the console.
int checkFormattedWrite(int unit, Unit*& u) {
  int st = lookup(unit, u);
  if (st != 0) return st;
  if (!u) return unit == 5 ? ios::kWriteToReadOnly : 0;
  if (!u->formatted || u->access != Access::Sequential) return ios::kMixedAccess;
  if (u->readOnly) return ios::kWriteToReadOnly;
  return 0;
}

// Checks that UNIT takes a formatted sequential read; U is null for the console.
int checkFormattedRead(int unit, Unit*& u) {
  int st = lookup(unit, u);
  if (st != 0) return st;
  if (!u) return unit == 6 ? ios::kReadError : 0;
  if (!u->formatted || u->access != Access::Sequential) return ios::kMixedAccess;
  return 0;
}

// Checks that UNIT is a file connected for unformatted sequential records.
int checkUnformatted(int unit, Unit*& u) {
  int st = lookup(unit, u);
  if (st != 0) return st;
  if (!u || u->formatted || u->access != Access::Sequential) return ios::kMixedAccess;
  return 0;
}

// Checks that UNIT is a file connected for direct access and that REC is a record number
// whose offset fits; OFFSET receives the record's first byte.
int checkDirect(int unit, Int rec, Unit*& u, Int& offset) {
  int st = lookup(unit, u);
  if (st != 0) return st;
  if (!u || u->access != Access::Direct) return ios::kMixedAccess;
  if (rec < 1 || rec - 1 > (std::numeric_limits<Int>::max() - u->recl) / u->recl)
    return ios::kRecordOutsideRange;
  offset = (rec - 1) * u->recl;
  return 0;
}

// Maps the error of a failed open(2) to an input/output status.
int openErrorStatus(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return ios::kFileNotFound;
    case EEXIST:
      return ios::kFileExists;
    case ENAMETOOLONG:
      return ios::kFileNameError;
    default:
      return ios::kOpenFailure;
  }
}

// Opens the file of SPEC (or a scratch file); FD and PATH receive it. 0 or a status.
int openFile(const UnitOpen& spec, int& fd, std::string& path) {
  fd = -1;
  if (spec.status == OpenStatus::Scratch) {
    std::string tmpl = tmpDir();
    while (tmpl.size() > 1 && tmpl.back() == '/') tmpl.pop_back();
    tmpl += "/pelmox-scratch-XXXXXX";
    if (tmpl.size() >= PATH_MAX) return ios::kFileNameError;
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return ios::kOpenFailure;
    ::unlink(name.data());  // nameless from now on: gone when the descriptor closes
    path.clear();
    return 0;
  }
  // Names may come blank-padded from fixed-width texts.
  std::string_view name = spec.file;
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  if (name.empty() || name.size() >= PATH_MAX || name.find('\0') != std::string_view::npos)
    return ios::kFileNameError;
  path.assign(name);
  int flags = (spec.readOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC;
  switch (spec.status) {
    case OpenStatus::Old: break;
    case OpenStatus::New: flags |= O_CREAT | O_EXCL; break;
    case OpenStatus::Unknown: flags |= O_CREAT; break;
    case OpenStatus::Replace: flags |= O_CREAT | O_TRUNC; break;
    case OpenStatus::Scratch: break;
  }
  do {
    fd = ::open(path.c_str(), flags, 0644);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return openErrorStatus(errno);
  return 0;
}

int openUnitImpl(int unit, const UnitOpen& spec) {
  if (!validUnit(unit)) return ios::kInvalidUnit;
  Unit& u = table().units[std::size_t(unit)];
  closeEntry(u, false);
  // The file may be one that another unit writes: what that unit handed over is on it first.
  awaitAllUnitWrites();
  if (spec.access == Access::Direct && spec.recl <= 0) return ios::kKeywordValueError;
  if (spec.readOnly &&
      (spec.status == OpenStatus::Replace || spec.status == OpenStatus::Scratch))
    return ios::kKeywordValueError;

  int fd = -1;
  std::string path;
  int st = openFile(spec, fd, path);
  if (st != 0) return st;
  struct stat sb {};
  if (::fstat(fd, &sb) != 0 || S_ISDIR(sb.st_mode)) {
    ::close(fd);
    return ios::kOpenFailure;
  }
  if (!u.buf) u.buf.reset(new char[kWriteBehindBytes]);
  u.open = true;
  u.fd = fd;
  u.path = std::move(path);
  u.formatted = spec.formatted;
  u.access = spec.access;
  u.recl = spec.recl;
  u.readOnly = spec.readOnly;
  u.scratch = spec.status == OpenStatus::Scratch;
  u.regular = S_ISREG(sb.st_mode);
  u.size = u.regular ? Int(sb.st_size) : 0;
  u.pos = 0;
  if (spec.append && spec.access == Access::Sequential) {
    u.pos = u.size;
    // A text whose last line has no LF: the next line written starts a line of its own.
    if (spec.formatted && u.size > 0) {
      char last = '\n';
      if (readAt(u, u.size - 1, &last, 1) == 1 && last != '\n') u.pendingNewline = true;
    }
  }
  return 0;
}

std::array<UnitErrorTrail, 100>& errorTrails() {
  static std::array<UnitErrorTrail, 100> trails;
  return trails;
}
std::array<bool, 100>& errorTrailWatched() {
  static std::array<bool, 100> watched{};
  return watched;
}

// Adds RECORD, just written on UNIT, to the unit's error trail when it is watched.
void noteErrorLine(int unit, std::string_view record) {
  if (unit < 0 || unit >= 100 || !errorTrailWatched()[std::size_t(unit)]) return;
  UnitErrorTrail& t = errorTrails()[std::size_t(unit)];
  // "ERROR" or "Error" anywhere: one pass over the record's E's.
  bool error = false;
  for (std::size_t at = record.find('E'); at != std::string_view::npos && !error;
       at = record.find('E', at + 1)) {
    const std::string_view rest = record.substr(at + 1, 4);
    error = rest == "RROR" || rest == "rror";
  }
  if (error) {
    ++t.errorLines;
    if (t.open && t.passages.back().size() < kErrorPassageLines) {
      t.passages.back().emplace_back(record);
      return;
    }
    t.open = t.passages.size() < kKeptErrorPassages;
    if (t.open) t.passages.push_back({std::string(record)});
    return;
  }
  if (!t.open) return;
  if (record.find_first_not_of(' ') == std::string_view::npos ||
      t.passages.back().size() >= kErrorPassageLines) {
    t.open = false;
    return;
  }
  t.passages.back().emplace_back(record);
}

int writeLineImpl(int unit, std::string_view record) {
  Unit* u = nullptr;
  int st = checkFormattedWrite(unit, u);
  if (st != 0) return st;
  if (!u) return consoleWriteLine(record);
  st = prepareSequentialWrite(*u);
  if (st != 0) return st;
  if (u->pendingNewline) {
    st = writeAt(*u, u->pos, "\n", 1);
    if (st != 0) return st;
    u->pos += 1;
    u->pendingNewline = false;
  }
  st = writeAt(*u, u->pos, record.data(), record.size());
  if (st != 0) return st;
  u->pos += Int(record.size());
  st = writeAt(*u, u->pos, "\n", 1);
  if (st != 0) return st;
  u->pos += 1;
  noteErrorLine(unit, record);
  // The print file, once written, is one that a terminating signal ends with its stop line.
  if (unit == watchedPrintUnit && !u->path.empty() && !u->stopNoted) {
    noteStopOnSignal(u->path, "  *** PELMOX STOPPED");
    u->stopNoted = true;
  }
  return 0;
}

int readLineImpl(int unit, std::string& record) {
  Unit* u = nullptr;
  int st = checkFormattedRead(unit, u);
  if (st != 0) return st;
  if (!u) return consoleReadLine(record);
  record.clear();
  bool any = false;
  for (;;) {
    Int avail = fillAt(*u, u->pos);
    if (avail < 0) return ios::kReadError;
    if (avail == 0) {
      if (!any) return ios::kEndOfFile;
      u->pendingNewline = true;  // a last line without LF
      break;
    }
    const char* p = u->buf.get() + (u->pos - u->bufStart);
    const void* lf = std::memchr(p, '\n', std::size_t(avail));
    if (lf) {
      std::size_t k = std::size_t(static_cast<const char*>(lf) - p);
      record.append(p, k);
      u->pos += Int(k) + 1;
      break;
    }
    record.append(p, std::size_t(avail));
    u->pos += avail;
    any = true;
  }
  if (!record.empty() && record.back() == '\r') record.pop_back();
  return 0;
}

// Backspace over one line: the previous record starts after the LF before the one that ends it.
int backspaceFormatted(Unit& u) {
  u.pendingNewline = false;
  if (u.pos <= 0) return 0;
  char c = 0;
  if (readAt(u, u.pos - 1, &c, 1) != 1) return ios::kReadError;
  Int end = (c == '\n') ? u.pos - 1 : u.pos;  // the previous record's text is before END
  char chunk[8192];
  while (end > 0) {
    Int from = std::max<Int>(0, end - Int(sizeof chunk));
    std::size_t n = std::size_t(end - from);
    if (readAt(u, from, chunk, n) != Int(n)) return ios::kReadError;
    const void* lf = ::memrchr(chunk, '\n', n);
    if (lf) {
      u.pos = from + Int(static_cast<const char*>(lf) - chunk) + 1;
      return 0;
    }
    end = from;
  }
  u.pos = 0;
  return 0;
}

// Backspace over one unformatted record through its trailing length.
int backspaceUnformatted(Unit& u) {
  if (u.pos <= 0) return 0;
  if (u.pos < 2 * kFrameBytes) return ios::kIllegalUnformatted;
  char tail[4], head[4];
  if (readAt(u, u.pos - kFrameBytes, tail, 4) != 4) return ios::kReadError;
  Int len = Int(getLe32(tail));
  if (len > u.pos - 2 * kFrameBytes) return ios::kIllegalUnformatted;
  Int start = u.pos - 2 * kFrameBytes - len;
  if (readAt(u, start, head, 4) != 4) return ios::kReadError;
  if (Int(getLe32(head)) != len) return ios::kIllegalUnformatted;
  u.pos = start;
  return 0;
}

int readRecordImpl(int unit, std::vector<unsigned char>& bytes) {
  Unit* u = nullptr;
  int st = checkUnformatted(unit, u);
  if (st != 0) return st;
  char frame[4];
  Int got = readAt(*u, u->pos, frame, 4);
  if (got < 0) return ios::kReadError;
  if (got == 0) return ios::kEndOfFile;
  if (got < 4) return ios::kIllegalUnformatted;  // a frame cut short by the end of the file
  Int len = Int(getLe32(frame));
  // The record and its trailing length must lie inside the file: a damaged length never
  // leads to a large allocation.
  if (len > u->size - u->pos - 2 * kFrameBytes) return ios::kIllegalUnformatted;
  bytes.resize(std::size_t(len));
  if (len > 0) {
    got = readAt(*u, u->pos + kFrameBytes, reinterpret_cast<char*>(bytes.data()),
                 std::size_t(len));
    if (got < 0) return ios::kReadError;
    if (got != len) return ios::kIllegalUnformatted;
  }
  got = readAt(*u, u->pos + kFrameBytes + len, frame, 4);
  if (got < 0) return ios::kReadError;
  if (got != 4 || Int(getLe32(frame)) != len) return ios::kIllegalUnformatted;
  u->pos += len + 2 * kFrameBytes;
  return 0;
}

// Scatter reads of many framed records: each record's leading frame, head, body and trailing
// frame go to their own places, so that the bodies land end to end in the caller's area
// without passing through a buffer. Frames of neighbouring records share one piece.
int peekSplitRecordsImpl(int unit, Int count, std::size_t bytes, std::size_t head, void* heads,
                         void* data) {
  Unit* u = nullptr;
  int st = checkUnformatted(unit, u);
  if (st != 0) return st;
  if (count <= 0) return 0;
  if (head > bytes || bytes > std::size_t(kMaxRecordBytes) || (head > 0 && !heads) ||
      (bytes > head && !data))
    return ios::kReadError;
  const Int stride = Int(bytes) + 2 * kFrameBytes;
  if (count > (u->size - u->pos) / stride) return ios::kEndOfFile;
  if (flushWrite(*u) != 0) return ios::kReadError;
  constexpr Int kRecordsPerRead = 256;  // four pieces a record stay below IOV_MAX (1024)
  std::vector<std::uint32_t> frames(std::size_t(2 * std::min(count, kRecordsPerRead)));
  std::vector<iovec> pieces;
  pieces.reserve(std::size_t(4 * kRecordsPerRead));
  auto add = [&](void* base, std::size_t n) {
    if (n == 0) return;
    if (!pieces.empty()) {
      iovec& last = pieces.back();
      if (static_cast<char*>(last.iov_base) + last.iov_len == base) {
        last.iov_len += n;
        return;
      }
    }
    pieces.push_back(iovec{base, n});
  };
  const std::size_t body = bytes - head;
  for (Int first = 0; first < count; first += kRecordsPerRead) {
    const Int n = std::min(kRecordsPerRead, count - first);
    pieces.clear();
    for (Int r = 0; r < n; ++r) {
      const Int k = first + r;
      add(&frames[std::size_t(2 * r)], kFrameBytes);
      add(static_cast<char*>(heads) + std::size_t(k) * head, head);
      add(static_cast<char*>(data) + std::size_t(k) * body, body);
      add(&frames[std::size_t(2 * r + 1)], kFrameBytes);
    }
    const Int want = n * stride;
    Int off = u->pos + first * stride, done = 0;
    std::size_t at = 0;  // first piece not yet read whole
    while (done < want) {
      const int m = int(std::min<std::size_t>(pieces.size() - at, IOV_MAX));
      const ssize_t k = ::preadv(u->fd, pieces.data() + at, m, off_t(off));
      if (k < 0) {
        if (errno == EINTR) continue;
        return ios::kReadError;
      }
      if (k == 0) return ios::kIllegalUnformatted;  // the file ended inside the records
      done += k;
      off += k;
      // Steps past the pieces read whole and trims the one read in part.
      std::size_t left = std::size_t(k);
      while (left > 0 && left >= pieces[at].iov_len) left -= pieces[at++].iov_len;
      if (left > 0) {
        pieces[at].iov_base = static_cast<char*>(pieces[at].iov_base) + left;
        pieces[at].iov_len -= left;
      }
    }
    for (Int r = 0; r < 2 * n; ++r) {
      char le[4];
      std::memcpy(le, &frames[std::size_t(r)], 4);
      if (Int(getLe32(le)) != Int(bytes)) return ios::kIllegalUnformatted;
    }
  }
  return 0;
}

int skipRecordsImpl(int unit, Int count, std::size_t bytes) {
  Unit* u = nullptr;
  int st = checkUnformatted(unit, u);
  if (st != 0) return st;
  if (count <= 0) return 0;
  const Int stride = Int(bytes) + 2 * kFrameBytes;
  if (count > (u->size - u->pos) / stride) return ios::kEndOfFile;
  u->pos += count * stride;
  return 0;
}

int writeRecordImpl(int unit, const void* data, std::size_t bytes) {
  Unit* u = nullptr;
  int st = checkUnformatted(unit, u);
  if (st != 0) return st;
  if (u->readOnly) return ios::kWriteToReadOnly;
  if (bytes > std::size_t(kMaxRecordBytes)) return ios::kRecordOverflow;
  if (bytes > 0 && !data) return ios::kWriteError;
  st = prepareSequentialWrite(*u);
  if (st != 0) return st;
  char frame[4];
  putLe32(frame, std::uint32_t(bytes));
  Int at = u->pos;
  const std::size_t frameBytes = std::size_t(kFrameBytes), framed = bytes + 2 * frameBytes;
  if (u->mode == BufferMode::Write && at == u->bufStart + Int(u->bufLen) &&
      u->bufLen + framed <= kWriteBehindBytes &&
      unitWriteFailuresKnown.load(std::memory_order_relaxed) == 0) {
    // The record continues what the buffer holds: length, bytes and length go in at once.
    char* p = u->buf.get() + u->bufLen;
    std::memcpy(p, frame, frameBytes);
    if (bytes > 0) std::memcpy(p + frameBytes, data, bytes);
    std::memcpy(p + frameBytes + bytes, frame, frameBytes);
    u->bufLen += framed;
    u->pos = at + Int(framed);
    u->size = std::max(u->size, u->pos);
    return 0;
  }
  if ((st = writeAt(*u, at, frame, 4)) != 0) return st;
  if ((st = writeAt(*u, at + kFrameBytes, static_cast<const char*>(data), bytes)) != 0)
    return st;
  if ((st = writeAt(*u, at + kFrameBytes + Int(bytes), frame, 4)) != 0) return st;
  u->pos = at + Int(bytes) + 2 * kFrameBytes;
  return 0;
}

int writeDirectImpl(int unit, Int rec, const void* data, std::size_t bytes) {
  Unit* u = nullptr;
  Int offset = 0;
  int st = checkDirect(unit, rec, u, offset);
  if (st != 0) return st;
  if (u->readOnly) return ios::kWriteToReadOnly;
  if (bytes > std::size_t(u->recl)) return ios::kInconsistentRecordLength;
  if (bytes > 0 && !data) return ios::kWriteError;
  if ((st = writeAt(*u, offset, static_cast<const char*>(data), bytes)) != 0) return st;
  return writeZerosAt(*u, offset + Int(bytes), std::size_t(u->recl) - bytes);
}

int readDirectImpl(int unit, Int rec, void* data, std::size_t bytes) {
  Unit* u = nullptr;
  Int offset = 0;
  int st = checkDirect(unit, rec, u, offset);
  if (st != 0) return st;
  if (bytes > std::size_t(u->recl)) return ios::kInconsistentRecordLength;
  if (offset >= u->size) return ios::kEndOfFile;
  if (bytes == 0) return 0;
  if (!data) return ios::kReadError;
  char* dst = static_cast<char*>(data);
  Int got = readAt(*u, offset, dst, bytes);
  if (got < 0) return ios::kReadError;
  // A record cut short by the end of the file reads as zeros beyond it.
  if (std::size_t(got) < bytes) std::memset(dst + got, 0, bytes - std::size_t(got));
  return 0;
}

int readDirectRecordsImpl(int unit, Int rec, Int count, void* data) {
  Unit* u = nullptr;
  Int offset = 0;
  int st = checkDirect(unit, rec, u, offset);
  if (st != 0) return st;
  if (count <= 0) return 0;
  if (count > (std::numeric_limits<Int>::max() - offset) / u->recl) return ios::kRecordOutsideRange;
  const Int bytes = count * u->recl;
  if (offset + bytes > u->size) return ios::kEndOfFile;
  if (!data) return ios::kReadError;
  // Straight from the file whatever the size: a few records read through the read-ahead
  // buffer would fill all of it first, and the buffer could hold what another process has
  // rewritten since.
  if (flushWrite(*u) != 0) return ios::kReadError;
  if (preadSome(u->fd, static_cast<char*>(data), std::size_t(bytes), offset) != bytes) return ios::kReadError;
  return 0;
}

// Positioning operations are for sequential files; on the console they do nothing.
int positionCheck(int unit, Unit*& u) {
  int st = lookup(unit, u);
  if (st != 0) return st;
  if (u && u->access != Access::Sequential) return ios::kMixedAccess;
  return 0;
}

}  // namespace

int openUnit(int unit, const UnitOpen& spec) {
  return guarded([&] { return openUnitImpl(unit, spec); }, ios::kOpenFailure);
}

int lastUnitWriteError() { return lastWriteErrno; }

void watchPrintUnit(int unit) { watchedPrintUnit = validUnit(unit) ? unit : 0; }

bool printUnitFailed() { return printWriteFailed; }

std::string printUnitFile() {
  if (watchedPrintUnit != 0) {
    const Unit& u = table().units[std::size_t(watchedPrintUnit)];
    if (u.open) return u.path;
  }
  return closedPrintFile;
}

void watchErrorLines(int unit) {
  if (unit >= 0 && unit < 100) errorTrailWatched()[std::size_t(unit)] = true;
}

const UnitErrorTrail& errorTrailOf(int unit) {
  static const UnitErrorTrail none;
  if (unit < 0 || unit >= 100 || !errorTrailWatched()[std::size_t(unit)]) return none;
  return errorTrails()[std::size_t(unit)];
}

void resetErrorTrails() {
  errorTrailWatched().fill(false);
  for (UnitErrorTrail& t : errorTrails()) t = UnitErrorTrail{};
}

void resetPrintUnitWatch() {
  watchedPrintUnit = 0;
  printWriteFailed = false;
  closedPrintFile.clear();
}

int closeUnit(int unit, bool deleteFile) {
  if (!validUnit(unit)) return ios::kInvalidUnit;
  return closeEntry(table().units[std::size_t(unit)], deleteFile);
}

int rewindUnit(int unit) {
  Unit* u = nullptr;
  int st = positionCheck(unit, u);
  if (st != 0 || !u) return st;
  st = settleLength(*u);
  u->pos = 0;
  u->pendingNewline = false;
  return st;
}

int backspaceUnit(int unit) {
  Unit* u = nullptr;
  int st = positionCheck(unit, u);
  if (st != 0 || !u) return st;
  return u->formatted ? backspaceFormatted(*u) : backspaceUnformatted(*u);
}

int endfileUnit(int unit) {
  Unit* u = nullptr;
  int st = positionCheck(unit, u);
  if (st != 0 || !u) return st;
  if (u->readOnly) return ios::kWriteToReadOnly;
  return truncateAt(*u, u->pos);
}

int flushUnit(int unit) {
  Unit* u = nullptr;
  int st = lookup(unit, u);
  if (st != 0) return st;
  if (!u) return (unit == 6 && std::fflush(stdout) != 0) ? ios::kWriteError : 0;
  return settleLength(*u);
}

UnitInquiry inquireUnit(int unit) {
  UnitInquiry q;
  Unit* u = nullptr;
  if (lookup(unit, u) != 0) return q;
  q.open = true;
  if (!u) {
    q.readOnly = unit == 5;
    return q;
  }
  q.file = u->path;
  q.formatted = u->formatted;
  q.access = u->access;
  q.recl = u->recl;
  q.readOnly = u->readOnly;
  return q;
}

int appendLineToFile(std::string_view path, std::string_view record) {
  while (!path.empty() && path.back() == ' ') path.remove_suffix(1);
  if (path.empty() || path.size() >= PATH_MAX || path.find('\0') != std::string_view::npos)
    return ios::kFileNameError;
  const std::string name(path);
  int fd = -1;
  do {
    fd = ::open(name.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return openErrorStatus(errno);
  struct stat sb {};
  if (::fstat(fd, &sb) != 0 || S_ISDIR(sb.st_mode)) {
    ::close(fd);
    return ios::kOpenFailure;
  }
  std::string line;
  line.reserve(record.size() + 1);
  line.append(record);
  line += '\n';
  // One write call: with O_APPEND the kernel places the whole line at the end of the file as
  // it stands then, whatever other processes append beside it.
  ssize_t written = -1;
  do {
    written = ::write(fd, line.data(), line.size());
  } while (written < 0 && errno == EINTR);
  const bool whole = written == static_cast<ssize_t>(line.size());
  if (::close(fd) != 0 && whole) return ios::kCloseError;
  return whole ? 0 : ios::kWriteError;
}

bool fileExists(const std::string& path) {
  std::string_view name = path;
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  if (name.empty() || name.size() >= PATH_MAX || name.find('\0') != std::string_view::npos)
    return false;
  struct stat sb {};
  return ::stat(std::string(name).c_str(), &sb) == 0;
}

namespace {
thread_local std::vector<UnitWritesHeld::Write>* heldWrites = nullptr;  // this thread's hold

// True, holding the write, when this thread's unit writes are held.
bool holdWrite(int kind, int unit, Int rec, const void* data, std::size_t bytes) {
  if (heldWrites == nullptr) return false;
  heldWrites->push_back({kind, unit, rec, std::string(static_cast<const char*>(data), bytes)});
  return true;
}
}  // namespace

UnitWritesHeld::UnitWritesHeld() { heldWrites = &writes_; }

UnitWritesHeld::~UnitWritesHeld() { drop(); }

void UnitWritesHeld::stop() {
  if (holding_) heldWrites = nullptr;
  holding_ = false;
}

void UnitWritesHeld::release() {
  stop();
  for (const Write& w : writes_) {
    if (w.kind == 0) writeLine(w.unit, w.bytes);
    else if (w.kind == 1) writeRecord(w.unit, w.bytes.data(), w.bytes.size());
    else writeDirect(w.unit, w.rec, w.bytes.data(), w.bytes.size());
  }
  writes_.clear();
}

void UnitWritesHeld::drop() {
  stop();
  writes_.clear();
}

int writeLine(int unit, std::string_view record) {
  if (holdWrite(0, unit, 0, record.data(), record.size())) return 0;
  return guarded([&] { return writeLineImpl(unit, record); }, ios::kWriteError);
}

int readLine(int unit, std::string& record) {
  return guarded([&] { return readLineImpl(unit, record); }, ios::kReadError);
}

int writeUnit(int unit, std::string_view fmt, std::span<const FmtItem> items) {
  if (heldWrites != nullptr) {
    // Held as the lines it makes.
    int cst = 0;
    const Format& f = cachedFormat(fmt, &cst);
    if (cst != 0) return cst;
    std::vector<std::string> records;
    const int fst = f.write(items, records);
    for (const std::string& r : records) holdWrite(0, unit, 0, r.data(), r.size());
    return fst;
  }
  return guarded(
      [&] {
        Unit* u = nullptr;
        int st = checkFormattedWrite(unit, u);
        if (st != 0) return st;
        int cst = 0;
        const Format& f = cachedFormat(fmt, &cst);
        if (cst != 0) return cst;
        std::vector<std::string>& records = table().records;
        records.clear();
        int fst = f.write(items, records);
        for (const std::string& r : records) {
          st = writeLineImpl(unit, r);
          if (st != 0) return st;
        }
        return fst;
      },
      ios::kWriteError);
}

int readUnit(int unit, std::string_view fmt, std::span<const FmtItem> items) {
  return guarded(
      [&] {
        Unit* u = nullptr;
        int st = checkFormattedRead(unit, u);
        if (st != 0) return st;
        int cst = 0;
        const Format& f = cachedFormat(fmt, &cst);
        if (cst != 0) return cst;
        int lineStatus = 0;
        auto next = [&](std::string& rec) {
          int s = readLineImpl(unit, rec);
          if (s != 0) {
            lineStatus = s;
            return false;
          }
          return true;
        };
        st = f.read(next, items);
        if (lineStatus > 0) return lineStatus;  // a read error rather than the end of the file
        return st;
      },
      ios::kReadError);
}

int writeRecord(int unit, const void* data, std::size_t bytes) {
  if (holdWrite(1, unit, 0, data, bytes)) return 0;
  return guarded([&] { return writeRecordImpl(unit, data, bytes); }, ios::kWriteError);
}

int readRecord(int unit, std::vector<unsigned char>& bytes) {
  return guarded([&] { return readRecordImpl(unit, bytes); }, ios::kReadError);
}

int peekSplitRecords(int unit, Int count, std::size_t bytes, std::size_t head, void* heads,
                     void* data) {
  return guarded([&] { return peekSplitRecordsImpl(unit, count, bytes, head, heads, data); },
                 ios::kReadError);
}

int skipRecords(int unit, Int count, std::size_t bytes) {
  return guarded([&] { return skipRecordsImpl(unit, count, bytes); }, ios::kReadError);
}

int writeDirect(int unit, Int rec, const void* data, std::size_t bytes) {
  if (holdWrite(2, unit, rec, data, bytes)) return 0;
  return guarded([&] { return writeDirectImpl(unit, rec, data, bytes); }, ios::kWriteError);
}

int readDirect(int unit, Int rec, void* data, std::size_t bytes) {
  return guarded([&] { return readDirectImpl(unit, rec, data, bytes); }, ios::kReadError);
}

int readDirectRecords(int unit, Int rec, Int count, void* data) {
  return guarded([&] { return readDirectRecordsImpl(unit, rec, count, data); }, ios::kReadError);
}

void closeAllUnits() {
  for (int unit = 1; unit <= kMaxUnit; ++unit) closeUnit(unit, false);
  std::fflush(stdout);
}

Int unitFileSize(int unit) {
  Unit* u = nullptr;
  if (lookup(unit, u) != 0 || !u) return -1;
  return u->size;
}

Int refreshedUnitFileSize(int unit) {
  Unit* u = nullptr;
  if (lookup(unit, u) != 0 || !u || !u->regular) return -1;
  if (settleLength(*u) != 0) return -1;
  struct stat sb {};
  if (::fstat(u->fd, &sb) != 0) return -1;
  u->size = Int(sb.st_size);
  return u->size;
}

void resetUnits() {
  closeAllUnits();
  resetPrintUnitWatch();
  resetFailedWrite();
  resetErrorTrails();
  UnitTable& t = table();
  for (Unit& u : t.units) u.buf.reset();
  releaseUnitWriteBuffers();
  std::free(t.stdinLine);
  t.stdinLine = nullptr;
  t.stdinCap = 0;
  t.records = {};
}

}  // namespace pelmox
