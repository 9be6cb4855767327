// Supermatrix product: MULT21 forms C = +-op(A) op(B), or adds it to or subtracts it from C,
// block by block for every type pair (zero, unity, diagonal vector, block diagonal, symmetric,
// rectangular). CHCK20 checks types, partitions and the operation code and recognises the zero
// and unity cases; MULT20 keeps a panel of K x K blocks of C in core, streams the blocks of A
// and B through the work area and writes each finished block of C once. MULT24 is the entry of
// the storage-split mode "MATRIX"; it hands the product back to MULT21.
#pragma once
#include <vector>

#include "platform/types.hpp"

namespace pelmox {

// C := op(A) op(B) for IOP 1..4 (units digit: 1 none, 2 A', 3 B', 4 both), its negative for
// -1..-4, C +- the product for 11..14 and -11..-14. IERR 0; 1 A or B is a zero matrix (C zero
// for |IOP| < 10, unchanged otherwise); negative an error: -1 type or data handling, -2 C
// shares its MA with A or B, -3 partitions, -4 operation code, -5 IWORK, -6 work area, or the
// flag of ZERO21, TRAM21, ADDM21 or the block loop.
void MULT21(Int IARA, Int IPA, Int IARB, Int IPB, Int IARC, Int IPC, Int IOP, Int& IERR);
// MULT21 keeps the words of the operands' MDI copies while ZERO21 clears C (ZERO21 takes IWORK
// from its first word, but writes only C's block addresses, never an MDI) and puts them back,
// rather than reading the three MDIs again. Off: the copies are made again.
inline bool mult21KeepOperandCopies = true;

// C := A·B (MULT21 with IOP 1) where A (type 4 or 5), B and C (type 5) are each one block and
// the blocks of A and B are stored: the reads of B's and A's block into the work-area slots
// MULT21 would use, the same MULT10 call and the write of C's block, without MULT21's MDI
// copies in IWORK, its checks and the clearing of C (whose block the write replaces whole).
// OUT receives C's block (column-major, its rows the leading dimension), MDIC C's MDI as read
// (11 words). Returns 1 when the product was formed; 0, nothing read or written, where MULT21
// is needed (another shape, a zero or unallocated operand block, MULT21's prints or traces or
// the split mode on, a work area too small); negative the flag of a failing read, product or
// write, reported by GETS20, MULT10 or PUTS20.
Int multiplySingleBlocks(Int IARA, Int IPA, Int IARB, Int IPB, Int IARC, Int IPC,
                         std::vector<Real>& OUT, std::vector<Int>& MDIC);

// Checks the MDI copies MDIA, MDIB, MDIC for operation IOP: RESULT 0 general product, 1 A or
// B zero, 2 A unity, 3 B unity; -1 types, -2 C overwrites an operand, -3 partitions, -4 code.
// Errors are written on unit IW.
void CHCK20(const Int* MDIA, const Int* MDIB, const Int* MDIC, Int IOP, Int IW, Int& RESULT);

// The block loop: MDI copies with word 2 the file number; NEXT the first free IWORK position
// behind them (descriptors of K + K² slots); the slot areas of A (K slots), B (one) and C
// (K² slots) of LBLK words each; K the panel width. IERR 0, or the flag of the failing read,
// block product or write.
void MULT20(const Int* MDIA, const Int* MDIB, const Int* MDIC, Int NEXT, Real* SLOTA, Real* SLOTB,
            Real* SLOTC, Int LBLK, Int K, Int IW, Int IOP, Int& IERR);

// Alternative product entry of the split mode "MATRIX": returns IERR 10, so that MULT21
// computes the product itself.
void MULT24(Int IARA, Int IPA, Int IARB, Int IPB, Int IARC, Int IPC, Int IOP, Int& IERR);

}  // namespace pelmox
