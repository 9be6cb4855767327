// Temperature loads of the ring elements at harmonic 0 (BEISTE records, group 63): ISLQ80,
// ISLS80, ISCS80, ISQQ80 turn each record's temperatures into nodal initial strains with the
// expansion coefficients of /MATDAT/ (words 9 to 11; turned to the element's axes by TVIN86 with
// T when the material has its own axes), add them to the record's initial-strain column (6 x
// NELNOD words at IPEPS) and the consistent forces of the ring kernels (AXLQ34 ...) to its load
// column (3 x NELNOD words at IPEL) of work file IFILE. Records of one integration reference
// (0: the type's default; k: GELINT record k) share the rule, at most 40 a batch.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// IERR 0; -1 data handling; -2 FILI80; -3 FREF80; -4 a reference that is no GELINT record with
// word 2 equal to 1, or a point count the type's rules do not hold; -5 the kernel; -7 a record
// without load case; -8 TVIN86. Failures print the error-return lines and the inputs on IW.
void ISLQ80(Int IELT, Int ISE, Int IPLCOP, Int IPLOAD, const Real* R, const Real* Z,
            const Real* D, const Real* T, Int IFILE, Int IPEL, Int IPEPS, Int& IERR);
void ISLS80(Int IELT, Int ISE, Int IPLCOP, Int IPLOAD, Int NP, const Real* R, const Real* Z,
            const Real* D, const Real* T, Int IFILE, Int IPEL, Int IPEPS, Int& IERR);
void ISCS80(Int IELT, Int ISE, Int IPLCOP, Int IPLOAD, const Real* R, const Real* Z,
            const Real* D, const Real* T, Int IFILE, Int IPEL, Int IPEPS, Int& IERR);
void ISQQ80(Int IELT, Int ISE, Int IPLCOP, Int IPLOAD, const Real* R, const Real* Z,
            const Real* D, const Real* T, Int IFILE, Int IPEL, Int IPEPS, Int& IERR);

}  // namespace pelmox
