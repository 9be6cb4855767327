// Low-level file layer of the data handling system: the units under the control-data,
// matrix-data and save files. A unit is a seven-word entry of the CIO unit table in the CD page
// pool, after pool word INDU; it is either a sequential file of records of NWS words on a
// numbered unit, or a direct (byte-stream) file of 8-byte words moved by whole sectors through
// the CIO functions. The layer detects ".ZUN" files written with the other byte order and
// reads them with every 4-byte group reversed, keeps one ".bak" generation before a NEW file,
// counts the words moved for the start-and-check protocol of the layers above, and keeps the
// transfer statistics and the transfer trace. The CD page pool itself, the integer work area
// of the data handling system, is declared here because every layer above addresses it.
#pragma once
#include <array>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/large_memory.hpp"
#include "platform/types.hpp"

namespace pelmox {

// ---------------------------------------------------------------------------------------
// The CD page pool
// ---------------------------------------------------------------------------------------

// Spacing of the file control blocks, held in pool word 1.
inline constexpr Int kBlockSpacing = 19;

// The data handling system's integer work area: pool words 1..LENGT (word 1 holds the block
// spacing 19), then two spare words, then the extended buffer area once it has been obtained.
// The extended area, which may be large, is an allocation of its own obtained zeroed from
// calloc: its pages take memory only once they are written, and a growing main area does not
// copy it.
struct CDPagePool {
  // Frees the extended area (an area of the large-memory routines).
  struct FreeWords {
    void operator()(Int* p) const noexcept;
  };
  // words 0..mainLength+2; words[0] is not used. Zero words of a fresh layout are not written,
  // so that frames the run never reaches are never resident.
  ZeroedWords<Int> words{0, kBlockSpacing};
  std::unique_ptr<Int, FreeWords> extended;   // the extended area, pool words from words.size()
  Int mainLength = 1;          // pool words laid out for LENGT (1..mainLength)
  Int extendedWords = 0;       // words of the extended buffer area
  Int extendedTouched = 0;     // leading words of the extended area that may have been written
                               // (the words behind them are still zero)
  bool extendedAsked = false;  // the extended area has been asked for in this run

  // Pool word K (1-based); the caller keeps K within 1..length().
  Int& word(Int k) { return *at(k); }
  Int word(Int k) const {
    const auto i = static_cast<std::size_t>(k);
    return i < words.size() ? words[i] : extended.get()[i - words.size()];
  }
  // Address of pool word K, for transfers of whole runs of words; a run lies within one area
  // (the main words with the two spare words, or the extended area).
  Int* at(Int k) {
    const auto i = static_cast<std::size_t>(k);
    return i < words.size() ? words.data() + i : extended.get() + (i - words.size());
  }
  // Highest pool word that exists (main area and extended area).
  Int length() const { return static_cast<Int>(words.size()) - 1 + extendedWords; }
  // First word of the extended area (0 when there is none).
  Int extendedFirst() const { return extendedWords > 0 ? mainLength + 3 : 0; }
};
inline CDPagePool cdPagePool;

// Empties the pool and forgets the extended area (word 1 keeps the spacing 19).
void resetCDPagePool();
// Makes the pool hold at least LENGT words of the storage control record (and the extended
// area behind them), keeping what it holds. False when the memory cannot be had or LENGT is
// below 2.
bool ensureCDPagePool();
// Makes the pool hold LENGT words as ensureCDPagePool does and sets words 2..LENGT to 0 (word
// 1 keeps the spacing 19); false when the pool cannot be had.
bool clearCDPagePool();
// Adds an extended buffer area of N words behind the pool words (once per run); false when
// the memory cannot be had.
bool extendCDPagePool(Int n);

// ---------------------------------------------------------------------------------------
// Words of a CIO unit table entry (pool words INDU+1 .. INDU+7)
// ---------------------------------------------------------------------------------------

inline constexpr Int kUnitFileEnd = 1;   // file end (negative: reads not limited)
inline constexpr Int kUnitPosition = 2;  // next record of a sequential unit
inline constexpr Int kUnitNumber = 3;    // unit number IU
inline constexpr Int kUnitSector = 4;    // sector size NWS in words
inline constexpr Int kUnitOrg = 5;       // 1 sequential, 2 direct
inline constexpr Int kUnitCounter = 6;   // transfer counter, -1 when not counting
inline constexpr Int kUnitHandle = 7;    // CIO handle, or the unit number when sequential

// Largest size of a direct file and of a sequential file in words (MXPHYS).
inline constexpr Int kDirectFileWords = 137438952960;
inline constexpr Int kSequentialFileWords = 1000000000;
// Longest file name kept by the open of a unit, and longest name the CIO functions take.
inline constexpr std::size_t kUnitNameLength = 260;
inline constexpr std::size_t kCioNameLength = 512;

// ---------------------------------------------------------------------------------------
// Swap states, statistics and the state of the transfer in progress
// ---------------------------------------------------------------------------------------

// Swap state of the 100 unit slots: -2 native (detection allowed), 2 swapped (detected),
// 1 swapped (forced); any other negative value counts as native.
struct SwapStates {
  std::array<Int, 100> slots;
  SwapStates() { slots.fill(-2); }
};
inline SwapStates swapStates;

// Calls and words per transfer operation code 0..9, and the trace lines printed so far.
struct TransferStatistics {
  std::array<Int, 10> calls{};
  std::array<Int, 10> words{};
  Int traceLines = 0;
  Int gatheredPageWrites = 0;  // transfers of several control-data pages left behind together
  Int gatheredPages = 0;       // the pages those transfers wrote
};
inline TransferStatistics transferStatistics;

// The shared state of the transfers: the use counter and current frame of the buffer pool,
// the operation kind (1 IBWT, 2 IBRD, 3 IERR, 4 MAWT, 5 MARD, 6 FLSH, 7 IAWT, 8 IARD, 9 ICHK)
// and the values of the transfer in progress that the trace of IOTR00 shows.
struct TransferState {
  Int LRUCLK = 1;     // use counter of the buffer frames
  Int dropStamp = 0;  // the stamp (below 0) last given to a frame dropped behind a sequence
  Int ICURBF = 0;  // the frame last used
  Int kind = 0;    // operation kind 1..9
  // Synchronous trace columns.
  Int unit = 0, INDX = 0, N = 0, IP = 0, IA = 0, LAD = 0, IST = 0, MRC = 0, L = 0, IRD = 0,
      ISKR = 0, IBUF = 0, NBUF = 0, IACCL = 0, LADASY = 0;
  // Asynchronous trace columns.
  Int INDI = 0, INDE = 0, IPF = 0, IPB = 0, IPOS = 0, NWTR = 0, NWSI = 0;
};
inline TransferState transferState;

// Closes every CIO handle, sets every swap slot to -2 and clears the statistics and the
// transfer state (LRUCLK 1).
void resetLowLevelFiles();

// ---------------------------------------------------------------------------------------
// CIO functions: byte-stream files of 8-byte words by numbered handles
// ---------------------------------------------------------------------------------------

// Opens NAME (trailing blanks cut) by MODE: 1 NEW (must not exist), 2 OLD (must exist),
// 3 UNKNOWN, 5 SCRATCH (made anew, under NAME + "_k" when NAME is taken; deleted at close),
// 6 READ (read only). HANDLE is -1
// on failure with ERRNUM the error number (0 for a name over 512 characters); LENGTH the file's
// size in words. The handle's swap flag is cleared.
void CioOpen(Int MODE, Int& ERRNUM, Int& HANDLE, Int& LENGTH, std::string_view NAME);
// Moves NWORDS words between BUFFER and the file at word OFFSET (0-based); DIRECTION 1 writes,
// anything else reads. MOVED = words moved (a read stops at the end of the file), or -1 with
// ERRNUM. A read through a swapped handle reverses every 4-byte group in place.
void CioTransfer(Int HANDLE, Int DIRECTION, Int OFFSET, Int NWORDS, void* BUFFER, Int& ERRNUM,
                 Int& MOVED);
// Writes COUNT pieces of NWORDS words each, PIECES[0] at word OFFSET (0-based) and each next one
// behind the one before, in one transfer; MOVED = the words written, or -1 with ERRNUM.
void CioWriteGathered(Int HANDLE, Int OFFSET, Int NWORDS, const void* const* PIECES, Int COUNT,
                      Int& ERRNUM, Int& MOVED);
// Reads COUNT pieces of NWORDS words each, PIECES[0] from word OFFSET (0-based) and each next one
// from behind the one before, in one transfer; MOVED = the words that lie within the file (the
// rest read as 0), or -1 with ERRNUM. A swapped handle's words are reversed as CioTransfer does.
void CioReadScattered(Int HANDLE, Int OFFSET, Int NWORDS, void* const* PIECES, Int COUNT, Int& ERRNUM,
                      Int& MOVED);
// Forces the file's data to disk; RESULT 0 or -1 with ERRNUM.
void CioCommit(Int HANDLE, Int& ERRNUM, Int& RESULT);
// Closes the handle; RESULT 0 or -1 with ERRNUM.
void CioClose(Int HANDLE, Int& ERRNUM, Int& RESULT);

// The end-of-run removal of scratch files: while a scope lives (the closing of the whole
// system), a scratch file that is closed loses its name at once, and the space it took, which
// the file system gives back slowly for a large file, stays held by one descriptor of it. At the
// process's exit the held descriptors go to a detached helper process that closes them after
// this process is gone, so that the run ends without waiting for the space; without a helper
// they are closed in place. On by default (`freeScratchSpaceAfterExit`); tests turn it off.
inline bool freeScratchSpaceAfterExit = true;
class ScratchSpaceHoldScope {
 public:
  ScratchSpaceHoldScope();
  ~ScratchSpaceHoldScope();
  ScratchSpaceHoldScope(const ScratchSpaceHoldScope&) = delete;
  ScratchSpaceHoldScope& operator=(const ScratchSpaceHoldScope&) = delete;
};
// The descriptors that hold the space of removed scratch files now.
std::size_t heldScratchSpaces();
// Sets the handle's swap flag.
void CioSetSwap(Int HANDLE, Int4 FLAG);
// Renames SOURCE to TARGET, replacing TARGET. STATUS 0 done, 1 no source, -1 rename failed,
// -16 removing the target failed, -17 a name over 512 characters, -18 source not writable.
void CioRename(std::string_view SOURCE, std::string_view TARGET, Int& ERRNUM, Int& STATUS);

// Write-behind: while a WriteBehindScope lives, a CIO write whose buffer lies wholly in the
// scope's words is queued to one writer thread and counted as made; the caller keeps those
// words unchanged until the writes are made (releaseAfter hands the memory to the writer,
// which gives it back with releaseReals once the scope's writes are made). Every other transfer
// on a file with queued writes (a read, another write) first waits for those that touch its
// words, commit and close wait for all of the file's; each fails with the error of a failed
// write of the file known by then. Opening a file waits for every queued write.
// Words that stay in the caller's memory, where their readers find them, may pass the page
// cache (PASSCACHE): the writer then moves whole pages past it instead of copying them into
// fresh cache pages; words that leave memory go through the cache, from where they are read.
class WriteBehindScope {
 public:
  // Words BEGIN .. BEGIN + NWORDS - 1 of the caller's array may be written behind (a scope
  // opened inside another one stands for it until it closes).
  WriteBehindScope(const void* begin, Int nwords, bool passCache = false) noexcept;
  ~WriteBehindScope();
  WriteBehindScope(const WriteBehindScope&) = delete;
  WriteBehindScope& operator=(const WriteBehindScope&) = delete;
  // MEMORY (from the large-memory routines) is released once the scope's writes are made.
  void releaseAfter(Real* memory) noexcept { release_ = memory; }

 private:
  Real* release_ = nullptr;
  // The words of the scope this one stands in for (none: null).
  const void* outerBegin_ = nullptr;
  const void* outerEnd_ = nullptr;
  bool outerPassCache_ = false;
};
// Called by the writer thread before it makes each queued write, with its handle, first word
// (0-based) and word count; empty by default. Tests hold the writer in it to keep writes
// queued; it is set and cleared only while no write is queued.
inline std::function<void(Int, Int, Int)> writeBehindJobStarts;
// MEMORY (from the large-memory routines) is released once every write queued so far is made.
void releaseAfterQueuedWrites(Real* memory) noexcept;
// Waits until every queued write is made. Returns 0, or the error number of the first write
// that failed since the last call (the failure is the caller's to report); with TAKE false
// the error is left for the file's next CIO call or the next call of this routine.
Int awaitQueuedWrites(bool TAKE = true);
// The error number of a queued write that has failed already (taken), without waiting; 0 none.
Int failedQueuedWrite();

// ---------------------------------------------------------------------------------------
// Routines of the unit layer
// ---------------------------------------------------------------------------------------

// Opens a unit at unit index INDU with sector size NWS, unit number IU, file NAME (blank: the
// default name "DHS"/"SCR" + unit number), status ISTAT (1 NEW, 2 OLD, 3 UNKNOWN, 5 SCRATCH,
// 6 READ; out: see the open) and organisation IORG (1 sequential, 2 direct). MXPHYS receives
// the file's size limit. Returns 0, -1..-5 for a bad argument, or the negated open error.
Int ICAT00(Int INDU, Int NWS, Int& MXPHYS, Int IU, std::string_view NAME, Int& ISTAT,
           Int IORG);
// Opens a nameless scratch unit at the unit index NEXT of the storage control record:
// sequential on unit -IU for a negative IU, else direct on unit IU. IU receives the unit
// index (also after a failure). Result as ICAT00.
Int ISCR00(Int& IU, Int NWS, Int& MXPHYS);

// Direct transfer of NW words between BUF and the file of unit |INDU| at word address IP
// (0-based, a multiple of the sector size): reads for a positive INDU, writes for a negative
// one; the words moved are added to pool word ICNT+6 when that is not negative. A write is
// extended to whole sectors (the last partial sector goes through a zeroed spare buffer).
// Returns the words moved, 0 for NW 0, -3 at the end of the data, or a negative status.
Int IINP00(Int INDU, Int NW, void* BUF, Int IP, Int ICNT);
// As IINP00 with the direction reversed: writes for a positive INDU, reads for a negative one.
Int IOUT00(Int INDU, Int NW, void* BUF, Int IP, Int ICNT);

// Writes COUNT whole sectors' runs of NW words each (BUFS[0] at word address IP, 0-based, each
// next one behind the one before) to the direct unit INDU in one transfer, counted at pool word
// ICNT+6 as IOUT00 counts. Returns the words written, or -1 without a message when the unit or
// the arguments do not allow it or the write fails (the caller then writes piece by piece with
// IOUT00, which reports).
Int writeSectorRun(Int INDU, Int NW, const void* const* BUFS, Int COUNT, Int IP, Int ICNT);

// Reads COUNT whole sectors' runs of NW words each (BUFS[0] from word address IP, 0-based, each
// next one from behind the one before) of the direct unit INDU in one transfer, counted at pool
// word ICNT+6 as IINP00 counts. Returns the words read, or -1 without a message when the unit or
// the arguments do not allow it, the run reaches past the end of the data, or the read fails
// (the caller then reads piece by piece with IINP00, which reports).
Int readSectorRun(Int INDU, Int NW, void* const* BUFS, Int COUNT, Int IP, Int ICNT);

// Sequential transfer of one record of NWS words: reads for a positive INDU, writes for a
// negative one. Returns NWS or a negative status.
Int ITPI00(Int INDU, void* BUF);
// As ITPI00 with the direction reversed.
Int ITPO00(Int INDU, void* BUF);
// Reads the next NREC records of the sequential unit INDU (NWS words each) in a few large
// transfers, the first NHEAD words of each into HEADS (NREC·NHEAD words) and the rest end to
// end into DATA, without moving past them. 0, or a negative status (nothing is read then
// that the caller may use): the file holds fewer whole records, or a frame is damaged.
Int peekSequentialRecords(Int INDU, Int NREC, Int NHEAD, Int* HEADS, void* DATA);
// Moves the sequential unit INDU past NREC records, counted as NREC reads of ITPI00 count.
// 0 or a negative status.
Int skipSequentialRecords(Int INDU, Int NREC);
// Moves the sequential unit back one record; 0 or a negative status.
Int ITPB00(Int INDU);
// Rewinds the sequential unit; 0 or a negative status.
Int ITPR00(Int INDU);

// Starts counting the words moved on the unit (transfer counter 0); returns 0.
Int IRST00(Int INDU);
// Returns the words counted at pool word ICNT+6 and clears them; 0 when unit |INDU| is not
// counting.
Int ICHK00(Int INDU, Int ICNT);
// Ends counting (transfer counter -1); returns 0.
Int IWAT00(Int INDU);
// Commits a direct unit to disk (0 or -1); 0 for a sequential unit. LENGTH is not used.
Int IFLU00(Int INDU, Int LENGTH);
// Closes the unit, ignoring close errors; returns 0. LENGTH is not used.
Int ICLS00(Int INDU, Int LENGTH);
// True when closing unit |INDU| deletes its file (a scratch file): nothing it holds is read
// again once it is closed.
bool unitDeletedOnClose(Int INDU);
// The length in words that direct unit |INDU|'s file holds now (the writes in flight
// settled first); -1 for a unit that is not an open direct unit.
Int unitFileWords(Int INDU);
// The same length in bytes (a file holding a part of a word shows it); -1 as there.
Int unitFileBytes(Int INDU);
// The name of the file of direct unit |INDU| ("" for a unit that is not an open direct unit).
std::string unitFileName(Int INDU);
// Marks the length that the labels of direct unit |INDU|'s file record as one this run stands
// for (it wrote the labels, or its restart checked them against the file).
void ownRecordedLength(Int INDU);
// Makes the file of direct unit |INDU| hold at least WORDS words, the new ones zero (a file
// already as long, or one whose recorded length is not the run's own, is left as it is). 0,
// or -1 when the file cannot be lengthened.
Int lengthenUnitFile(Int INDU, Int WORDS);
// Before a NEW open (ISTAT 1) of a non-blank NAME: renames an existing file to NAME + ".bak".
// Returns 0, or -205 when the rename failed.
Int DAOP00(std::string_view NAME, Int ISTAT);
// Swap state of SLOT (1..100): VALUE 0 returns it, any other VALUE stores and returns it.
// A slot outside 1..100 answers -2 and stores nothing.
Int ISWP00(Int VALUE, Int SLOT);
// Counts and traces a transfer of operation code CODE (0..9) with the transfer state.
void IOTR00(Int CODE);

// ---------------------------------------------------------------------------------------
// Line helpers of the data handling system's messages
// ---------------------------------------------------------------------------------------

// VALUE right-justified in WIDTH columns; asterisks when it does not fit.
std::string dhsInt(Int value, int width);
// Writes LINE on the message unit IW of /SAFE/.
void dhsPrint(std::string_view line);
// Writes N empty lines on IW.
void dhsBlankLines(int n);

}  // namespace pelmox
