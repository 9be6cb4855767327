// File-space allocation accounts of the matrix-data files. Each file with an account keeps,
// in words 10*k+1 .. 10*k+10 of control-data array 10, the end of the space handed out, the
// size limit, one cached free area and the first of its own chain of free-area blocks, which
// list the other internal free areas as START, END pairs. Space is taken in whole sectors from
// the cached area, then from the blocks, then at the end of the file, and given back by
// merging with neighbouring free areas; the small queries give a file's precision, sector
// size in values and current length, and the letter that names the system's files.
#pragma once
#include <memory>
#include <string>

#include "platform/types.hpp"

namespace pelmox {

class FreeAreaIndex;

// Words of an ALLOCATION ACCOUNT, relative to its first word 10*k + 1 in array 10.
inline constexpr Int kAccKind = 0;    // 1 account, 0 none, 2 also kept in the file, 3 protected
inline constexpr Int kAccISAV = 1;    // single-word address of the account in the file
inline constexpr Int kAccIPSL1 = 2;   // start of the cached free area (0: none)
inline constexpr Int kAccIPSL2 = 3;   // end (first word after) of the cached free area
inline constexpr Int kAccIPL1 = 4;    // end of the space handed out
inline constexpr Int kAccIPL2 = 5;    // size limit: space must end before it
inline constexpr Int kAccIPLU = 6;    // lowest address handed out
inline constexpr Int kAccIPRFI = 7;   // first word of the file's first free-area block
// Control-data array that holds the accounts.
inline constexpr Int kAccountArray = 10;

// Warning "Remaining space in MD-file ... is small." is printed once per run; this flag
// remembers it.
// A piece at the end of one file, taken at once for a run of IAMD03 (or of IAMS03) requests
// (see endOfFileReserve): the account's end IPL1 stands at END meanwhile; NEXT is where single
// takes would have left it. IPSL1, IPSL2 follow the account's cached free area as it is
// written; IPLU is the account's lowest address handed out.
struct EndReserve {
  Int file = 0;  // 0: no piece
  Int next = 0;
  Int end = 0;
  Int IPSL1 = 0, IPSL2 = 0;
  Int IPLU = 0;
  bool single = false;  // taken for IAMS03 requests, which alone it serves
  // The piece's file as the last IAMD03 request on it was sized: its real precision and sector
  // size in values (SIZED_PRECISION 0: none yet), from its control block's precision and
  // block-mode words as they stood then (SIZED_OPEN: its size word was not 0).
  Int sizedPrecision = 0, sizedSector = 0;
  Int sizedPrecisionWord = 0, sizedBlockWord = 0;
  bool sizedOpen = false;
};
// A take under the reserve that emptied its file's cached free area START .. END-1 with no free
// area left in the blocks to refill it (see endOfFileReserve): the account still shows the
// cached area; the take's empty cached area is written when the take is settled, and giving
// the area back before that leaves the account as it is. IPL1 is the file's end as single
// takes leave it, while no piece stands on the file.
struct DeferredCachedTake {
  Int file = 0;  // 0: none
  Int start = 0, end = 0;
  Int IPL1 = 0;
};
// The last deferred take (DeferredCachedTake) as its take made it: a take of NW values of
// SPACE on FILE at ADDRESS, its area START .. END-1, the account's IPL1 and IPRFI then, and the
// count of array-10 writes after it. While no word of array 10 has been written since and the
// area came back unwritten (RESTORED), the account stands as that take read it, so that the
// same request again is served as that take was without reading the account. INDEX is the free-area
// index of FILE that the take found kept: it serves the repeats while it stays usable (an index
// is marked dropped whenever another takes its place or the kept ones are cleared).
struct RepeatedTake {
  Int file = 0;  // 0: none
  Int space = 0, NW = 0, address = 0;
  Int start = 0, end = 0;
  Int IPL1 = 0, IPRFI = 0;
  Int writes = 0;
  bool restored = false;
  Int served = 0;  // takes served so (tests see that the shortcut ran)
  std::shared_ptr<const FreeAreaIndex> index;
};
struct AllocationState {
  bool smallSpaceWarned = false;
  bool endReserveOn = false;
  EndReserve endReserve;
  DeferredCachedTake deferredTake;
  RepeatedTake repeatedTake;
  bool repeatedTakeOff = false;  // true sends every take through the account (tests compare)
};
inline AllocationState allocationState;
// Forgets the once-per-run warning and any piece reserved at the end of a file.
void resetAllocationAccounts();

// While on, an IAMD03 or IAMS03 request that a single take would serve at the end of file
// IFILE (no cached free area large enough, no free-area search, room below the limit) is served
// from a piece of the file's end reserved at once, so that a run of requests of the same kind
// reads and writes the account once. Every allocation call that could reach the end of the
// piece's file first gives the unused part back: a take on that file that its cached free area
// does not serve, a take that may go to any file, a give-back on that file that reaches the
// end single takes leave, a dump, the opening of accounts; so do the opening, flushing and
// closing of files and turning the reserve off. Takes and give-backs on other files, takes
// that the piece file's cached free area serves and give-backs below the piece leave it: every
// address handed out and the account, as anyone sees it, are those of single takes.
// Under the reserve, a take that empties its file's cached free area with nothing in the blocks
// to refill it writes the emptied cached area only when another call on that file (or any
// call that settles) needs the account: giving the same area back before that, where it does
// not reach the file's end, restores the account as it stands and writes nothing. This is the
// scratch area of one element that the element load drivers take and give back.
void endOfFileReserve(bool on);
// Gives the unused part of the reserved piece back (IPL1 as single takes leave it) and writes a
// deferred take's emptied cached free area.
void settleEndReserve();

// Takes space for NW real values of the file's precision on file |IFILE| and returns their
// address in values; a negative IFILE lets another file of equal sector size and precision
// serve (IFILE then names the file used). IERR -2 bad argument, -3 no room, -319 protected,
// 3 warning when the space came from the reserve of the first file.
Int IAMD03(Int& IFILE, Int NW);
// As IAMD03 for NW single-precision values; the address counts single-precision units.
Int IAMS03(Int& IFILE, Int NW);
// As IAMD03 for NW integers; the address is a word address (single-precision units on a file
// of 4-byte integers).
Int IAMI03(Int& IFILE, Int NW);
// Gives back the NW real values at address IP of file IFILE. IERR 1 (nothing changed) when
// the area overlaps free space or lies beyond the space handed out, 2 for a file without
// account, -2 for a bad argument.
void REMD03(Int IFILE, Int IP, Int NW);
// While on, a release below the cached free area through the free-area index takes a short way
// where the free areas around it allow one: an area that joins none is placed without reading
// the account again; one that joins one free area whose pair would take the result again grows
// in that pair (its block's count written where the merge would lower and raise it); one that
// joins one or two, none in the last pair of its block, changes the index in one step, array 10
// written as the plain way writes it. Array 10, the index and the order in which the pages were
// last used end as the plain way leaves them (tests turn it off to compare).
inline bool releaseGrowsAreaInPlace = true;
// As REMD03 for single-precision space (address in single-precision units).
void REMS03(Int IFILE, Int IP, Int NW);
// As REMD03 for integer space.
void REMI03(Int IFILE, Int IP, Int NW);

// Builds array 10 for a new run: header, one account per matrix-data file (an account with
// its own free-area block when IFLAGS(k) is positive), size limits ISIZES(k) in words, the
// allocation pointers of the control-data arrays. Arrays hold NMDF values. IERR -1 on failure.
void ALOP03(Int NWR, const Int* IFLAGS, const Int* ISIZES);
// Adjusts the size limits of the flagged accounts for a restarted run. IERR -1 on failure.
void ALRE03(Int NWR, const Int* IFLAGS, const Int* ISIZES);
// Sets the precision word IPREC(j) of each listed file IFILES(j), j = 1..N, and stores the
// size limit in values in its account. IERR -1 (too many files) or -2 (bad file number).
void MDPR00(Int N, const Int* IFILES, const Int* IPREC);
// Real precision of file IFILE (its precision code modulo 1000); IERR -1 out of range.
Int MDPR02(Int IFILE);
// Integer precision of file IFILE (its precision code divided by 1000); IERR -1 out of range.
Int MDIP02(Int IFILE);
// Sector size of file IFILE in values (negative for a direct file, 0 when not open).
Int NWSI02(Int IFILE);
// Current length in words of a matrix-data file (IOP 1), save file (2), control-data file
// (3: 1 master, 2 CD file) or control-data array (4 and above). IERR -1 out of range, -2
// negative length.
Int IFNW03(Int IFA, Int IOP);
// Letter of the system's file number NUM: 0 "C", -1 "R", -2 "S", 1..5 "E".."I"; IERR -1
// (and a blank) otherwise.
std::string GCFN06(Int NUM);
// Enters the free area START..END-1 into the account of file IFILE.
void PTFA03(Int IFILE, Int START, Int END);
// Refills the cached free area of file IFILE with the highest free area of its blocks.
void GTFA03(Int IFILE);
// Prints the account of file IFILE with its free areas.
void DMPA03(Int IFILE);

}  // namespace pelmox
