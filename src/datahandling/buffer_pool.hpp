// Buffer pool of the data handling system: sector-sized frames between the word files and
// the control-data and matrix-data layers. Frames are found by hashing (file, sector) and
// reused least-recently-used first, except that the pages a sequential pass has left behind
// (dropped, stamped below 0) go before all others, the last dropped first, while transfers are
// not traced or counted; requests of at least DIRTRA words that start aligned
// bypass the pool. Each file keeps its frames in a chain ordered by use, free frames wait in a
// free chain, and a modified frame is written back before it is reused. A file read block after
// block has the blocks behind the one asked for read along, each into a frame of its own.
// All routines report through IERR of SAFE and do nothing while it is negative.
#pragma once
#include <map>
#include <utility>
#include <vector>

#include "platform/types.hpp"

namespace pelmox {

// Words of a file control block, relative to the file's INDX = 19 x file number.
inline constexpr Int kFcbContinuation = -9;  // INDX of the next file of a multi-file file
inline constexpr Int kFcbPending = -7;       // words of a direct transfer still pending
inline constexpr Int kFcbAsync = -6;         // -LAD while frame LAD is written behind
inline constexpr Int kFcbPrecision = -5;     // precision code
inline constexpr Int kFcbBlockMode = -4;     // >0 buffered, <0 direct only, 0 in memory
inline constexpr Int kFcbKMAX = -3;          // size limit in words
inline constexpr Int kFcbUnit = -2;          // unit index of the file's low-level unit
inline constexpr Int kFcbLast = -1;          // backward link: last (least recently used) frame
inline constexpr Int kFcbFirst = 0;          // forward link: first (most recently used) frame
inline constexpr Int kFcbMRC = 1;            // highest word address written

// Words of a buffer frame, relative to its LAD (the data follow from LAD + 4).
inline constexpr Int kFrameBack = -1;
inline constexpr Int kFrameForward = 0;
inline constexpr Int kFrameBlock = 1;  // IBUF: 0-based word address of the block
inline constexpr Int kFrameOwner = 2;  // NRBUF: +INDX modified, -INDX clean, 0 free
inline constexpr Int kFrameStamp = 3;  // LRUCLK at the last use
inline constexpr Int kFrameData = 4;

// Fills the control block INDX of an open (or reserved, UNIT_INDEX 0) file: the pending count
// PENDING, no write-behind, the precision NIPRL unless one is set, block mode BLOCK_CODE, size
// limit KMAX, the unit index, an empty chain and MRC 0.
void fillControlBlock(Int indx, Int pending, Int blockCode, Int kmax, Int unitIndex);

// Where the lay-out put the frames (the rest of the pool header lives in the pool itself).
struct BufferPoolLayout {
  Int firstFrame = 0;       // LAD of the lowest frame (0: no lay-out yet)
  Int mainFrames = 0;       // frames in the main pool, from firstFrame upwards
  Int recordFloor = 0;      // first pool word of the area of spare transfer records
  Int E1 = 0, E2 = 0;       // first and last usable word of the extended area (0: none)
  Int extendedFrames = 0;   // frames in the extended area, from E1 upwards
  // Extended frames are set up when first needed: those from extendedReady on are free, their
  // words untouched (zero), and they stand in the free chain as one run behind the element
  // untouchedAfter (the free chain's header IXHASH when they are at its head).
  Int extendedReady = 0;    // extended frames set up so far, from E1 upwards
  Int untouchedAfter = 0;   // the element of the free chain that the untouched frames follow
};
inline BufferPoolLayout bufferPoolLayout;

// The frame that holds each block of a buffered file, by (file INDX, block address IBUF), in
// step with the HASHING TABLE: a frame is entered when it is hashed and leaves when it is
// unhashed, or when it leaves its file's chain still hashed. A look-up whose slot is shared by
// several blocks finds its frame, or the nearest later one, here instead of walking the chain.
struct BufferFrameIndex {
  std::map<std::pair<Int, Int>, Int> frames;
};
inline BufferFrameIndex bufferFrameIndex;
// Whether the modified control-data pages that a sequential pass leaves behind are written
// together, several in one transfer (buffer_pool.cpp); tests compare the pool with it off.
inline bool gatherLeftBehindPages = true;
// Whether, with no clean frame left behind to replace, the modified control-data page dropped
// first goes in place of the one dropped last (buffer_pool.cpp); tests compare the pool with it
// off.
inline bool earliestLeftBehindFirst = true;
// Modified control-data pages written behind: while on, a modified page of the CD file that
// the pool replaces while transfers are neither traced nor counted (alone, or with the pages
// left behind around it) is copied into an area of the pool's own and handed to the writer
// thread of the low-level files (WriteBehindScope), so that the caller goes on while it is
// written; the words and the file's addresses are those of the plain write, and every later
// transfer of those words waits for it. The element loops' write batch, whose stored matrices
// go to the writer already, turns it on for its lifetime. Off again, the areas go back once
// their writes are made.
void controlPagesWrittenBehind(bool on);
// Removes frame F from the index when its entry (|NRBUF|, IBUF) is F's.
void unindexFrame(Int f);

// Sequential reading: per buffered matrix-data file (by file number, INDX / 19) the block it
// last read into a frame, the last of those read along included (-1: none). A read of the block
// right behind it brings the blocks that follow along in one transfer, each into a frame of its
// own, so that a file read in sequence is read a run at a time; a read of a block a little
// before it (within the blocks of one run, a frame replaced early) leaves it as it is.
struct BufferReadAhead {
  std::vector<Int> lastBlock;
};
inline BufferReadAhead bufferReadAhead;

// The pool's share of memory beside an in-core factor. The pool sets up its extended frames
// freely up to its working set (workingSetFrames); beyond it, before it sets up an untouched
// frame, it reuses its least recently used frame when that frame is clean, and sets up a new one
// only when that frame is modified (no write is added). Frames given back are always taken
// before untouched ones. Once the solver has taken an in-core factor, whose memory stays with
// the process for the rest of the run (the large-area routines keep released areas for the next
// factorisation), the extended frames are held to the working set: those above it are written
// back when modified, dropped, and their pages given back to the operating system (their words
// read zero again, as untouched frames do), and the pool reuses its least recently used frames
// instead of setting up more.
struct BufferFrameBudget {
  Int extendedBound = -1;  // extended frames that may be set up beside a factor (-1: no bound)
};
inline BufferFrameBudget bufferFrameBudget;

// Forgets the lay-out, the frame index and the bound (the pool words themselves belong to the
// CD page pool).
void resetBufferPool();

// Frames (main and extended) that the pool sets up freely: the main frames and an eighth of the
// extended frames, at least.
Int workingSetFrames();
// Holds the extended frames set up at most COUNT (negative: no bound): the frames set up above
// it are written back when modified, unhashed and taken out of their chains, and the pages that
// lie wholly within them are given back; the words of the rest of them become 0. Returns 0, or
// the negative count of a failed write (the frames from the failing one down stay set up).
Int boundExtendedFrames(Int count);
// Tells the pool that the solver's factorisation starts (its factor held in memory, or paged to
// its memory limit): from now on the extended frames are held to the working set. Returns what
// boundExtendedFrames returns.
Int inCoreFactorTaken();

// Chains of frames: a chain header H keeps the last element at H - 1 and the first at H, a
// frame F its backward link at F - 1 and its forward link at F. The links are not checked.

// Takes frame F out of the chain it is in (the untouched extended frames keep their place).
void unlinkFrame(Int f);
// Links frame F at the front of the chain with header H.
void linkFront(Int f, Int h);
// Links frame F at the tail of the chain with header H.
void linkTail(Int f, Int h);
// Links frame F just before the element E of a chain (a frame, or the header for the tail).
void linkBefore(Int f, Int e);
// Puts frame F of the chain with header H at the chain's tail with the next drop stamp
// (transferState.dropStamp), below every use stamp and lower the later a frame is dropped: the
// pool replaces dropped frames before any other, the one dropped last first.
void dropFrame(Int f, Int h);

// Frames whose words have been set up: the main frames and the extended frames set up so far.
// Frames from framesSetUp() on are free and hold nothing.
Int framesSetUp();
// LAD of frame K (0-based) of the lay-out, counting the main frames first, then the extended.
Int frameAddress(Int k);
// Sets up the first COUNT extended frames (those not set up yet are linked where the untouched
// run stands in the free chain).
void setUpExtendedFrames(Int count);
// After a pass that moved every frame set up to the tail of the free chain in address order:
// the untouched extended frames follow them there.
void untouchedFramesAtTail();
// The five header words of frame LAD (back, forward, IBUF, NRBUF, stamp) as the chains see
// them, also for an untouched extended frame; LAD - 1 .. LAD + 3 must be pool words.
void frameHeaderWords(Int lad, Int words[5]);

// Lays out the pool header, the HASHING TABLE and the buffer frames from NEXT on; on the first
// call of a run also obtains the extended buffer area of LENEXT words. Sets IERR -5 when fewer
// than 3 frames fit or the buffer size NWR is below 1.
void BUOP01();

// Reads NW words of file INDX from word IP (1-based) into ARR; returns NW and moves IP past
// them, or a negative code (-20 beyond MRC + 1, -1, -3, -4, -6, -7, -11, -12) leaving IP.
Int IBRD02(Int INDX, Int NW, void* ARR, Int& IP);
// Writes NW words of ARR to file INDX from word IP on, raising MRC; returns NW and moves IP
// past them, or a negative code (-1, -2, -3, -4, -6, -7, -9, -11, -12, -255).
Int IBWT02(Int INDX, Int NW, const void* ARR, Int& IP);
// The written words IP .. IP+NW-1 (1-based) of file INDX inside the frame of the pool that
// holds their block, to be read at once: the frame counts as used last. Null, and nothing
// changed, wherever IBRD02 must be used instead: the words cross the end of their block or MRC,
// the block has no frame in the pool, IERR is negative, transfers are traced or counted, or
// write-behind (LASY) is on.
const char* frameWordsToRead(Int INDX, Int IP, Int NW);
// The words IP .. IP+NW-1 (1-based) of file INDX inside the frame of the pool that holds their
// block, to be written in place at once: the frame counts as modified and as used last, and MRC
// covers the words. Null, and nothing changed, wherever IBWT02 must be used instead: the words
// cross the end of their block or the file's size limit, the block has no frame in the pool,
// IERR is negative, transfers are traced or counted, or write-behind (LASY) is on. A word of
// the range not written before holds whatever the frame holds (IZERO) until the caller sets it.
char* frameWordsToWrite(Int INDX, Int IP, Int NW);
// Looks up the blocks of file INDX covering NW words from the 0-based address A0: the frame
// that holds A0 (moved to the front of its chain, NW set to 0), or -LAD of the nearest later
// frame of the range (NW set to the words before it), or 0 (NW unchanged).
Int IBTS02(Int INDX, Int A0, Int& NW);
// Provides a cleared frame at the front of file INDX's chain (LAD wanted, or 0 for any),
// writing back and unhashing the frame it replaces; IBLOCK is used in messages only.
// Returns the frame or a negative error code.
Int IBGT02(Int INDX, Int IBLOCK, Int LAD);
// Prints the statistics of the HASHING TABLE, checks its entries and the chain of every
// matrix-data file and of the master file; sets IERR (-204, -211, -255) on a fault.
void HCHK02();
// Takes a spare transfer record for one more concurrent direct transfer of file INDX: a copy
// of its control block linked at the front of its chain. Returns its index, or 0 when none
// can be had.
Int IXTR02(Int INDX);

// Sets the columns of the transfer in progress that every trace shows: operation KIND, file
// INDX, N words from IP, status IST and, when INDX's control block lies in the pool, the
// file's MRC and unit number.
void setTraceColumns(Int kind, Int indx, Int n, Int ip, Int ist);

// Writes every modified frame of file INDX (0: of every file) back to its file and marks it
// clean; returns 0 or the negative count of the failed write.
Int flushModifiedFrames(Int INDX);

}  // namespace pelmox
