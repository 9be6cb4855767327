// Side loads of the ring elements AXLQ, AXLS, AXCS and AXQQ (BELLAX records, group 76). For the
// harmonic of the current pass (/AXMA/) each record of the element is checked against the
// analysed harmonics (warnings 1 to 3 through CWAR80, first pass only), the amplitude group of
// the harmonic is picked, and the consistent nodal loads of the load per unit side length,
// integrated along the side and round the circumference, are added into the record's load-case
// column of the load driver's work area (NEDOF words a column, u_r, u_z, u_theta per node).
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// COUNT: how many of the harmonics FIRST, FIRST + STEP, ... up to LAST are not among NFF, NFF +
// NFS, ... up to NFL. A range with LAST below FIRST counts 0. STEP and NFS must be above 0
// (NFS may be anything when NFL <= NFF: the analysis then has the one harmonic NFF).
void HCHK33(Int FIRST, Int LAST, Int STEP, Int NFF, Int NFL, Int NFS, Int& COUNT);

// Consistent loads of one side: NS (2 or 3) side nodes SIDE (1-based element node numbers: first
// end, second end, mid-side), nodal coordinates R, Z, amplitudes Q (q_r, q_theta, q_z per side
// node, in side order), circumferential factors CRZ (radial and axial) and CT (circumferential).
// Adds into FE (u_r, u_z, u_theta per element node).
void ringSideForces(Int NS, const Int* SIDE, const Real* R, const Real* Z, const Real* Q, Real CRZ,
                    Real CT, Real* FE);

// The four ring element types.
enum class RingType { AXLQ, AXLS, AXCS, AXQQ };
// The side nodes of side code ISIDE of ring type TYPE into SIDE (first end, second end, mid-side;
// any code outside the type's table is the side from node 1 to node 2); returns their count.
Int ringSideNodes(RingType TYPE, Int ISIDE, Int* SIDE);

// Line loads of ring element ISE of superelement IELT: its NLISE BELLAX records, NLC load cases,
// copy table IPLCOP and load-case table IPLOAD, nodal R and Z; the load columns lie at IPEL of
// matrix-data file IFILE. IERR 0; -1 data handling; -2 FILI80 or CWAR80 failed; -4 NLISE beyond
// the work array; -5 a record's load case outside 1..NLC; -6 a harmonic step of 0 (record range
// or NFS of /AXMA/). Failures print the error-return lines and the input parameters on IW.
void AXLQ33(Int IELT, Int ISE, Int NLISE, Int NLC, Int IPLCOP, Int IPLOAD, const Real* R,
            const Real* Z, Int IFILE, Int IPEL, Int& IERR);
void AXLS33(Int IELT, Int ISE, Int NLISE, Int NLC, Int IPLCOP, Int IPLOAD, const Real* R,
            const Real* Z, Int IFILE, Int IPEL, Int& IERR);
void AXCS33(Int IELT, Int ISE, Int NLISE, Int NLC, Int IPLCOP, Int IPLOAD, const Real* R,
            const Real* Z, Int IFILE, Int IPEL, Int& IERR);
void AXQQ33(Int IELT, Int ISE, Int NLISE, Int NLC, Int IPLCOP, Int IPLOAD, const Real* R,
            const Real* Z, Int IFILE, Int IPEL, Int& IERR);

}  // namespace pelmox
