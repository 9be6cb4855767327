// Node transformations of a superelement: MIGT80 turns the BNDOF records and the direction
// cosines of their BNTRCOS references into the list of nodes with a transformation (MIGT), the
// type of each (MGTT) and a block-diagonal supermatrix of one orthonormal 3x3 or 6x6 block per
// distinct transformation; TRCH80 warns when a retained node has one; GNTR80 gives the 3x3
// matrix of one node; TRAN80 turns the rows of every transformed node of a supermatrix of the
// superelement by T'.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Transformation data of superelement IELT. IERR 0; 2 a 3-freedom BNDOF record without
// references (skipped); -1 on failure, also for a reference without a BNTRCOS record and for
// direction cosines that are dependent (1.0E-10 relative), with the lines naming the
// superelement and the node on the print file.
void MIGT80(Int IELT, Int& IERR);
// Warns (print file and IW) when a retained node of IELT has a transformation; ISETYP and
// LEVEL name it. IERR 0, -1 data handling, -2 a failed search.
void TRCH80(Int IELT, Int ISETYP, Int LEVEL, Int& IERR);
// Transformation type ITRANS (0 none) and 3x3 matrix T (column-major; identity without one) of
// node INOD of IELT; IWARR (NWARR words) is the search buffer. IERR 0, -1 data handling, -2
// search failed, -3 no transformation supermatrix, -4 it is not block diagonal, -5 ITRANS
// beyond its blocks, -6 a block neither 3x3 nor 6x6.
void GNTR80(Int IELT, Int INOD, Int* IWARR, Int NWARR, Int& ITRANS, Real* T, Int& IERR);
// The same for the rotations of node INOD: the lower right 3x3 block of a 6x6 transformation
// (a 3x3 block as GNTR80 gives it). Column j of T is the axis of the node's rotation j.
void nodeRotationTransformation(Int IELT, Int INOD, Int* IWARR, Int NWARR, Int& ITRANS, Real* T,
                                Int& IERR);
// Rows of the transformed nodes of the supermatrix named by MPLCD slot INDEX of IELT (INDEX 0
// or below: -INDEX is its MDI pointer) replaced by T' times them; a vector (type 2) becomes a
// one-column rectangular matrix. IERR 0, -1 data handling, -2 product, -3 transfer, -4 a type
// other than 2 or 5.
void TRAN80(Int IELT, Int INDEX, Int& IERR);

}  // namespace pelmox
