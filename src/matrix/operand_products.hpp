// Products of a supermatrix with in-core operands and with a block-row range of another
// supermatrix: MULV21 multiplies a supermatrix on file with a dense matrix in core into a dense
// matrix in core (blocks of vectors of the eigenvalue and rigid-body checks); MUPA21 multiplies
// with block rows j0.. of a supermatrix L through a window that shares L's blocks, so that no
// matrix data is copied.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// C (NRC x NCC) := op(A) B (IOP 1, 2 = A') or C + op(A) B (11, 12), B NRB x NCB, both
// column-major with leading dimensions NRB and NRC; A = (IARA, IPA) of type 3, 4 or 5. IERR 0;
// -1 type, trace print or data handling; -3 NRB, NRC, NCB, NCC not matching A; -4 code; -5
// IWORK; -6 work area; or the flag of the block loop.
void MULV21(Int IARA, Int IPA, const Real* B, Int NRB, Int NCB, Real* C, Int NRC, Int NCC,
            Int IOP, Int& IERR);

// B := A Lr (IPART > 0) or -A Lr (IPART < 0), Lr the NCP(A) block rows of L from |IPART| on,
// described for the product in control-data array IARMCD and given back afterwards. INZ 1 when
// Lr holds a block with data; with none MULT21 is not called and B is left as it was (INZ 0).
// IPART 0 does nothing. IRES 0; -1 arguments (arrays, pointers, A or L not rectangular, range
// beyond L); -2 data handling; -3 MULT21 failed.
void MUPA21(Int IARA, Int IPA, Int IARL, Int IPL, Int IARB, Int IPB, Int IPART, Int IARMCD,
            Int& INZ, Int& IRES);

}  // namespace pelmox
