// Load drivers of the ring elements, one call per element and harmonic pass: LDLQ80 (AXLQ),
// LDLS80 (AXLS), LDCS80 (AXCS), LDQQ80 (AXQQ). An element with BELLAX, BEUVLO or BEISTE records
// gets a cleared work area on the element-load work file (NLC load columns of NEDOF words, then
// NLC initial-strain columns of 6 x NELNOD words), reserved whole and given back on every exit;
// the line-load routine fills it in every pass, the temperature routine at harmonic 0 only
// (which also records the initial-strain columns, ALLP81 option 3); the loads enter the load
// sums with u_r, u_z, u_theta as X, Y, Z at (r, z, 0), and the load columns become the element's
// load matrix (ALLP80). BEUVLO records are not applied: a counted warning per element.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// IERR 0; -1 data handling; -2 FILI80; -3 the line-load routine; -5 the temperature routine;
// -6 PSUM80; -7 ALLP81 or ALLP80. Failures print the error-return lines and IELT, ISE, IFILE.
void LDLQ80(Int IELT, Int ISE, Int IFILE, const Int* NODES, const Real* R, const Real* Z,
            const Real* D, const Real* T, Int& IERR);
void LDLS80(Int IELT, Int ISE, Int NP, Int IFILE, const Int* NODES, const Real* R, const Real* Z,
            const Real* D, const Real* T, Int& IERR);
void LDCS80(Int IELT, Int ISE, Int IFILE, const Int* NODES, const Real* R, const Real* Z,
            const Real* D, const Real* T, Int& IERR);
void LDQQ80(Int IELT, Int ISE, Int IFILE, const Int* NODES, const Real* R, const Real* Z,
            const Real* D, const Real* T, Int& IERR);

}  // namespace pelmox
