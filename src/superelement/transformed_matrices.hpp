// Transformed subelement matrices: a subelement that connects through transformed input groups
// is merged as TᵀKT, T block diagonal with the group transformations T_k (the superelement's
// group transformation matrix t, MPLCD slot 101, one diagonal submatrix per transformation
// number) on the groups' rows and the unit matrix elsewhere. The work is done on a copy in a
// scratch array; the subelement's description copy in IWORK is pointed at it.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Subelement G's symmetric matrix (MDI pointer IPMDI in array 41) copied into array IAC (IPC
// in/out; a positive IPC is released first) on IFILE and transformed to TᵀKT; the description
// copy at IWORK position IPOS then describes the copy. IP2, IP3 the positions of MPLCD and MPAR
// in IWORK; LIMIT the last usable IWORK word. IERR 0, -1 copy, -2 group list, -3 transformation.
void MOSK52(Int G, Int IPMDI, Int IAC, Int& IPC, Int IFILE, Int IP2, Int IP3, Int IPOS,
            Int LIMIT, Int& IERR);

// The transformed groups of subelement G: MTMN (transformation numbers) and MPGS (first rows)
// behind the description copy at IPOS (NRP+NCP+9 words on), NGT out. IERR 0, -1 no room, 1 none.
void TRAC50(Int G, Int IP2, Int IP3, Int IPOS, Int LIMIT, Int& NGT, Int& IERR);
// TᵀKT on the symmetric matrix described at IPOS, t = (IAT, IPT). IERR 0, -1 no partitions, -2
// data handling, -3 a step failed, -4 IWORK.
void TTKT52(Int IAT, Int IPT, Int IPOS, Int LIMIT, Int NGT, Int& IERR);
// The one-partition case in WORK from IW (NW usable). IERR 0, -1 WORK, -2 transformation number,
// -3 band product, -4 data handling.
void TTKS52(Int IPOS, Int ITPOS, const Int* MTMN, const Int* MPGS, Int NGT, Int IW, Int NW,
            Int& IERR);
// New row partitioning with every transformed group a partition of its own: row starts from
// IWORK word NEWPOS+7, their count at NEWPOS+5, a marker per partition (-1 group, 0 other) from
// MARKPOS+1 (MARKPOS out). IERR 0, -1 too many partitions, -2 overlapping groups or a group
// beyond the order.
void MMPP50(Int IPOS, Int ITPOS, const Int* MTMN, const Int* MPGS, Int NGT, Int NEWPOS,
            Int LIMIT, Int& MARKPOS, Int& IERR);
// Block products on B = (IAB, IPB): IOP 1 group block rows by T, 2 by Tᵀ, 3 TᵀBT. MTMN and
// MPGS as in TRAC50. IERR 0, -1 WORK, -2 transformation number, -3 data handling, -4 a group
// start that is no partition start of B.
void TTKB50(Int IAB, Int IPB, Int IAT, Int IPT, const Int* MTMN, const Int* MPGS, Int NGT,
            Int IOP, Int& IERR);

// Subelement G's load matrix (MDI pointer IPMDI) prepared for the merge: with load combination
// (ILTG not -1) B = R·(row partition U of L) in array IAC on IFILE, described at IWORK IPOS;
// for a transformed subelement (ITRANS 1) the rows of its transformed groups premultiplied by
// Tᵀ, on a copy in IAC when there is no combination. IPC out: 0 nothing to merge, -1 merge the
// subelement's own matrix, positive the working copy (a positive IPC on entry is released
// first). IERR 0; -1 MALL03; -2 product; -3 copy; -4 group list; -5 transformation.
void MOSP53(Int ITRANS, Int G, Int IPMDI, Int IAC, Int& IPC, Int IFILE, Int IP2, Int IP3,
            Int IPOS, Int LIMIT, Int& IERR);
// T (IOP 1) or Tᵀ (other IOP) on the rows of the transformed groups (MTMN, MPGS of TRAC50) of
// the rectangular matrix described at IPOS, t = (IAT, IPT). IERR 0, -1 no partitions, -2 data
// handling, -3 a step failed.
void PTTP53(Int IAT, Int IPT, Int IPOS, Int LIMIT, Int NGT, Int IOP, Int& IERR);
// The one-row-partition case in WORK from IW (NW usable); ITPOS a copy of t's description.
// IERR 0, -1 WORK, -2 transformation number, -3 band product, -4 data handling.
void PTRA53(Int IPOS, Int ITPOS, const Int* MTMN, const Int* MPGS, Int NGT, Int IW, Int NW,
            Int IOP, Int& IERR);

}  // namespace pelmox
