// Side and temperature loads of the membranes CSTA, LQUA, ILST and IQQE. The line-load routines
// (LLMC80, LLMU80, LLML80, LLMQ80) turn each BELLO2 record's global intensities at the side's
// nodes into the element's plane axes, drop an out-of-plane part with warning 9 (relative test:
// 1e-4 of the side's in-plane magnitude), have the element library integrate the in-plane part
// and add the nodal forces, turned back to the superelement's axes, into the column of each
// part's load case. The temperature routines (LIMC80, LIMU80, LIML80, LIMQ80) add the free
// thermal strains of each BEISTE record to the initial-strain block and their consistent nodal
// forces to the load block. Material data (D, alpha, plane-strain nu, kind) are those ELAS86
// left for the element. Records before a failing one stay added; failures print the
// error-return lines and the input parameters on IW.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

struct ElementLoadCall;

// Temperature loads of element ISE (superelement IELT): X, Y local node coordinates, TH the
// thickness (CSTA one value; ILST 3, LQUA and IQQE 4 corner values), NODE the node numbers, PHI
// the material angle; load block at IPMDSR, initial-strain block (3 words a node) at IPMSRE of
// IFMDSR. IERR 0; -1 data handling; -2 FILI80 failed (ILST, IQQE: also FREF80, a kernel,
// EMBL80); -3 LOTYP not 1 or -1; -4 (IQQE) a Gauss count outside 2..4; -5 (CSTA, LQUA) EMBL80
// failed; -6 (LQUA) LQUA34 failed; -8 (ILST, IQQE) a GELINT reference that is no GELINT record
// with word 2 equal to 1.
void LIMC80(Int IELT, Int ISE, Int IPLCOP, Int IPLOAD, const Real* X, const Real* Y,
            const Real* TH, const Int* NODE, Real PHI, Int IFMDSR, Int IPMDSR, Int IPMSRE,
            Int& IERR);
void LIMU80(Int IELT, Int ISE, Int IPLCOP, Int IPLOAD, const Real* X, const Real* Y,
            const Real* TH, const Int* NODE, Real PHI, Int IFMDSR, Int IPMDSR, Int IPMSRE,
            Int& IERR);
void LIML80(Int IELT, Int ISE, Int IPLCOP, Int IPLOAD, const Real* X, const Real* Y,
            const Real* TH, const Int* NODE, Real PHI, Int IFMDSR, Int IPMDSR, Int IPMSRE,
            Int& IERR);
void LIMQ80(Int IELT, Int ISE, Int IPLCOP, Int IPLOAD, const Real* X, const Real* Y,
            const Real* TH, const Int* NODE, Real PHI, Int IFMDSR, Int IPMDSR, Int IPMSRE,
            Int& IERR);

// Line loads of element ISE (user number IEX, for warnings). IERR 0; -1 data handling; -2
// FILI80 failed; -3 CWAR80 failed; -5 EMBL80 failed; -6 the edge kernel failed (ILST, IQQE: a
// side number or code it does not know; LQUA: a side of zero length); -7 (CSTA, LQUA) a side
// number outside the family's sides. -6 and -7 print the record.
void LLMC80(Int IELT, Int ISE, Int IEX, Int IPLCOP, Int IPLOAD, const Real* X, const Real* Y,
            const Real* TH, const Int* NODE, Int IFMDSR, Int IPMDSR, Int& IERR);
void LLMU80(Int IELT, Int ISE, Int IEX, Int IPLCOP, Int IPLOAD, const Real* X, const Real* Y,
            const Real* TH, const Int* NODE, Int IFMDSR, Int IPMDSR, Int& IERR);
void LLML80(Int IELT, Int ISE, Int IEX, Int IPLCOP, Int IPLOAD, const Real* X, const Real* Y,
            const Real* TH, const Int* NODE, Int IFMDSR, Int IPMDSR, Int& IERR);
void LLMQ80(Int IELT, Int ISE, Int IEX, Int IPLCOP, Int IPLOAD, const Real* X, const Real* Y,
            const Real* TH, const Int* NODE, Int IFMDSR, Int IPMDSR, Int& IERR);

// The eight routines as the membrane load drivers call them (arrays X, Y, COOR, TH; option 1
// IEX; the scalar the material angle).
void llmcLoadRoutine(ElementLoadCall& call, Int& IERR);
void llmuLoadRoutine(ElementLoadCall& call, Int& IERR);
void llmlLoadRoutine(ElementLoadCall& call, Int& IERR);
void llmqLoadRoutine(ElementLoadCall& call, Int& IERR);
void limcLoadRoutine(ElementLoadCall& call, Int& IERR);
void limuLoadRoutine(ElementLoadCall& call, Int& IERR);
void limlLoadRoutine(ElementLoadCall& call, Int& IERR);
void limqLoadRoutine(ElementLoadCall& call, Int& IERR);

}  // namespace pelmox
