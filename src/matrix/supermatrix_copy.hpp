// Supermatrix copy, conversion and unit matrix: TRAM21 fills the existing storage of B with
// +-A or +-A' (converting between storage types on the way), COPY21 creates B with A's
// partitions and a chosen type, gives it storage and fills it, UNIT21 makes a supermatrix the
// unit matrix in place. Only blocks of B that have storage are ever written; a block that
// becomes zero keeps its space (negative entry).
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// B := A (IOP 1), -A (-1), A' (2), -A' (-2) into B's storage. IERR 0; 1 warning (B symmetric,
// A block diagonal or rectangular: only A's blocks I <= J used); -1 bad arguments; -2 B not of
// type 2..5, A's type not usable, partitions or block sizes incompatible, or WORK too small;
// -3 the data handling system failed.
void TRAM21(Int IARA, Int IPA, Int IARB, Int IPB, Int IOP, Int& IERR);

// Creates B (MDI in array IARB, returned IPB; MA in array IAMAB; data on file IFILB) with A's
// partitions and type |ITYP| (a negative ITYP makes B = -A), gives storage to every block
// (|IOP| 1), to blocks whose entry in A is not 0 (2) or positive (3), and copies A into it.
// IOP > 0 keeps WORK and IWORK as they were. IERR 0; -1 bad arguments; -2 ITYP 0, A of type
// below 2 or above |ITYP|; -3 data handling or TRAM21 failed; -4 no space for B.
void COPY21(Int IARA, Int IPA, Int IARB, Int& IPB, Int IAMAB, Int IFILB, Int IOP, Int ITYP,
            Int IASAVE, Int& IERR);

// Makes the supermatrix (IARA, IPA) the unit matrix in place: off-diagonal blocks zero (space
// kept), diagonal blocks identities. IERR 0; -1 bad arguments; -2 type not 2..5, a diagonal
// block without storage or (type 5) not square; -3 the data handling system failed.
void UNIT21(Int IARA, Int IPA, Int& IERR);

}  // namespace pelmox
