// Writing an in-core matrix as a new supermatrix: the MDI is built from the caller's partition
// boundaries and written in one piece, then every block gets its own space on the file (also a
// block of zeros, so that later additions find space) and the MA is written last with all
// addresses. Partitions are checked before anything is reserved: boundaries that do not rise
// from 1 would make the block copies read outside the caller's array.
#include "matrix/incore_to_supermatrix.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

#include "datahandling/allocation_accounts.hpp"
#include "datahandling/buffer_pool.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/low_level_files.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "matrix/matrix_messages.hpp"
#include "platform/large_memory.hpp"

namespace pelmox {

namespace {

constexpr std::string_view kFlagLine = "(/,'     ERROR FLAG =',I3)";

// Whether the N + 1 boundaries in P rise strictly from 1.
bool risingFromOne(const Int* p, Int n) {
  if (n < 1 || p[0] != 1) return false;
  for (Int k = 1; k <= n; ++k)
    if (p[k] <= p[k - 1]) return false;
  return true;
}

void reportMrit82(Int flag) {
  writeIW("(/,/,/,' *** ERROR RETURN FROM MRIT82 ***')");
  writeIW(kFlagLine, {flag});
}

}  // namespace

namespace {

// Words kept for one control-data array: TARGET (0 none) from word FIRST on, SIZE of them in
// WORDS (kControlRunWords of room, taken with the first words kept).
struct Run {
  Int target = 0;
  Int first = 0;
  std::size_t size = 0;
  std::unique_ptr<Int[]> words;
};
// Items kept for one matrix-data file: TARGET (0 none) from item FIRST on, SIZE of them in
// AREA (kDataRunWords of room, a large area: null until the first items come); the room up to
// item AHEAD (a multiple of a cache line's items) has been asked into the cache.
struct DataRun {
  Int target = 0;
  Int first = 0;
  std::size_t size = 0;
  Real* area = nullptr;
  std::size_t ahead = 0;
};
// Words of control-data array IA taken in one piece and handed out from NEXT on, END the
// array's allocation pointer after the piece.
struct Reserve {
  Int ia = 0;
  Int next = 0;
  Int end = 0;
};
// The description words, in array IA, of the matrices stored since the last flush lie in
// LOW .. HIGH (IA 0: none; -1: any array).
struct StoredRange {
  Int ia = 0, low = 0, high = 0;
};
constexpr Int kAllWords = Int{1} << 62;
struct InCoreWriteBatch {
  bool open = false;
  std::array<Run, 2> control;       // the description and the address arrays
  std::array<DataRun, 2> data;      // the files of the blocks
  bool writtenBehind = false;       // data runs queued to the writer since the last flush
  std::array<Reserve, 2> reserves;  // the description and the address arrays
  // Per description array, the lowest and highest description word of the matrices stored
  // since the last flush: a matrix between them may still have words kept. A range, not a set
  // of words: noting a matrix costs no memory traffic, and a release that asks about a matrix
  // inside the range without being one of them only flushes early, which changes no word.
  std::array<StoredRange, 4> stored;
};
InCoreWriteBatch batch;
// The most words a run keeps: control words in runs of a page; matrix data in runs of one
// large area, long enough that the data handling system writes their whole blocks past its
// buffer frames (transfers of DIRTRA words or more, 16,000 unless the run sets it), so that the
// stored matrices do not push the element records and the control data out of the frames.
constexpr std::size_t kControlRunWords = 4096;
constexpr std::size_t kDataRunWords = kLargeAreaBytes / sizeof(Real);

// Notes that the matrix whose description is word IP of array IA was stored under the batch;
// with more description arrays than ranges, the last range widens to every word.
void noteStored(std::array<StoredRange, 4>& ranges, Int IA, Int IP) {
  for (StoredRange& r : ranges) {
    if (r.ia == IA || r.ia == 0) {
      r.low = r.ia == 0 ? IP : std::min(r.low, IP);
      r.high = r.ia == 0 ? IP : std::max(r.high, IP);
      r.ia = IA;
      return;
    }
  }
  ranges.back().low = 1, ranges.back().high = kAllWords, ranges.back().ia = -1;
}
// Whether the matrix whose description is word IP of array IA may have been stored since the
// last flush.
bool mayBeStored(const std::array<StoredRange, 4>& ranges, Int IA, Int IP) {
  for (const StoredRange& r : ranges)
    if ((r.ia == IA || r.ia == -1) && IP >= r.low && IP <= r.high) return true;
  return false;
}
constexpr Int kReserveWords = 4096;

// NW words of control-data array IA as IACD03 gives them; while a batch is open they come from
// a piece taken at once where the array has room for it, the words not handed out given back
// when the batch is flushed, so that the array's pointer ends where single takes leave it.
Int takeControlWords(Int IA, Int NW) {
  if (!batch.open || safe.IERR() < 0 || NW < 1 || NW > kReserveWords) return IACD03(IA, NW);
  Reserve* r = nullptr;
  for (auto& x : batch.reserves)
    if (x.ia == IA) r = &x;
  if (r != nullptr && r->next + NW <= r->end) {
    const Int p = r->next;
    r->next += NW;
    return p;
  }
  if (r == nullptr) {
    for (auto& x : batch.reserves)
      if (x.ia == 0 && r == nullptr) r = &x;
    if (r == nullptr) return IACD03(IA, NW);
  } else if (r->end > r->next) {
    RECD03(IA, r->next, r->end - r->next);
    *r = Reserve{};
    if (safe.IERR() < 0) return 0;
  }
  // A piece only where IACD03 would give it without a warning and the array has room.
  const Int pointer = IACD03(IA, 0);
  if (safe.IERR() < 0) return 0;
  if (pointer < 1 || IFCD03(IA, pointer) < kReserveWords) return IACD03(IA, NW);
  const Int p = IACD03(IA, kReserveWords);
  if (safe.IERR() < 0) return 0;
  *r = Reserve{IA, p + NW, p + kReserveWords};
  return p;
}

// Gives back the words of the pieces not handed out.
void settleReserves() {
  for (auto& r : batch.reserves) {
    if (r.ia != 0 && r.end > r.next && safe.IERR() >= 0) RECD03(r.ia, r.next, r.end - r.next);
    r = Reserve{};
  }
}

// Writes what run R keeps.
bool writeRun(Run& r) {
  if (r.size == 0) return true;
  Int ip = r.first;
  NCDW01(r.target, ip, static_cast<Int>(r.size), r.words.get());
  r.size = 0;
  return safe.IERR() >= 0;
}

// Keeps the N control words W for array IA from word AT on: appended to the run they follow,
// else in a run of their own (a run of another array written first when both are taken); words
// that would fill a run alone are written at once. False when a transfer failed.
bool keep(std::array<Run, 2>& runs, Int IA, Int at, Int n, const Int* w) {
  Run* r = nullptr;
  for (auto& x : runs)
    if (x.target == IA && x.size > 0) r = &x;
  const auto nn = static_cast<std::size_t>(n);
  if (r != nullptr && at == r->first + static_cast<Int>(r->size) && r->size + nn <= kControlRunWords) {
    std::copy_n(w, n, r->words.get() + r->size);
    r->size += nn;
    return true;
  }
  if (r == nullptr) {
    for (auto& x : runs)
      if (x.size == 0 && r == nullptr) r = &x;
    if (r == nullptr) r = &runs[0];
  }
  if (!writeRun(*r)) return false;
  r->target = IA;
  r->first = at;
  if (nn > kControlRunWords) {
    Int ip = at;
    NCDW01(IA, ip, n, w);
    return safe.IERR() >= 0;
  }
  if (!r->words) r->words = std::make_unique_for_overwrite<Int[]>(kControlRunWords);
  std::copy_n(w, n, r->words.get());
  r->size = nn;
  return true;
}

// Writes the first N items of data run R. They go to the file behind the caller's back: the
// data handling system's direct writes of whole blocks out of the run's area are queued to its
// writer thread, so that the next elements are computed while the blocks are written, and the
// area goes back to the large-area store once they are made; a run takes a fresh area for the
// items that follow. The area's items past N (fewer than a block) move to the fresh area. False
// when a transfer failed or no area could be had.
bool writeDataRun(DataRun& r, std::size_t n) {
  if (r.size == 0 || n == 0) return true;
  Real* next = nullptr;
  if (n < r.size) {
    next = allocateReals(kDataRunWords);
    if (next == nullptr) return false;
    std::copy_n(r.area + n, r.size - n, next);
  }
  {
    WriteBehindScope behind(r.area, static_cast<Int>(n));
    Int ip = r.first;
    MAWT02(r.target, ip, static_cast<Int>(n), r.area);
    behind.releaseAfter(r.area);
  }
  batch.writtenBehind = true;
  r.area = next;
  r.first += static_cast<Int>(n);
  r.size -= n;
  r.ahead = 0;
  return safe.IERR() >= 0;
}

// The items of run R that fill whole blocks of the file, counted from its first item: a run
// continued later writes these alone, so that no block is written in two pieces (the second
// through a buffer frame that may have to read the first back).
std::size_t wholeBlockItems(const DataRun& r) {
  const Int nwr = storageControl.NWR();
  if (nwr < 1) return r.size;
  const Int end = r.first - 1 + static_cast<Int>(r.size);  // items before the run's end
  const Int cut = end / nwr * nwr;
  return cut > r.first - 1 ? static_cast<std::size_t>(cut - (r.first - 1)) : 0;
}

// Keeps the N items for matrix-data file FILE from item AT on: appended to the run they
// follow (a full run first writing its whole blocks), else in a run of their own (a run of
// another file written first when both are taken); items that would fill a run alone are
// written at once from W. PUT(TO) copies the items to TO; W may be null where N fits a run.
// False when a transfer failed.
template <typename Put>
bool keepData(Int file, Int at, Int n, const Real* w, Put put) {
  auto& runs = batch.data;
  DataRun* r = nullptr;
  for (auto& x : runs)
    if (x.target == file && x.size > 0) r = &x;
  const auto nn = static_cast<std::size_t>(n);
  if (r != nullptr && at == r->first + static_cast<Int>(r->size)) {
    if (r->size + nn > kDataRunWords && !writeDataRun(*r, wholeBlockItems(*r))) return false;
    if (r->size + nn <= kDataRunWords) {
      if (r->area == nullptr && (r->area = allocateReals(kDataRunWords)) == nullptr) return false;
      put(r->area + r->size);
      r->size += nn;
      return true;
    }
  }
  if (r == nullptr) {
    for (auto& x : runs)
      if (x.size == 0 && r == nullptr) r = &x;
    if (r == nullptr) r = &runs[0];
  }
  if (!writeDataRun(*r, r->size)) return false;
  r->target = file;
  r->first = at;
  if (nn > kDataRunWords) {
    Int ip = at;
    MAWT02(file, ip, n, w);
    return safe.IERR() >= 0;
  }
  if (r->area == nullptr && (r->area = allocateReals(kDataRunWords)) == nullptr) return false;
  put(r->area);
  r->size = nn;
  return true;
}
bool keepData(Int file, Int at, Int n, const Real* w) {
  return keepData(file, at, n, w, [w, n](Real* to) { std::copy_n(w, n, to); });
}

// Whether A lies in the area of a data run (a block made in its room, batchRunRoom).
bool inRunArea(const Real* A) {
  const auto at = reinterpret_cast<std::uintptr_t>(A);
  for (const DataRun& r : batch.data) {
    const auto area = reinterpret_cast<std::uintptr_t>(r.area);
    if (r.area != nullptr && at >= area && at < area + kDataRunWords * sizeof(Real)) return true;
  }
  return false;
}

// The NW items at A where they lie in a data run's area: copied to an area of the thread, as
// keeping other items may write the run and hand its area back; A itself where they lie
// elsewhere.
const Real* outOfRunRoom(const Real* A, Int nw) {
  if (!inRunArea(A)) return A;
  static thread_local std::vector<Real> copy;
  copy.assign(A, A + nw);
  return copy.data();
}

// Waits for the data runs queued to the writer; false, with the data handling system's error
// flag set and the failure reported, when one of them could not be written.
bool awaitDataRuns() {
  if (!batch.writtenBehind) return true;
  batch.writtenBehind = false;
  const Int e = awaitQueuedWrites();
  if (e == 0) return true;
  writeIW("(/,' *** ERROR RETURN FROM MAWT02 ***')");
  writeIW("('     Error from direct transfer. IST=',I8)", {e});
  safe.IERR() = -1;
  return false;
}

// The control-data words W (N of them) for array IA from word IP on, kept while a batch is
// open (when BATCHED) or written now; false when a transfer failed.
bool putControlWords(bool batched, Int IA, Int IP, Int n, const Int* w) {
  if (batched && batch.open && safe.IERR() >= 0) return keep(batch.control, IA, IP, n, w);
  NCDW01(IA, IP, n, w);
  return safe.IERR() >= 0;
}

}  // namespace

InCoreWriteBatchScope::InCoreWriteBatchScope() {
  flushInCoreWrites();
  batch.open = true;
  endOfFileReserve(true);
  controlPagesWrittenBehind(true);
}
InCoreWriteBatchScope::~InCoreWriteBatchScope() {
  if (std::uncaught_exceptions() > 0) {
    for (auto& r : batch.control) r.size = 0;
    // Areas handed to the writer go back when their writes are made; the others now.
    for (auto& r : batch.data) releaseReals(r.area);
    // The run is stopping: the piece at the end of the file is dropped, not given back.
    allocationState.endReserve = EndReserve{};
    allocationState.endReserveOn = false;
  } else {
    flushInCoreWrites();
    endOfFileReserve(false);
  }
  controlPagesWrittenBehind(false);
  batch = InCoreWriteBatch{};
}

bool inCoreWriteBatchOpen() { return batch.open; }

bool flushInCoreWritesOf(Int IAMDI, Int IP41) {
  if (!batch.open || !mayBeStored(batch.stored, IAMDI, IP41)) return true;
  return flushInCoreWrites();
}

bool flushInCoreWrites() {
  batch.stored = {};
  settleReserves();
  bool ok = true;
  for (auto& r : batch.data) {
    ok = writeDataRun(r, r.size) && ok;
    releaseReals(r.area);
    r = DataRun{};
  }
  for (auto& r : batch.control) ok = writeRun(r) && ok;
  // A flush ends with every item on its file: the batch closes, or a reader comes.
  ok = awaitDataRuns() && ok;
  return ok && safe.IERR() >= 0;
}

namespace {

// Takes space for one block of NW words on IFILE and writes DATA there (kept by an open batch
// when BATCHED); the block's address, or 0 when the data handling system failed.
Int writeBlock(Int IFILE, Int nw, const Real* data, bool batched) {
  Int file = IFILE;
  const Int address = IAMD03(file, nw);
  if (safe.IERR() < 0) return 0;
  if (batched && batch.open) return keepData(file, address, nw, data) ? address : 0;
  Int at = address;
  MAWT02(file, at, nw, data);
  return safe.IERR() < 0 ? 0 : address;
}

// writeBlock of the ROWS x COLS block whose column c lies at DATA + c LD: kept by an open batch
// straight from the columns where it fits a run, else gathered into STAGING and written whole.
Int writeColumnsBlock(Int IFILE, Int rows, Int cols, const Real* data, Int ld, Real* staging,
                      bool batched) {
  const Int nw = rows * cols;
  if (!batched || !batch.open || nw > static_cast<Int>(kDataRunWords)) {
    for (Int c = 0; c < cols; ++c) std::copy_n(data + c * ld, rows, staging + c * rows);
    return writeBlock(IFILE, nw, staging, batched);
  }
  Int file = IFILE;
  const Int address = IAMD03(file, nw);
  if (safe.IERR() < 0) return 0;
  const bool kept = keepData(file, address, nw, nullptr, [=](Real* to) {
    for (Int c = 0; c < cols; ++c) std::copy_n(data + c * ld, rows, to + c * rows);
  });
  return kept ? address : 0;
}

// Writes the MA of a matrix whose NBLK block addresses are in MA from word 3 on: its first two
// words (the file IFILE and 0) are set here; false when a transfer failed.
bool putAddresses(bool batched, Int IFILE, Int IAMA, Int IP42, Int nblk, Int* MA) {
  MA[0] = IFILE;
  MA[1] = 0;
  return putControlWords(batched, IAMA, IP42, nblk + 2, MA);
}

// Takes the words of a new matrix's MDI (MDILENGTH of array IAMDI) and MA (NBLK + 2 of array
// IAMA) and writes the MDI: status 0, 0, ITYP, IAMA, IP42, NRP, NCP, then the boundaries
// BOUNDS, assembled in IWK. False when the data handling system failed.
bool describe(Int ITYP, Int NRP, Int NCP, const Int* bounds, Int IAMDI, Int IAMA, Int mdiLength,
              Int nblk, Int& IP41, Int& IP42, Int* IWK) {
  IP41 = takeControlWords(IAMDI, mdiLength);
  IP42 = takeControlWords(IAMA, nblk + 2);
  if (safe.IERR() < 0) return false;
  const Int head[7] = {0, 0, ITYP, IAMA, IP42, NRP, NCP};
  std::copy_n(head, 7, IWK);
  std::copy_n(bounds, mdiLength - 7, IWK + 7);
  if (batch.open) noteStored(batch.stored, IAMDI, IP41);
  return putControlWords(true, IAMDI, IP41, mdiLength, IWK);
}

// Writes the blocks of A as MAMA82 describes, the row boundaries RP (NRP + 1 of them) and, for
// type 5, the column boundaries CP (NCP + 1) given; false when the data handling system fails.
// With BATCHED the words go to an open batch.
bool writeBlocks(Int ITYP, Int IFILE, Int IAMA, Int IP42, const Int* rp, Int nrp, const Int* cp,
                 Int ncp, const Real* A, Int* IWK, Real* WSUB, bool batched) {
  const Int ld = rp[nrp] - 1;  // rows of the full matrix
  const Int blockColumns = ITYP == 5 ? ncp : (ITYP == 4 ? nrp : 1);
  const Int nblk = ITYP == 5 ? nrp * ncp : (ITYP == 4 ? nrp * (nrp + 1) / 2 : nrp);
  Real* staging = WSUB + nblk + 2;
  Int total = 0;
  Int entry = 2;   // IWK index of the next MA entry (0-based)
  Int offset = 0;  // next value of A for types 2 and 3
  for (Int i = 1; i <= blockColumns; ++i) {
    const Int lastRow = ITYP == 4 ? i : nrp;
    for (Int j = 1; j <= lastRow; ++j) {
      const Int rows = rp[j] - rp[j - 1];
      Int nw = 0, address = 0;
      if (ITYP == 2 || ITYP == 3) {
        nw = ITYP == 2 ? rows : rows * rows;
        address = writeBlock(IFILE, nw, A + offset, batched);
        offset += nw;
      } else {
        const Int cols = cp[i] - cp[i - 1];
        nw = rows * cols;
        const Real* corner = A + (rp[j - 1] - 1) + (cp[i - 1] - 1) * ld;
        // A block of whole columns lies in A as it is stored; the others are taken column by
        // column.
        address = rows == ld ? writeBlock(IFILE, nw, corner, batched)
                             : writeColumnsBlock(IFILE, rows, cols, corner, ld, staging, batched);
      }
      if (address == 0) return false;
      IWK[entry++] = address;
      total += nw;
    }
  }
  if (!putAddresses(batched, IFILE, IAMA, IP42, nblk, IWK)) return false;
  IWK[0] = total;
  return true;
}

void reportMama82(Int& IERR) {
  IERR = -1;
  writeIW("(/,/,/,' *** ERROR RETURN FROM MAMA82 ***')");
  writeIW(kFlagLine, {IERR});
}

// Whether run R keeps words of array IA that N words from AT on continue in place (as keep
// appends them).
bool continuesRun(const Run& r, Int IA, Int at, Int n) {
  return r.target == IA && r.size > 0 && at == r.first + static_cast<Int>(r.size) &&
         r.size + static_cast<std::size_t>(n) <= kControlRunWords;
}

// Copies the ROWS x COLS block whose column c lies at DATA + c LD to TO, column after column; a
// block of whole columns made in a run's room already lies where it is kept.
[[gnu::always_inline]] inline void putBlock(Real* to, const Real* data, Int rows, Int cols, Int ld) {
  if (rows == ld) {
    if (to != data) std::copy_n(data, rows * cols, to);
    return;
  }
  for (Int c = 0; c < cols; ++c) std::copy_n(data + c * ld, rows, to + c * rows);
}

// The ROWS x COLS block whose column c lies at DATA + c LD, its space at ADDRESS of FILE taken,
// where it does not continue the data run kept for the file: kept by keepData (a block made in
// the room of a run that it does not continue from a copy, a block of whole columns too long
// for a run written from DATA as it lies); its address, 0 where a transfer failed.
[[gnu::noinline]] Int keepBlockApart(Int file, Int address, Int rows, Int cols, const Real* data, Int ld) {
  const Int nw = rows * cols;
  const auto put = [=](Real* to) { putBlock(to, data, rows, cols, ld); };
  if (const Real* moved = outOfRunRoom(data, nw); moved != data) {
    const auto putMoved = [=](Real* to) { std::copy_n(moved, nw, to); };
    return keepData(file, address, nw, moved, putMoved) ? address : 0;
  }
  return keepData(file, address, nw, rows == ld ? data : nullptr, put) ? address : 0;
}

// Items of a run's room asked into the cache ahead of its end, and the items of a cache line.
constexpr std::size_t kRoomAheadItems = 512, kLineItems = 64 / sizeof(Real);

// Asks the cache for the lines of run R's room up to kRoomAheadItems past its end that it has
// not asked for yet, to be written: the area comes back from the writer long out of the cache,
// and the element loops' small blocks would otherwise wait for each line they append to. Only
// a hint; no word changes.
[[gnu::always_inline]] inline void askRoomAhead(DataRun& r) {
  const std::size_t want = std::min(r.size + kRoomAheadItems, kDataRunWords) / kLineItems * kLineItems;
  for (std::size_t k = std::max(r.ahead, r.size / kLineItems * kLineItems); k < want; k += kLineItems)
    __builtin_prefetch(r.area + k, 1, 3);
  r.ahead = std::max(r.ahead, want);
}

// writeBlock of the ROWS x COLS block whose column c lies at DATA + c LD on IFILE under an open
// batch (a block of fewer rows than LD fitting a data run): where it continues the data run kept
// for the file, which has room for it, it is appended to it in place (as keepData appends it),
// else keepBlockApart keeps it. Inlined, as are the helpers below: the element loops store two
// small matrices per element through them.
[[gnu::always_inline]] inline Int writeBlockKept(Int IFILE, Int rows, Int cols, const Real* data,
                                                 Int ld) {
  Int file = IFILE;
  const Int nw = rows * cols;
  const Int address = IAMD03(file, nw);
  if (safe.IERR() < 0) return 0;
  DataRun* r = nullptr;
  for (auto& x : batch.data)
    if (x.target == file && x.size > 0) r = &x;
  if (r != nullptr && r->area != nullptr && address == r->first + static_cast<Int>(r->size) &&
      r->size + static_cast<std::size_t>(nw) <= kDataRunWords) {
    putBlock(r->area + r->size, data, rows, cols, ld);
    r->size += static_cast<std::size_t>(nw);
    askRoomAhead(*r);
    return address;
  }
  return keepBlockApart(file, address, rows, cols, data, ld);
}

// The batch's reserves of description array IAMDI and address array IAMA with room for a new
// matrix's MDILENGTH and MAWORDS words, and the runs kept for the two arrays (CA null where
// none), where the description words continue the run of the description array: false where
// that does not hold (a batch closed, a failed transfer, one array for both).
[[gnu::always_inline]] inline bool keptPlaces(Int IAMDI, Int IAMA, Int mdiLength, Int maWords,
                                              Reserve*& rd, Reserve*& ra, Run*& cd, Run*& ca) {
  if (!batch.open || !storeInBatchRuns || safe.IERR() < 0 || IAMDI == IAMA) return false;
  // The reserves and runs of the two arrays, each found in one pass.
  rd = nullptr, ra = nullptr;
  for (auto& x : batch.reserves) {
    if (x.ia == IAMDI) rd = &x;
    else if (x.ia == IAMA) ra = &x;
  }
  if (rd == nullptr || ra == nullptr || rd->next + mdiLength > rd->end ||
      ra->next + maWords > ra->end)
    return false;
  cd = nullptr, ca = nullptr;
  for (auto& x : batch.control) {
    if (x.size == 0) continue;
    if (x.target == IAMDI) cd = &x;
    else if (x.target == IAMA) ca = &x;
  }
  return cd != nullptr && continuesRun(*cd, IAMDI, rd->next, mdiLength);
}

// Takes the description and address words of a new matrix from the reserves RD and RA found by
// keptPlaces, as takeControlWords hands them out, and notes the description as stored.
[[gnu::always_inline]] inline void takeKeptPlaces(Reserve& rd, Reserve& ra, Int IAMDI,
                                                  Int mdiLength, Int maWords, Int& IP41,
                                                  Int& IP42) {
  IP41 = rd.next;
  rd.next += mdiLength;
  IP42 = ra.next;
  ra.next += maWords;
  if (StoredRange& r = batch.stored[0]; r.ia == IAMDI) {
    r.low = std::min(r.low, IP41);
    r.high = std::max(r.high, IP41);
  } else {
    noteStored(batch.stored, IAMDI, IP41);
  }
}

// Keeps the address words MA (file, 0, NBLK addresses) of the matrix whose MA is word IP42 of
// array IAMA: appended in place to run CA (null: none) where they continue it, else through
// putAddresses. FLAG becomes -1, reported, where a block could not be written (BLOCKFAILED:
// nothing more is written then) or the words could not be.
[[gnu::always_inline]] inline void keepAddresses(Run* ca, Int IAMA, Int IP42, Int nblk, Int* ma,
                                                 bool blockFailed, Int& flag) {
  if (blockFailed) return reportMama82(flag);
  // The blocks' space was taken without a flush of the control runs: the address words follow
  // where they continue the run of the address array.
  if (ca != nullptr && !continuesRun(*ca, IAMA, IP42, nblk + 2)) ca = nullptr;
  if (ca = safe.IERR() >= 0 ? ca : nullptr; ca != nullptr) {
    Int* to = ca->words.get() + ca->size;
    to[0] = ma[0], to[1] = ma[1], to[2] = ma[2];
    if (nblk > 1) std::copy_n(ma + 3, nblk - 1, to + 3);
    ca->size += static_cast<std::size_t>(nblk + 2);
  } else if (!putAddresses(true, ma[0], IAMA, IP42, nblk, ma)) {
    reportMama82(flag);
  }
}

// storeOneBlockMatrix's common case under an open batch: the description and address words
// come from the batch's reserves and continue the runs it keeps, so they are taken and
// assembled in place in the runs, with the words, places, order and flags of the general path
// (describe, writeBlock, putAddresses). False, with nothing done, where that does not hold.
bool storeOneBlockKept(Int ROWS, Int COLS, Int IFILE, Int IAMDI, Int IAMA, Int& IP41, Int& IP42,
                       const Real* A, Int& IERR) {
  Reserve *rd, *ra;
  Run *cd, *ca;
  if (!keptPlaces(IAMDI, IAMA, 11, 3, rd, ra, cd, ca)) return false;
  takeKeptPlaces(*rd, *ra, IAMDI, 11, 3, IP41, IP42);
  // Status 0, 0, type 5, the MA's array and word, one partition each way and its boundaries.
  Int* w = cd->words.get() + cd->size;
  w[0] = 0, w[1] = 0, w[2] = 5, w[3] = IAMA, w[4] = IP42, w[5] = 1, w[6] = 1;
  w[7] = 1, w[8] = ROWS + 1, w[9] = 1, w[10] = COLS + 1;
  cd->size += 11;
  Int flag = 0;
  Int ma[3] = {IFILE, 0, writeBlockKept(IFILE, ROWS, COLS, A, ROWS)};
  keepAddresses(ca, IAMA, IP42, 1, ma, ma[2] == 0, flag);
  if (flag != 0 || safe.IERR() < 0) {
    IERR = -2;
    reportMrit82(IERR);
  }
  return true;
}

// MRIT82 of a rectangular matrix (its partitions RP, NRP of them, and CP, NCP, checked) under an
// open batch, as storeOneBlockKept stores one block: the description and address words taken
// from the reserves and assembled in place in the kept runs, each block appended to the data
// run, the address words assembled in IWK as writeBlocks leaves them. FLAG as MRIT82's general
// path sets it. False, with nothing done, where the places do not allow it or a block would not
// fit a data run. Expanded where it is called: storeTwoBlockMatrix's constant partition counts
// give it fixed boundary moves and block loops.
[[gnu::always_inline]] inline bool storeRectangularKept(Int NRP, Int NCP, const Int* rp, const Int* cp, Int IFILE, Int IAMDI,
                          Int IAMA, Int& IP41, Int& IP42, const Real* A, Int* IWK, Int& flag) {
  const Int ld = rp[NRP] - 1;
  if (ld * (cp[NCP] - 1) > static_cast<Int>(kDataRunWords)) return false;
  const Int mdiLength = NRP + NCP + 9, nblk = NRP * NCP;
  Reserve *rd, *ra;
  Run *cd, *ca;
  if (!keptPlaces(IAMDI, IAMA, mdiLength, nblk + 2, rd, ra, cd, ca)) return false;
  takeKeptPlaces(*rd, *ra, IAMDI, mdiLength, nblk + 2, IP41, IP42);
  Int* w = cd->words.get() + cd->size;
  w[0] = 0, w[1] = 0, w[2] = 5, w[3] = IAMA, w[4] = IP42, w[5] = NRP, w[6] = NCP;
  std::copy_n(rp, NRP + 1, w + 7);
  std::copy_n(cp, NCP + 1, w + 8 + NRP);
  cd->size += static_cast<std::size_t>(mdiLength);
  // The addresses in column order of the blocks, as writeBlocks writes them; a failed block
  // ends the writing.
  IWK[0] = IFILE;
  IWK[1] = 0;
  Int total = 0, entry = 2;
  bool failed = false;
  for (Int i = 1; i <= NCP && !failed; ++i) {
    const Int cols = cp[i] - cp[i - 1];
    for (Int j = 1; j <= NRP && !failed; ++j) {
      const Int rows = rp[j] - rp[j - 1];
      const Real* corner = A + (rp[j - 1] - 1) + (cp[i - 1] - 1) * ld;
      failed = (IWK[entry++] = writeBlockKept(IFILE, rows, cols, corner, ld)) == 0;
      total += rows * cols;
    }
  }
  keepAddresses(ca, IAMA, IP42, nblk, IWK, failed, flag);
  IWK[0] = total;
  return true;
}

}  // namespace

void MAMA82(Int ITYP, Int IFILE, Int IAMDI, Int IAMA, Int IP41, Int IP42, const Real* A, Int* IWK,
            Real* WSUB, Int& IERR, const HeldBoundaries* HELD) {
  IERR = 0;
  if (HELD) {
    const Int* cp = ITYP == 5 ? HELD->CP : HELD->RP;
    const Int ncp = ITYP == 5 ? HELD->NCP : HELD->NRP;
    if (!writeBlocks(ITYP, IFILE, IAMA, IP42, HELD->RP, HELD->NRP, cp, ncp, A, IWK, WSUB, true))
      reportMama82(IERR);
    return;
  }
  // The description read below may be one that an open batch still keeps.
  if (!flushInCoreWrites() || safe.IERR() < 0) return reportMama82(IERR);
  const Int nrp = ICDR00(IAMDI, IP41 + 5);
  const Int ncp = ITYP == 5 ? ICDR00(IAMDI, IP41 + 6) : nrp;
  if (safe.IERR() < 0 || nrp < 1 || ncp < 1) return reportMama82(IERR);
  std::vector<Int> bounds(static_cast<std::size_t>(nrp + 1 + (ITYP == 5 ? ncp + 1 : 0)));
  Int pos = IP41 + 7;
  NCDR01(IAMDI, pos, static_cast<Int>(bounds.size()), bounds.data());
  if (safe.IERR() < 0) return reportMama82(IERR);
  const Int* rp = bounds.data();
  const Int* cp = ITYP == 5 ? bounds.data() + nrp + 1 : rp;
  if (!writeBlocks(ITYP, IFILE, IAMA, IP42, rp, nrp, cp, ncp, A, IWK, WSUB, false)) reportMama82(IERR);
}

void MRIT82(Int ITYP, Int NRP, Int& NCP, const Int* IPART, Int IFILE, Int IAMDI, Int IAMA,
            Int& IP41, Int& IP42, const Real* A, Int* IWK, Real* WSUB, Int IPRINT, Int& IERR) {
  IERR = 0;
  if (ITYP != 5) NCP = -1;
  const bool partitionsGood = ITYP >= 2 && ITYP <= 5 && risingFromOne(IPART, NRP) &&
                              (ITYP != 5 || risingFromOne(IPART + NRP + 1, NCP));
  if (!partitionsGood) {
    IERR = -1;
    reportMrit82(IERR);
    return;
  }
  const Int mdiLength = ITYP == 5 ? NRP + NCP + 9 : NRP + 8;
  const Int nblk = ITYP == 5 ? NRP * NCP : (ITYP == 4 ? NRP * (NRP + 1) / 2 : NRP);
  // The boundaries just written are at hand: MAMA82 writes the blocks from them, as it would
  // after reading them back.
  Int flag = 0;
  if (ITYP == 5 && storeRectangularKept(NRP, NCP, IPART, IPART + NRP + 1, IFILE, IAMDI, IAMA,
                                        IP41, IP42, A, IWK, flag)) {
    // Stored in place in the batch's runs.
  } else if (!describe(ITYP, NRP, NCP, IPART, IAMDI, IAMA, mdiLength, nblk, IP41, IP42, IWK)) {
    flag = -1;
  } else {
    const HeldBoundaries held{NRP, ITYP == 5 ? NCP : NRP, IPART, ITYP == 5 ? IPART + NRP + 1 : IPART};
    MAMA82(ITYP, IFILE, IAMDI, IAMA, IP41, IP42, A, IWK, WSUB, flag, &held);
  }
  if (flag != 0 || safe.IERR() < 0) {
    IERR = -2;
    reportMrit82(IERR);
    return;
  }
  if (IPRINT >= 2) {
    writeIW("(' MDI,MA  ALLOCATED AND STORED - POINTERS ARE IP41=',I8,',IP42=',I8)", {IP41, IP42});
    writeIW("(1X,I10,' WORDS OF MATRIX DATA WRITTEN TO FILE',I4)", {IWK[0], IFILE});
  }
}

[[gnu::hot]] void storeOneBlockMatrix(Int ROWS, Int COLS, Int IFILE, Int IAMDI, Int IAMA, Int& IP41, Int& IP42,
                         const Real* A, Int& IERR) {
  IERR = 0;
  if (ROWS < 1 || COLS < 1) {
    IERR = -1;
    reportMrit82(IERR);
    return;
  }
  if (storeOneBlockKept(ROWS, COLS, IFILE, IAMDI, IAMA, IP41, IP42, A, IERR)) return;
  A = outOfRunRoom(A, ROWS * COLS);
  const Int bounds[4] = {1, ROWS + 1, 1, COLS + 1};
  Int words[11];
  Int flag = 0;
  if (!describe(5, 1, 1, bounds, IAMDI, IAMA, 11, 1, IP41, IP42, words)) {
    flag = -1;
  } else {
    // A block of whole columns: written from A as it lies.
    words[2] = writeBlock(IFILE, ROWS * COLS, A, true);
    if (words[2] == 0 || !putAddresses(true, IFILE, IAMA, IP42, 1, words)) reportMama82(flag);
  }
  if (flag != 0 || safe.IERR() < 0) {
    IERR = -2;
    reportMrit82(IERR);
  }
}

[[gnu::hot]] bool storeTwoBlockMatrix(Int ROWS, Int COLS, Int MAXSUB, Int IFILE, Int IAMDI, Int IAMA,
                         Int& IP41, Int& IP42, const Real* A, Int& IERR) {
  if (MAXSUB < 1 || ROWS < 1 || COLS < 1) return false;
  Int flag = 0, iwk[4];
  bool stored = false;
  if (ROWS > MAXSUB && ROWS <= 2 * MAXSUB && COLS <= MAXSUB) {
    const Int rp[3] = {1, MAXSUB + 1, ROWS + 1}, cp[2] = {1, COLS + 1};
    stored = storeRectangularKept(2, 1, rp, cp, IFILE, IAMDI, IAMA, IP41, IP42, A, iwk, flag);
  } else if (ROWS <= MAXSUB && COLS > MAXSUB && COLS <= 2 * MAXSUB) {
    const Int rp[2] = {1, ROWS + 1}, cp[3] = {1, MAXSUB + 1, COLS + 1};
    stored = storeRectangularKept(1, 2, rp, cp, IFILE, IAMDI, IAMA, IP41, IP42, A, iwk, flag);
  }
  if (!stored) return false;
  IERR = 0;
  if (flag != 0 || safe.IERR() < 0) {
    IERR = -2;
    reportMrit82(IERR);
  }
  return true;
}

Real* batchRunRoom(Int IFILE, Int NW) {
  if (!batch.open || !storeInBatchRuns || safe.IERR() < 0 || NW < 1) return nullptr;
  for (DataRun& r : batch.data)
    if (r.target == IFILE && r.size > 0 && r.area != nullptr &&
        r.size + static_cast<std::size_t>(NW) <= kDataRunWords)
      return r.area + r.size;
  return nullptr;
}

}  // namespace pelmox
