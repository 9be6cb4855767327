// Restart from a save file: FADD04 walks the save file of the previous run block by block,
// takes its administration blocks apart (the run identification is printed, the file marks,
// control-data array lengths, retrack-entry and element counts and /ISELTY/ are put back) and
// loads the saved free records when the control data live in memory; ADDF04 loads the
// records whose marks pass the mark filters; LCON04 finds the next control block of the block
// stream and LOAD04 delivers the data words of the current record into a caller's array, a
// control-data array or a matrix-data file. TPME04 positions a save file before its end mark
// for appending. All report through IERR of /SAFE/ (ADDF04 also through its flag) and return at
// once while it is negative on entry; messages go to the unit IW.
#pragma once
#include <string>
#include <vector>

#include "platform/types.hpp"

namespace pelmox {

// What the last FADD04 found: the lines of its refusal (for the print file), the number of
// administration blocks met.
struct RestartReading {
  std::vector<std::string> refusal;
  Int administrationBlocks = 0;
  // The largest high-water mark that the administration blocks give each file-control slot,
  // and the last block's word position and completion mark (its last word).
  std::vector<Int> savedMarks;
  Int lastBlockPosition = -1;
  Int lastBlockMark = 0;
  // Set by the restart from the sequential save file while it loads: every supermatrix must
  // bring its values along, since this run has none of the saving run's working files (a split
  // run saves its supermatrices without values, which its own processes find in the working
  // files of the data set that reduced them).
  bool valuesFromTheFile = false;
};
inline RestartReading restartReading;
// Forgets what the last FADD04 found.
void resetRestartReading();

// Reads save file ISFILE of the previous run from its start, reading each block behind
// IWORK(IPOS). ID receives word 3 of the last administration block, NLEFT its word 4 less one;
// IPOS is raised by one. IERR -1 a failed read, -3 no administration block, -4 no save file in
// the saving run, -5 loading the records failed, -6 a data handling system of another layout,
// -7 a damaged administration block, a save its run did not finish or a working file shorter
// than the blocks give, -2 IWORK too small for a block.
void FADD04(Int ISFILE, Int& ID, Int& IPOS, Int& NLEFT);

// Loads the records of save file |IFLAG| that match one of the NPMARK mark pairs of MPMARK and
// none of the NNMARK pairs of MNMARK (a mark word 0 matches any value). Free control data go to
// array IARR (negative: where they were saved), free matrix data to file IFILE (negative:
// where they were saved); IAF goes to the element-record loader. The items loaded are listed in
// array |IAFREE| from IPFREE (found at its end when IAFREE is positive), NFREE words (in: with
// a negative IFLAG the load mode). IERR 0, 1 or 2 (warnings), -1, -2 bad arguments, -6 more
// than 1000 records in error.
void ADDF04(Int IFLAG, Int NPMARK, const Int* MPMARK, Int NNMARK, const Int* MNMARK, Int IARR,
            Int IFILE, Int IAF, Int IAFREE, Int& IPFREE, Int& NFREE, Int& IERR);

// Finds the next control block of the save file bound by SADM04. ICON in: 0 after a record
// read whole, 1 after one skipped, 2 to look at the block in hand first; out: 0 found, 1 the
// end mark, -1 the physical end, -2/-3/-4 found after a fault. MARK receives the marks; NMASK
// goes to IWORK(2), the mask to IWORK(3) on. IERR -1 on a failed read.
void LCON04(Int& ICON, Int* MARK);

// Delivers the next NW data words of the current record: ISTYP 0 or negative into ARR, 1 into
// control-data array IF from word IP, 2 as NW values into matrix-data file IF from value IP.
// IERR -1 failed transfer, -2 too many gathered words, -3 a block that is not a data block (or
// a bad ISTYP), -4 a data block out of sequence.
void LOAD04(Int NW, Int IF, Int IP, Int* ARR, Int ISTYP);

// Positions save file ISFILE before its end mark, so that the next record is appended.
// IERR -1 when a control block cannot be read.
void TPME04(Int ISFILE);

}  // namespace pelmox
