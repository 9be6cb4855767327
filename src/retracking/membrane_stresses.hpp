// Stresses of the membranes in the retracking: SMQU78 (LQUA, type 9: the four corners and the
// centre), SMQQ78 (IQQE, 8: the 2 x 2 Gauss points), SMPL78 (ILST, 6: four points) and SMPC78
// (CSTA, 3 and 4: the centroid). For every result vector of the superelement each gives SIGX,
// SIGY and TAUXY in the element's stress axes (the projection of the LOCS vector or of the
// superelement's x-axis on the element plane, STRA79), prints them as the element's table and
// stores RDPOINTS and RVSTRESS records; the lines of a complex result case's two vectors say
// REAL and IMAG. An element whose stress axes had to be substituted is
// marked for the warning list (PLOC78) in array 83 at IPLOCE.
#pragma once
#include <string>
#include <string_view>

#include "platform/types.hpp"

namespace pelmox {

// Stresses of element ISE of superelement IELT (element record GELM of NGELM words): IPRINT
// above 1 prints the tables, above 2 also the definition of a substituted stress system; ISTOR
// above 0 stores the records; IPMPAC, IPMRES and IPLOCE the element-control list, the result
// cases and the warning marks; ILOOP below 5 names the vectors DDVECTOR. IERR 0; -1 data
// handling; -2 GELM of another element or a node beyond the node table; -3 a called routine
// failed; -4 material number 0 or (LQUA) a thickness or integration reference of the wrong
// kind; -5 the matrices' control data pass NIWORK; -6 more points than the table holds; -7 an
// element vector longer than 6 words a node; -8 initial-value matrices that do not have the
// displacement matrix's vectors; -65 a freedom count outside 3 to 6 a node. A failure prints
// the error return, the input parameters and GELM on IW.
void SMQU78(Int IELT, Int ISE, Int IPRINT, Int ISTOR, Int IPMPAC, const Real* GELM, Int NGELM,
            Int IPMRES, Int IPLOCE, Int ILOOP, Int& IERR);
void SMQQ78(Int IELT, Int ISE, Int IPRINT, Int ISTOR, Int IPMPAC, const Real* GELM, Int NGELM,
            Int IPMRES, Int IPLOCE, Int ILOOP, Int& IERR);
void SMPL78(Int IELT, Int ISE, Int IPRINT, Int ISTOR, Int IPMPAC, const Real* GELM, Int NGELM,
            Int IPMRES, Int IPLOCE, Int ILOOP, Int& IERR);
void SMPC78(Int IELT, Int ISE, Int IPRINT, Int ISTOR, Int IPMPAC, const Real* GELM, Int NGELM,
            Int IPMRES, Int IPLOCE, Int ILOOP, Int& IERR);

// The heading and a line of the membrane stress table (element USER, vector K, point M, its
// coordinates, SIG (SIGX, SIGY, TAUXY), TRANSF and the element's code TAG; PART "REAL" or
// "IMAG" after TAUXY for the two vectors of a complex result case).
std::string membraneStressHeading(Int ILOOP);
std::string membraneStressLine(Int user, Int k, Int m, Real x, Real y, Real z, const Real* sig,
                               Int transf, std::string_view tag, std::string_view part = "");

// The definition of a substituted stress system after an element's last result case: the
// heading lines and the element USER, TRANSF and T's three axes (columns) in global components.
void stressAxesDefinition(Int user, Int transf, const Real* T);

}  // namespace pelmox
