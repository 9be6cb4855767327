// Retracking of one subelement E by substitution with the retrack matrices that the reduction
// left in E's MPLCD: the internal displacements ri = Kii^-1 (Pi L* - Kir rr) through the
// forward-reduced factor of Kii (slot 117) and the forward-reduced loads (slot 119), with
// Hir = U^-T Kir (slot 118) when it was kept and otherwise Kir (slot 109) forward-substituted on
// the fly; the basic elements' load-combined matrices; E's load combination L*. Everything goes
// into E's 16-word MACD record; MACDM is the mother's record.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Retracks E (subelement ISUB of the mother MACDM, or MACD word 1 itself for ISUB <= 0) into
// MACD; new matrices on IFILE. FORRR: the call of the multifrontal kernel that wants rr only.
// IERR 0 or the stage code: -1 rr/YR*, -2 trans-element mother, -3 transformed subelement, -4
// basic-element results, -5 ri, -15 word 12, -6 word 3, -7 word 6, -8 L*, -9 the structure's
// own step not possible, -10 L*m of a wrong type, -11 L of a wrong type.
void DELE71(Int IFILE, Int ISUB, Int* MACDM, Int* MACD, Int& IERR, bool FORRR = false);
// Copies the YR* rows of subelement ISUB of the mother's YR* (MACDM word 12) into MACD word 11.
// IERR -1 ISUB above the mother's count, flag - 10 on a data handling failure.
void EXYR70(Int ISUB, const Int* MACDM, const Int* MACD, Int& IERR);
// Allocates E's YR* (MACD word 11) on IFILE (rows of E's entry word 10, columns of MACDM word
// 12) when the mother's exists; INDEX, LIWORK the IWORK area of MALL03. IERR -1 on failure.
void SYAL70(Int IFILE, const Int* MACDM, Int* MACD, Int INDEX, Int LIWORK, Int& IERR);
// The first block row of the mother's L*m that holds the load cases of subelement ISUB, by the
// mother's column mapping MODE (36-word block word 8) through its arrays 29 and 30 (MPLCD slots
// SLOT29, SLOT30). NOLM true when the mapping gives the subelement no columns of L*m.
Int subelementLoadPartition(Int MODE, Int ISUB, Int SLOT29, Int SLOT30, bool& NOLM);
// A new rectangular supermatrix (arrays 41, 42) with the row partitions of A and the column
// partitions of B on IFILE into TARGET. False on failure.
bool allocateLike(Int a, Int b, Int IFILE, Int& target);
// TARGET = a copy of the supermatrix SOURCE: a new matrix of type 5 on IFILE when TARGET is
// not positive, else rewritten in place. False on failure.
bool copyInto(Int source, Int IFILE, Int& target);
// The load-combined matrices that basic element E keeps after its load tables (its MPLCD slots
// s+1, s+2, s+3, s = slot 2 + 3 x slot 3 + 5) into MACD words 14, 15 and 13: each times L*m
// (LM), or with a unity L*m (LMUNITY) the slot itself, the third one copied on IFILE; nothing
// without L*m. False on a failed product, copy or data handling call.
bool combineBasicElementResults(Int E, Int LM, bool LMUNITY, Int IFILE, Int* MACD);
// TARGET = A x Lm (block rows of Lm from IPART), allocated with the rows of ROWBASE when
// TARGET is not positive. INZ 0 when Lm's rows hold no data for A. False on failure.
bool productWithL(Int a, Int rowbase, Int lm, Int ipart, Int IFILE, Int& target, Int& inz);

}  // namespace pelmox
