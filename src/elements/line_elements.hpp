// Element routines of the line elements in the element loop: ETRU80 the 2-node truss TESS,
// EBES80 the 2-node beam BEAS, ESSE80 the 3-node beam SECB and EBTS80 the 3-node beam BTSS. Each checks the element's record image GELM, reads its node
// coordinates from the GCOORD group, gathers its properties, has the kernels compute what LCTR
// asks, stores the matrices under the element's element-table number and calls its element-load
// driver when element loads are asked for.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// While the element loop runs, ETRU80 keeps the positions of its superelement's coordinate
// group and element table and reads the coordinate records through a window of the group
// (neither changes while the loop runs). The loop turns this on for its duration; it is
// emptied when it starts and when it ends.
struct LineElementGeometryScope {
  LineElementGeometryScope();
  ~LineElementGeometryScope();
  LineElementGeometryScope(const LineElementGeometryScope&) = delete;
  LineElementGeometryScope& operator=(const LineElementGeometryScope&) = delete;
};

// Truss ISE of superelement IELT (GELM of NGELM words; matrices on IFILE). IERR 0; -1 data
// handling; -2 kernel, expansion, storing or load failure; -3 wrong geometry (also a negative
// area or a per-node list past NGELM); -4 wrong material (also a negative modulus); -5
// different geometry numbers at the two ends; -6 mass kind not 1..3; -7 GELM word 2 not ISE or
// a node outside GCOORD.
void ETRU80(Int IELT, Int ISE, const Int* LCTR, Int NLCTR, const Real* GELM, Int NGELM,
            Int IFILE, Int& IERR);
// 2-node beam ISE of superelement IELT; IADEC (file, address, length of the 35-word data
// blocks) moves on by 35 words on every call. IERR 0; -1 data handling; -2 HING81, USYM80,
// EBBE81 or ELBE81 failed; -3 node outside GCOORD; -4 GCOORD record of another node; -5 node
// without 6 freedoms; -6 GELM word 2 not ISE; -7 unsymmetric section error; -8 no data block
// left within IADEC.
void EBES80(Int IELT, Int ISE, const Int* LCTR, Int NLCTR, const Real* GELM, Int NGELM,
            Int IFILE, Int* IADEC, Int& IERR);

// 3-node beam ISE of superelement IELT (properties through BTIN80). IERR 0; -1 data handling;
// -2 storing failed; -3 GELM word 2 not ISE or a node outside GCOORD; -4 property, kernel or
// load failure (also a mass kind outside 1..3); -5 work area too small.
void EBTS80(Int IELT, Int ISE, const Int* LCTR, Int NLCTR, const Real* GELM, Int NGELM,
            Int IFILE, Int& IERR);

// 3-node beam SECB ISE of superelement IELT (properties GBARM, MISOSEL, GECCEN, GUNIVEC, GELINT
// through FREF80). IERR 0; -1 data handling or a work area too small; -2 GELM word 2 not ISE
// or a node outside GCOORD; -3 a property fetch failed; -4 a wrong or missing property record,
// a geometry or local-axis number of 0 or below -1, an eccentricity number below -1 or a
// per-node list past NGELM; -5 stiffness kernel; -6 mass kernel or a mass kind outside 1..3;
// -7 storing; -8 element loads.
void ESSE80(Int IELT, Int ISE, const Int* LCTR, Int NLCTR, const Real* GELM, Int NGELM,
            Int IFILE, Int& IERR);

}  // namespace pelmox
