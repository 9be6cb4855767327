// Results of subelements retracked through the multifrontal solver and their supermatrices:
// PSLV73 moves solution rows between a dense array (rows by an index list, or a subelement's
// own rows) and a rectangular result supermatrix, storing a row of the superelement once per
// column partition (row markers in control-data array 8); PSLF73 adds a subelement's reaction
// forces into the superelement's D matrix through the subelement's freedom list (PSLG50);
// PSLP22 gives a supermatrix in compressed column form; MOSR70 applies the transformation of a
// transformed subelement to its result rows. Data move one submatrix at a time through one
// MAXSUB x MAXSUB buffer.
#pragma once
#include <cstdint>

#include "platform/types.hpp"

namespace pelmox {

// What PSLF73 keeps of the D matrix between calls: its pointer and a signature of its MDI copy.
struct Pslf73State {
  Int IPMDI = 0;
  Int signature[7] = {};
};
inline Pslf73State pslf73State;
// Forgets the kept D matrix.
void resetPslf73State();

// Freedom list of subelement J of the superelement whose MPLCD copy starts at IWORK position
// MPLCD: LIST (room ROOM words) and its length NIDX; MAXIDX raised to the highest freedom.
// IERR 0, -4 no room, or the data handling flag - 10.
void PSLG50(Int J, Int& NIDX, Int& MAXIDX, Int* LIST, Int ROOM, Int MPLCD, Int& IERR);
// Marks rows 1..NDOF of superelement IELT's own result matrix as stored in all NCOL columns
// (a matrix filled whole, not row by row through PSLV73), so that later extractions of its
// rows (kinds 4 and 6) read them. IPLCD the IWORK position of its MPLCD copy. IERR 0 or the data
// handling flag - 10.
void markRowsStored(Int IELT, Int IPLCD, Int NDOF, Int NCOL, Int& IERR);
// Moves rows between A and the result supermatrix IPMDI (created when negative) of superelement
// IELT: KIND 4 and 6 extract into A, other kinds store from A. ISUB < 0 the superelement's own
// rows by the index list at IWORK position IPIND (NIND entries; A NIND x NLR); ISUB >= 0 the
// subelement's own matrix (A NDOF x NLR). IPENT, IPLCD, IP36 the IWORK positions of the
// element entry, MPLCD and 36-word copies; IPOSM in/out the IWORK position of the MDI copy.
// IERR -2 MOSR70, -4 IWORK, -5/-6 fetch, -7 copy, -9 base copy, flag - 10 data handling.
// By the index list, the row markers of a list of distinct rows within the NDOF markers are
// read once, a run of consecutive rows in one transfer, and kept as the stores change them; a
// run of rows finds its row partition once (storeMarkersByRuns). Off, every marker is read on its
// own where it is looked at, and every row's partition searched.
inline bool storeMarkersByRuns = true;
void PSLV73(Int IELT, Int ISUB, Int KIND, Int IPENT, Int IPLCD, Int IP36, Int& IPOSM, Int IPIND,
            Int& IPMDI, Int NIND, Int NDOF, Int NLR, Real* A, Real* BUF, Int& IERR);
// Adds the reaction forces A (NLIST x NCOL, rows the freedom list at IWORK position IPLIST,
// built when NLIST is 0 and ISUB positive) of subelement ISUB into the D matrix IPMDI (NROW x
// NCOL, created when negative). IERR -3 freedom list, -4 IWORK, -6 fetch, -7 add, -9 base copy,
// a changed MDI copy or a D matrix not of type 5; flag - 10 data handling. The list's rows are
// grouped by row partition first (reactionsByRowPartition); off, every column partition walks
// all row partitions and looks for the list's rows in each.
inline bool reactionsByRowPartition = true;
void PSLF73(Int IELT, Int ISUB, Int IPLCD, Int& IPOSM, Int IPLIST, Int& IPMDI, Int& NLIST,
            Int NROW, Int NCOL, const Real* A, Real* BUF, Int& IERR);
// The supermatrix described by the copy MDI (type 0 or 5) in compressed column form: ICOLP
// (NC + 1 pointers; entry 1 the first free position), IROW and VAL with room NNZMAX. IERR -4
// type, -5 a submatrix read, -6 no room.
void PSLP22(const Int* MDI, Int NC, std::int32_t* ICOLP, std::int32_t* IROW, Real* VAL,
            Int NNZMAX, Real* BUF, Int& IERR);

// Transforms the rows of the transformed groups of subelement ISUB of the matrix described at
// IWORK position IPOSM with the group transformation of the superelement (MPLCD copy at IPLCD,
// 36-word copy at IP36): TRAC50, then PTTP53 with option 1 and slot 101 as T. LIMIT the last
// usable IWORK word. IERR -1 TRAC50 failed, -2 PTTP53 failed.
void MOSR70(Int ISUB, Int IPLCD, Int IP36, Int IPOSM, Int LIMIT, Int& IERR);

}  // namespace pelmox
