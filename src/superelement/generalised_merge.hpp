// Merge of generalised freedoms: the modal coordinates of subelements reduced by component-mode
// synthesis become generalised freedoms of their parent, laid one subelement after another in
// the subelements' order (IIPG the first of the current one). MERG91 drives it from flags 11 to
// 14 of the merge segment; MEGG52 places a subelement's generalised stiffness or damping
// block-diagonally, MEGO52 scatters its mass or damping coupling with its supernode freedoms
// into the parent's couplings with the S, I and R freedoms, MEGR52 places its generalised loads
// combined with the parent's load matrix L. The list of the subelements' counts stays in
// control-data array 69 (slot 69).
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Merges the generalised matrices of IELT's subelements that the merge segment KCTRM requests;
// a completed merge requests the saving of additional matrices in the saving segment KCTRS.
// IERR 0; -1 data handling or attaching a file; -2 a kernel failed, or a subelement's count of
// generalised freedoms does not match its matrices or the parent's; -3 the parent has none.
// On failure the segments are not written back.
void MERG91(Int IELT, const Int* KCTRM, const Int* KCTRS, Int& IERR);

// Writes the subelement's generalised stiffness (IM 1, a diagonal vector) or damping (IM 2,
// rectangular) IPGGSE into the parent's slot 145+10·IM at rows and columns from IIPG. IERR 0;
// -1 data handling; -2 write failure or the block beyond the parent's matrix; -3 wrong source
// type, row and column partitions that differ, or a stiffness block without storage.
void MEGG52(Int IELT, Int IPGGSE, Int IIPG, Int IM, Int& IERR);

// Scatters the coupling IPGOSE (NROW rows, a column per supernode freedom of subelement ISE in
// the parent's list) into the parent's couplings 146+10·IM .. 148+10·IM by freedom class, rows
// from IIPG, in chunks of MAXSUB rows. IERR 0; -1 data handling; -2 the parent has transformed
// nodes (not supported) or the supernode freedoms do not match the columns; -4 read failure;
// -5 write failure.
void MEGO52(Int IELT, Int ISE, Int IPGOSE, Int IIPG, Int NROW, Int IM, Int& IERR);

// Writes subelement ISE's generalised loads IPPGSE, combined with the parent's load matrix L by
// the parent's load-combination mode, into the parent's slot 159 from row IIPG. Nothing when
// IPPGSE or L is absent. IERR 0; -1 data handling; -2 product or write failure.
void MEGR52(Int IELT, Int ISE, Int IPPGSE, Int IIPG, Int& IERR);

}  // namespace pelmox
