// The analysis kind of the solution being retracked and the result-type selection of the run:
// which retrack sets (run identification ID1, result type code ID2) the retracking treats.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Analysis kind ILOANA from the two control descriptors at words 34 and 37 of array 59: 0
// ordinary, 1 static analysis with geometric stiffness (first word negative), 2 updated
// stiffness or buckling modes (positive); the second descriptor decides. Prints the kind on IW.
// IERR -1 after a data-handling failure.
void ITER78(Int& ILOANA, Int& IERR);
// ICORR 0 when the run selects no result type, 1 when it does and case (ID1, ID2) is selected,
// -1 when it is not. The selection record (array 56 words 148-150: file, address, length) holds
// the wanted kind in value 3 and the wanted run identification in value 4. IERR -1 after a
// data-handling failure.
void RTYP78(Int ID1, Int ID2, Int& ICORR, Int& IERR);
// The kind of result type code ID2: 2 mode shapes, 3 forced response, 1 static, 4 external
// displacements, 0 otherwise (the buckling modes, 7, included).
Int resultKind(Int ID2);

}  // namespace pelmox
