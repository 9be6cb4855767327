// Combined description MDIB of one matrix kind of a superelement: its six symmetric class blocks
// (ss, si, ii, sr, ir, rr; GDAK52 with the steps DIAG52 and OFFD50) or three row-stacked blocks
// (Rs, Ri, Rr; GDAR50) addressed as one supermatrix whose MA lies, unreserved, at the first free
// word of a scratch control-data array and holds the blocks' own submatrix addresses; and the
// print of control-data words PCDA50.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Where block BLOCK (0..5: ss, si, ii, sr, ir, rr) of a symmetric kind lies in the combined MA
// that starts at word S: diagonal or not, its partitions (rows x columns), the MA word before
// its first entry and the entries skipped after its first column (growing by 1 per column for
// an off-diagonal block, constant for a diagonal one).
struct BlockPlacement {
  bool diagonal;
  Int rows, columns, ipt, skip;
};
BlockPlacement symmetricPlacement(Int block, Int ns, Int ni, Int nr, Int S);

// Builds MDIB of a symmetric kind at IWORK position P (out: first free position behind it):
// NPK the three partition counts NPKS, NPKI, NPKR; IPMAT the six block MDI pointers (array 41)
// in the order ss, si, ii, sr, ir, rr; IAMA the array of the MA; IFILE out the blocks' file.
// IERR 0; -1 no block present; -k the step of the (k-1)-th block failed.
void GDAK52(const Int* NPK, const Int* IPMAT, Int& P, Int IAMA, Int& IFILE, Int& IERR);
// As GDAK52 for three row-stacked blocks (IPMAT: three pointers). IERR -1 no block present or
// the first block failed, -2/-3 the second/third block, -4 a block on another file.
void GDAR50(const Int* NPK, const Int* IPMAT, Int& P, Int IAMA, Int& IFILE, Int& IERR);

// One diagonal block of NP partitions (MDI pointer IPMDI in array 41) into MDIB: row starts
// appended behind IWORK word IEND (in/out), offset by IROFF (in/out); MA entries to array IAMA
// behind word IPT (in/out), NSKIP entries skipped after each column. IERR -1 when the block's
// partition count is not NP.
void DIAG52(Int NP, Int IPMDI, Int& IEND, Int IAMA, Int& IPT, Int NSKIP, Int& IROFF, Int& IERR);
// The MA entries of an NR x NC (partitions) block (MDI pointer IPMDI in array IAMDI) into array
// IAMA behind word IPT (in/out), column by column; after column c, ISKIP (in/out) entries are
// skipped and ISKIP grows by INCR. IERR -1 when the block's partition counts differ.
void OFFD50(Int NC, Int NR, Int IPMDI, Int IAMDI, Int IAMA, Int& IPT, Int& ISKIP, Int INCR,
            Int& IERR);

// The inverse steps: the entries of the combined MA in array IAMA behind word IPT go back into
// the diagonal block's (DIAP52) or the NR x NC block's (OFFP50) own MA. IERR -1 on a block whose
// partition counts differ or a failed transfer.
void DIAP52(Int NP, Int IPMDI, Int IAMA, Int& IPT, Int NSKIP, Int& IERR);
void OFFP50(Int NC, Int NR, Int IPMDI, Int IAMA, Int& IPT, Int& ISKIP, Int INCR, Int& IERR);

// Prints N words of control-data array IA from word IP, ten to a line after " ARRAY" and IA.
void PCDA50(Int IA, Int IP, Int N);

}  // namespace pelmox
