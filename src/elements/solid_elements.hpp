// The solid drivers of the element loop: one routine per solid element type reads the element's
// node coordinates, material and integration data, calls the element library's stiffness and
// mass kernels, brings their output into a full matrix in node order, places it into the
// freedom block of the element's nodes and stores it as the basic element's stiffness or mass
// supermatrix, then calls the element-load driver of its family. No damping; the transition
// solids have no mass.
#pragma once
#include <array>

#include "elements/element_forming_ahead.hpp"
#include "platform/types.hpp"

namespace pelmox {

// The drivers of IPRI (ELTYP 30), IHEX (20), ITET (31), LHEX (21), TPRI (32) and TETR (33)
// for basic element ISE of superelement IELT with the element loop's LCTR (NLCTR words), GELM
// (NGELM words) and matrix-data file IFILE. IERR 0, or -1 data handling, -2 GELM(2) not ISE or
// a node outside the coordinate group, -3 a called routine failed, -4 reference data missing
// or unusable, -5 WORK too small, -6 IMAS above 3; a failure names the element on the print
// file.
void EVPI80(Int IELT, Int ISE, const Int* LCTR, Int NLCTR, const Real* GELM, Int NGELM,
            Int IFILE, Int& IERR);
void EVHI80(Int IELT, Int ISE, const Int* LCTR, Int NLCTR, const Real* GELM, Int NGELM,
            Int IFILE, Int& IERR);
void EVTI80(Int IELT, Int ISE, const Int* LCTR, Int NLCTR, const Real* GELM, Int NGELM,
            Int IFILE, Int& IERR);
void EVLH80(Int IELT, Int ISE, const Int* LCTR, Int NLCTR, const Real* GELM, Int NGELM,
            Int IFILE, Int& IERR);
void EVTP80(Int IELT, Int ISE, const Int* LCTR, Int NLCTR, const Real* GELM, Int NGELM,
            Int IFILE, Int& IERR);
void EVTE80(Int IELT, Int ISE, const Int* LCTR, Int NLCTR, const Real* GELM, Int NGELM,
            Int IFILE, Int& IERR);
// The driver of the transition solids TRS1..TRS3 (IELTYP 36..38); IERR as above, and -4 also
// for a geometry number 0 or below -1 or a record not GELTH, -6 the kernel failed, -7 a store
// failed, -8 the material or the load driver failed.
void EVTR80(Int IELTYP, Int IELT, Int ISE, const Int* LCTR, Int NLCTR, const Real* GELM,
            Int NGELM, Int IFILE, Int& IERR);

// The stiffness kernel inputs of the element of type ELTYP (21 LHEX, 20 IHEX) with GELM (NGELM
// words) as EVLH80 or EVHI80 would form them, for forming ahead: the node records read from
// the coordinate group GCOORD on the calling thread, the elasticity and integration order as
// the loop's calls last gave them for the element's material and integration numbers (AHEAD's
// remembered values). False for another type, a value not remembered yet or a node record
// that cannot be read; the loop's own call then decides.
bool solidInputsAhead(const ElementFormingAhead& ahead, const std::array<Int, 3>& gcoord,
                      const Real* GELM, Int NGELM, Int eltyp, SolidKernelInputs& in);

}  // namespace pelmox
