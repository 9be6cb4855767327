// Line and temperature loads of the 3-node beams and temperature loads of the truss: LLBT80
// and LIBT80 for the curved beam BTSS (kernels BTSS33 and BTSS34), LLSE80 for the beam SECB
// (kernel SECB33) and LITU80 for the truss TESS (kernel TESS34). Each fetches its element's
// records of its kind one by one through FILI80, has the kernel compute the nodal vector of each
// part of a record and adds it into the column of the part's load case in the element's load
// block (temperature routines also the initial strains into the initial-strain block). Vectors
// of records before a failing one stay added. Failures print the error-return lines on IW.
#pragma once
#include <functional>

#include "platform/types.hpp"

namespace pelmox {

struct ElementLoadCall;

// Steps that tests replace: the curved beam's load kernels BTSS33 and BTSS34 (same arguments);
// empty, the real kernels run.
using BtssLineKernel =
    std::function<void(Real* FE, Int IOPC, const Real* Q, Real* T, Real* WORKIN, Int NWINO,
                       const Real* XG, const Real* ECC, const Real* DP, Int IOP, Int ILC, Int IEL,
                       Int IWR, Int IPSWIN, Int& IERR)>;
using BtssStrainKernel = std::function<void(
    Real* FVEC, const Real* EPS, Real* WORKIN, Int NWINO, const Real* MAT, const Real* SECT,
    const Real* XG, const Real* ECC, const Real* DP, Real* WARR, Int NWARR, Int NLC, Int IOP,
    Int IEL, Int IWR, Int IPSWIN, Int& IERR)>;
inline BtssLineKernel btss33Step;
inline BtssStrainKernel btss34Step;

// Line loads (BELLO2) of BTSS ISE: NLISE records; SECT words 8, 9 the offsets e1, e2 of the
// loads from the axis (a torque e1 Fz' - e2 Fy' about the local x axis when either is not 0).
// IERR 0; -1 data handling; -2 BTSS33 failed; -3 FILI80 failed; -4 NVAL not 9 or 18, or 18 with
// |LOTYP| 3 (moments).
// ECC and DP (3 x 3) are the nodal eccentricities and orientation vectors of the element.
void LLBT80(Int IELT, Int ISE, Int& NLISE, Int IPLCOP, Int IPLOAD, const Real* SECT,
            const Real* X, const Real* Y, const Real* Z, const Real* ECC, const Real* DP,
            Int IFMDSR, Int IPMDSR, Int& IERR);
// Temperature loads (BEISTE) of BTSS ISE: MAT (E, G, density, alpha). IERR 0; -1; -2 BTSS34
// failed; -3 FILI80 failed; -4 a bad temperature field; -5 |LOTYP| above 1.
void LIBT80(Int IELT, Int ISE, Int& NLISE, Int IPLCOP, Int IPLOAD, const Real* MAT,
            const Real* SECT, const Real* X, const Real* Y, const Real* Z, const Real* ECC,
            const Real* DP, Int IFMDSR, Int IPMDSR, Int IPMSRE, Int& IERR);
// Line loads of SECB ISE (nodes NODES): NLISE becomes the count of its records. IERR 0; -1;
// -2 FILI80 or SECB33 failed; -3 the GELINT lookup failed; -4 a GELINT record of another type,
// word 2 not 1 or a point count outside 1..4.
void LLSE80(Int& NLISE, const Int* NODES, Int IELT, Int ISE, Int IPLCOP, Int IPLOAD,
            const Real* X, const Real* Y, const Real* Z, Int IFMDSR, Int IPMDSR, Int& IERR);
// Temperature loads of truss ISE (nodes NODES, section AREA; E and alpha from words 3 and 9 of
// /MATDAT/). IERR 0; -1 data handling or a truss of zero length; -2 FILI80 or EMBL80 failed;
// -3 |LOTYP| not 1.
void LITU80(Int IELT, Int ISE, Int IPLCOP, Int IPLOAD, const Real* X, const Real* Y,
            const Real* Z, Real AREA, const Int* NODES, Int IFMDSR, Int IPMDSR, Int IPMSRE,
            Int& IERR);
// Whether LITU80, once an element's first record has placed its rows and found its two blocks
// held, adds each further record that FILI80 keeps in place (a uniform temperature, LOTYP 1 or
// -1 as whole numbers, its column among the blocks') straight from the kept words, without the
// reader's and the checks' general steps; on by default, turned off by tests that compare the
// two ways.
inline bool trussRecordsFromKeptRun = true;

// The four routines as the element load drivers call them.
void lituLoadRoutine(ElementLoadCall& call, Int& IERR);
void llseLoadRoutine(ElementLoadCall& call, Int& IERR);
void llbtLoadRoutine(ElementLoadCall& call, Int& IERR);
void libtLoadRoutine(ElementLoadCall& call, Int& IERR);

}  // namespace pelmox
