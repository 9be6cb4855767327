// The general matrix element MATR (type 70): stiffness, damping, mass and load values given as
// numbers in the superelement's AMATRIX control records and AMDSTIFF / AMDDAMP / AMDMASS /
// AMDLOAD data records become supermatrices over all freedoms of the element's nodes, recorded
// in the basic element's entry (words 6, 9, 8, 7). Records are streamed block by block into
// the supermatrices on file, never held whole in memory; given loads are added to the load sums.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// The matrices of matrix element ISE of superelement IELT that LCTR asks for; IADR the
// matrix-data address of the first data word of its GELMNT1 record, IFILE the file of the
// supermatrices. A type word other than 70 returns at once with IERR 0. IERR 0; -1 data
// handling or establishing a supermatrix; -2 a block transfer; -3 a node count, node number,
// record length or coordinate record that does not fit; -4 a block larger than its nodes'
// freedoms; -5 no AMATRIX record of the element's matrix number, or an empty data group of an
// entry asked for; -7 a kind or form that is not supported; -8 a load case out of range.
void MATR80(Int IELT, Int ISE, const Int* LCTR, Int NLCTR, const Real* GELM, Int NGELM, Int IADR,
            Int IFILE, Int& IERR);

}  // namespace pelmox
