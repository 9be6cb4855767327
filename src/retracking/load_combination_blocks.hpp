// The block of a superelement's load-combination matrix L that belongs to one of its
// subelements (or basic elements), chosen by the kind ILT of L: the whole of L (ILT -2, -1, 2),
// block ISE (0), the block MPRP(ISE) (1), MPRP(MLTT(ISE)) (3 and up) or MLTT(ISE) (-3 and
// below), MPRP in control-data array 29 and MLTT in array 30. MMLJ78 multiplies a matrix by it.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// The block index J of element ISE for ILT (IP29M, IP30M the starts of its MPRP and MLTT
// tables); WHOLE true when the whole of L is meant. False when a table start or a word read
// is not positive (the data handling flag tells a read failure apart).
bool loadBlockIndex(Int ILT, Int ISE, Int IP29M, Int IP30M, Int& J, bool& WHOLE);
// C = op(A) L(J) by MULT21 with IOP1 (1, 11, -1, -11): A = (IARA, IPA), L = (41, IPL), C =
// (IARC, IPC). IMDILJ out: the block used (IPL for the whole). IOP2 0 releases the block's
// control data afterwards, 1 leaves it to the caller. IERR -1 data handling, -2 PART21 or
// MULT21 failed, -3 an argument or a table word not positive.
void MMLJ78(Int IARA, Int IPA, Int IPL, Int ILT, Int ISE, Int IARC, Int IPC, Int IP29M,
            Int IP30M, Int IOP1, Int IOP2, Int& IMDILJ, Int& IERR);

}  // namespace pelmox
