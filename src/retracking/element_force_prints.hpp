// The element loops of a first-level superelement around the stress print: element nodal
// forces (PRIW78), sectional forces of layered shells, 3-node beams and springs (PRIF78), and
// the reactions of ground springs and matrix elements (PRIG78). PRIW78 and PRIF78 read the
// stored element and reference records as the stress print does; an element whose force
// routine this program does not have (layered shells, a type without element nodal forces) is
// warned of (flag 1) and the loop goes on.
#pragma once
#include <functional>

#include "platform/types.hpp"

namespace pelmox {

// Replaceable nodal force step for tests: when set, PRIW78 calls it in place of ELNF78 for an
// element of a type that has element nodal forces.
inline std::function<void(Int ELTYP, Int ISE, const Real* GELM, Int NGELM, Int& IERR)>
    priw78NodalForceRoutine;

// Element nodal forces of the basic elements of IELT (arguments as PRIS78), formed only when
// they are stored. IERR 0; +1 an element without routine, +2 basic elements not retracked;
// -1 data handling, -2 RSEL78, SFIR73 or ELNF78, -3 element record above 100 words, -4
// element record beyond its stream, -6 element and reference record above 100 words, -7
// reference record beyond its stream, -8 reference record of another element.
void PRIW78(Int IELT, Int IPMDIL, Int IPMPAC, Int IPRINT, Int JSTOR, Int ILOOP, Int IPMRES,
            Int& IERR);

// Sectional forces of layered curved shells (types 34, 35), 3-node beams (23) and springs (16,
// 18, 40) of IELT in three passes, formed only when forces are stored; NLR the retrack set's
// result vectors. IERR 0; +1 an element without routine; -1 data handling, -2 RSEL78, SFIR73,
// SELX78 or a force routine, -3 element and reference record above 100 words, -4 element
// record beyond its stream, -6 reference record beyond its stream, -7 a stream missing, -8
// reference record of another element.
void PRIF78(Int IELT, Int IPMPAC, Int IPRINT, Int JSTOR, Int ILOOP, Int NLR, Int IPMRES,
            Int& IERR);

// Reactions of the ground springs (type 18, printed with their sum by PRGS78) and matrix
// elements (type 70) of IELT for NLC result columns, added to the reaction sums MACD(8)
// (MACD(16) -11 once there are sums). IERR 0; -1 data handling, -2 REGM78, REGS78 or PRGS78,
// -3 a spring with another number of freedoms than its node.
void PRIG78(Int IELT, Int IPMPAC, Int NLC, Int* MACD, Int& IERR);

}  // namespace pelmox
