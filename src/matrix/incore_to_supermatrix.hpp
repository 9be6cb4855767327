// Writing a matrix held in core as a new supermatrix in one call: MRIT82 creates the matrix
// description from the caller's partition boundaries and the address array, and MAMA82 writes
// every block (zero blocks too) to a matrix-data file. Element routines and the superelement
// control data store small dense matrices this way.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Stores A as a new supermatrix of type ITYP (2 diagonal vector: the diagonal; 3 block
// diagonal: the diagonal blocks one after another; 4 symmetric and 5 rectangular: the full
// matrix, leading dimension its row count, type 4 reading only the upper triangle of blocks).
// IPART holds RP(1..NRP+1) and, for type 5, CP(1..NCP+1). The MDI goes to array IAMDI (IP41),
// the MA to array IAMA (IP42), the data to file IFILE. NCP becomes -1 unless ITYP is 5.
// IWK: integer work of at least the MDI and MA lengths (word 1 returns the words written);
// WSUB: double work of (blocks) + 2 + (largest block) words. IPRINT >= 2 prints the pointers.
// IERR 0, -1 (ITYP outside 2..5, or partitions not increasing from 1), -2 (data handling).
void MRIT82(Int ITYP, Int NRP, Int& NCP, const Int* IPART, Int IFILE, Int IAMDI, Int IAMA,
            Int& IP41, Int& IP42, const Real* A, Int* IWK, Real* WSUB, Int IPRINT, Int& IERR);

// MRIT82 with ITYP 5 and one partition each way (boundaries 1, ROWS + 1 and 1, COLS + 1) for a
// ROWS x COLS matrix A, leading dimension ROWS, printing nothing: the same words at the same
// places, the same flags, for the many small matrices (an element's load vectors) stored so.
void storeOneBlockMatrix(Int ROWS, Int COLS, Int IFILE, Int IAMDI, Int IAMA, Int& IP41, Int& IP42,
                         const Real* A, Int& IERR);

// MRIT82 with ITYP 5 and partitions of at most MAXSUB both ways for a ROWS x COLS matrix A,
// leading dimension ROWS, printing nothing, where they make two blocks (ROWS or COLS above
// MAXSUB and at most twice it, the other at most MAXSUB) and an open batch keeps the words in
// its runs (an element's initial-strain block): the same words at the same places, the same
// flags and lines. False, with nothing done, where that does not hold (the caller then calls
// MRIT82).
bool storeTwoBlockMatrix(Int ROWS, Int COLS, Int MAXSUB, Int IFILE, Int IAMDI, Int IAMA,
                         Int& IP41, Int& IP42, const Real* A, Int& IERR);

// Room in the data run that an open batch keeps for matrix-data file IFILE for the NW items
// that would follow it: where a caller makes the block of a one-block matrix there and hands it
// to storeOneBlockMatrix, the block is kept where it lies when its space continues the run (no
// copy), else copied out first and kept as any other. Null where the batch keeps no run of the
// file with room for them (a batch closed, stores in the runs off, an error pending). The room
// is the caller's until its next call of the batch's routines; a block made there goes to
// storeOneBlockMatrix only (MRIT82 would store the blocks of a larger matrix from it in place).
Real* batchRunRoom(Int IFILE, Int NW);

// Whether MRIT82 (type 5) and storeOneBlockMatrix, under an open batch, assemble a matrix's
// words straight in the batch's runs where they can, as the general path would keep them; on
// by default, turned off by tests that compare the two paths.
inline bool storeInBatchRuns = true;

// The partition boundaries of a description just written, in the writer's hand: NRP + 1 row
// boundaries RP and, for type 5, NCP + 1 column boundaries CP.
struct HeldBoundaries {
  Int NRP = 0, NCP = 0;
  const Int* RP = nullptr;
  const Int* CP = nullptr;
};
// Writes the blocks of A and the MA of the supermatrix whose MDI is stored at (IAMDI, IP41)
// and whose MA space is at (IAMA, IP42), on file IFILE; IWK word 1 returns the words written.
// IERR 0, or -1 when the data handling system reported an error. The description is read back
// (an open batch written out first); with HELD, whose boundaries are those just written there,
// it is not read, and under an open batch the words are kept by the batch (MRIT82's way).
void MAMA82(Int ITYP, Int IFILE, Int IAMDI, Int IAMA, Int IP41, Int IP42, const Real* A, Int* IWK,
            Real* WSUB, Int& IERR, const HeldBoundaries* HELD = nullptr);

// While a batch is open, MRIT82 keeps the words it writes of each new matrix (its description
// and address words in the control data, its blocks on the matrix-data file) and writes them
// in runs of consecutive words, one transfer per run: a run is written when the next words do
// not follow it, when it is full, and when the batch is flushed or closed. Space is still
// taken matrix by matrix, from a piece at the end of the file reserved for the batch where
// single takes would take it there (endOfFileReserve), so the words land where they would
// without the batch. A caller that reads a matrix it stored under the batch flushes first
// (flushInCoreWritesOf); MAMA82, which reads a description, flushes first, so does MCDE03,
// whose single takes of control words must not land behind a piece the batch holds, and the
// release of a matrix stored under the batch (RESM03, REFM03). While it is open, the modified
// control-data pages that the buffer pool replaces are written behind as the data runs are
// (controlPagesWrittenBehind).
struct InCoreWriteBatchScope {
  InCoreWriteBatchScope();
  // Writes what is kept (IERR of /SAFE/ tells a failure), or drops it while an exception
  // unwinds the stack.
  ~InCoreWriteBatchScope();
  InCoreWriteBatchScope(const InCoreWriteBatchScope&) = delete;
  InCoreWriteBatchScope& operator=(const InCoreWriteBatchScope&) = delete;
};
// Writes what an open batch keeps; false when a transfer failed (IERR of /SAFE/ negative).
bool flushInCoreWrites();
// Whether a batch is open.
bool inCoreWriteBatchOpen();
// Writes what an open batch keeps when the matrix whose MDI is word IP41 of array IAMDI was
// stored under it since the last flush, so that a routine that reads or releases that matrix
// finds it on its files; false when a transfer failed.
bool flushInCoreWritesOf(Int IAMDI, Int IP41);

}  // namespace pelmox
