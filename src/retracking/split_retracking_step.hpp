// The retracking step of one task of a split run: the element of the task is retracked from its
// mother's retracking record (which the task driver loaded from the save file) for every
// retrack set of the structure that the run treats, then its trans-element children, and the
// updated retracking data are saved so that the processes taking the element's children can
// load them. The kernels are those of the retracking driver: the multifrontal one when it is
// registered, substitution when it declines.
#pragma once
#include <functional>

#include "platform/types.hpp"

namespace pelmox {

// The save steps of LORE71, replaceable by tests; empty: ADDF04 and SAVE04 of save file 1.
struct Lore71SaveSteps {
  std::function<void(Int IFLAG, Int NPMARK, const Int* MPMARK, Int NNMARK, const Int* MNMARK,
                     Int IARR, Int IFILE, Int IAF, Int IAFREE, Int& IPFREE, Int& NFREE, Int& IERR)>
      load;
  std::function<void(Int ISFILE, const Int* MARK, Int NMASK, const Int* MASK, Int& IERR)> save;
};
inline Lore71SaveSteps lore71SaveSteps;

// The row remembered by LORE71 for the whole run: the last row whose element stops the
// retracking (word 36 of its MPAR block non-zero); 0 at the start.
struct Lore71State {
  Int LASTQ = 0;
};
inline Lore71State lore71State;
// Back to the start of a run.
void resetLore71State();

// The save mark word 2 of the retracking record of a retrack set of result type ID2 and run
// identification ID1: static ID1 + 100, mode shapes ID1 + 200, responses ID1 + 300, external
// displacements ID1 + 400 (ID2 taken modulo 20), 1 for any other type.
Int retrackSaveMark(Int ID1, Int ID2);

// Retracks row IXMARS (element IELT, first subelement position IMSETN, MNSA its count or minus
// its run length) of the retrack table of IELTS from the record of mother row INDM (element
// IELTM; 0: the row is the structure itself) for every MPMARS entry of IELTS that RTYP78
// accepts, then its trans-element children; new result matrices on IFR. IELT 0 retracks without
// saving. IERR 0; -12 DELE71 failed, -13 a table print failed, -14 a save warned, -15 the
// mother row is not retracked (or the row lies below LASTQ), -16 the multifrontal kernel
// failed; a data handling flag when a record transfer or a save failed.
void LORE71(Int IFR, Int IELT, Int IXMARS, Int IMSETN, Int IELTM, Int INDM, Int MNSA, Int IELTS,
            Int& IERR);

}  // namespace pelmox
