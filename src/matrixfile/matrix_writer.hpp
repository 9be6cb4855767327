// Writing a superelement's reduced matrices onto the open matrix interface file: its nodes and
// coordinates, the superelement as one general matrix element of type 70 (GELMNT1, GELREF1),
// the boundary codes of its nodes (mode 1), the matrix directory AMATRIX and the node-pair
// blocks of the requested stiffness, damping, mass and load matrices (AMDSTIFF, AMDDAMP,
// AMDMASS, AMDLOAD), upper triangle only, blocks of zeros left out, single precision.
#pragma once
#include <array>
#include <string>

#include "platform/types.hpp"

namespace pelmox {

// Capacity of the record buffer that MATR88 and MIFW88 share (word 2 holds MATNO).
inline constexpr Int kMatrixRecordWords = 410;
// The record names of the four matrix kinds, eight characters each.
inline const std::array<std::string, 4> kMatrixRecordNames = {"AMDSTIFF", "AMDDAMP ", "AMDMASS ", "AMDLOAD "};

// Storage code of a matrix kind from the largest type TMAX of its probes (-1 none, 0 zero,
// 1 unity, 2 diagonal, 3 block diagonal, 4 symmetric, 5 rectangular); LOAD turns 3 into 0.
Int matrixStorageCode(Int TMAX, bool LOAD);

// Writes superelement IELT in MODE 1 (retained freedoms) or 2 (internal freedoms of the top)
// with the requests IVAL (IVAL[1..4] stiffness, damping, mass, loads above 0). NNOD its node
// count. IERD 0; -1 data handling; -5 a failure in MIFW88; else a record-layer status after its
// box (negative: PSTA88 has closed the file).
void MATR88(Int IELT, const Int* IVAL, Int& NNOD, Int MODE, Int& IERD);

// Writes the block of node I (rows IZ1.., N1 of them) and node J (columns IZ2.., N2) of kind
// KMAT from the supermatrix IADR (ITRP -1: stored transposed; KTYPE its type), local numbers IL
// and JL, storage codes MSTOR[0..3]; for loads IZ2 is the load case k, N2 1, J the load-vector
// word LV and JL k. REC the shared record buffer (word 2 MATNO). IERD 0 (also when nothing was
// written), -2 MAXSUB below 20, -3 transfer, -5 record write, -6 block diagonal, -7/-8 storage
// code without record form.
void MIFW88(Int IADR, Int ITRP, Int IZ1, Int IZ2, Int N1, Int N2, Int NNOD, Int I, Int J, Int IL,
            Int JL, Int KTYPE, const Int* MSTOR, Int KMAT, Real4* REC, Int& IERD);

}  // namespace pelmox
