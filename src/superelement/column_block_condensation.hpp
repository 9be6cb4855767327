// Column-block condensation of the multifront reduction path. KRED62 has factorised K_II in
// place (U, MPLCD slot 117), left K_IR (slot 109) as it was and handed K_RR on as the reduced
// stiffness (MPCD word 6); SRED61 completes stiffness and loads one retained partition at a
// time through a scratch coupling block one submatrix wide (Hir, made by AHIR51), so that
// U⁻ᵀK_IR is never stored as a whole and K_IR stays unchanged. Block columns and rows are
// worked on as views that share the source's submatrices (EXSU60, EXCO80); MASU60 puts a
// modified block row's addresses back into its source. Scratch records go to control-data
// array 9 above a mark and are all released on success.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Condenses stiffness and loads of IELT after KRED62 (scratch data on file IFK): K_red :=
// K_RR − K_IRᵀK_II⁻¹K_IR, R_red := R_R − K_IRᵀK_II⁻¹R_I. IERR 0, or -1 with the failing label.
void SRED61(Int IELT, Int IFK, Int& IERR);
// Creates Hir of IELT (rows as K_IR's, one column partition MAXSUB wide, file space on IFK)
// with its records in array ICCD; IPX its MDI. IERR 0; -1 a failing step; -4 IWORK too small.
void AHIR51(Int IELT, Int IFK, Int ICCD, Int& IPX, Int& IERR);
// Puts the addresses of B (NR x NC partitions, type 5) back into A (type 5) at partition row IR
// and column IC: where B's block got data that A's block reserved or lacked, A takes B's
// address. IERR 0; -1 data handling; -3 a type not 5; -4 partitions that do not fit; -5 two
// different stored blocks at one place.
void MASU60(Int IAMDIA, Int IPMDIA, Int IAMDIB, Int IPMDIB, Int IR, Int IC, Int NR, Int NC,
            Int ITYP, Int& IERR);

}  // namespace pelmox
