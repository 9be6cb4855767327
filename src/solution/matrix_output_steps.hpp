// The processing phase's step of the MOUT command in its text form: after a superelement has
// been reduced, MOUT91 writes its reduced stiffness and load vectors, each after the connection
// between submatrix indices and nodes, to "K<type>.DAT" (unit 23) and "P<type>.DAT" (unit 24)
// in the current folder. The writers live on a floor above and are registered at start-up.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// The text writers of the matrix output (COUT60, KOUT60, ROUT60), registered at start-up.
struct MatrixOutputActions {
  void (*COUT60)(Int IELT, Int ISETYP, Int LEVEL, Int NF13, Int IPRINT, Int& IERR) = nullptr;
  void (*KOUT60)(Int IELT, Int ISETYP, Int LEVEL, Int NF13, Int IFORM, Int IPRINT,
                 Int& IERR) = nullptr;
  void (*ROUT60)(Int IELT, Int ISETYP, Int LEVEL, Int NFIL, Int IFORM, Int IPRINT,
                 Int& IERR) = nullptr;
};
inline MatrixOutputActions matrixOutputActions;

// Units of the two text files.
inline constexpr Int kStiffnessTextUnit = 23, kLoadTextUnit = 24;

// Writes the text form of superelement IELT's MOUT card (value 1, the layout, 9 or below;
// value 2 the print option; value 3 > 0 the stiffness; value 4 > 0 the loads); ISETYP the
// user's type number, used in the file names and headings. Each file written is named on the
// print file. IERR 0 (also without a card, or for value 1 above 9); -1 data handling; -2 a
// writer failed or value 1 is negative (no output type); -5 a file could not be opened.
void MOUT91(Int IELT, Int ISETYP, Int LEVEL, Int& IERR);

}  // namespace pelmox
