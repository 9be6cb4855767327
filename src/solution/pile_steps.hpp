// The pile interaction step of the top level: with the CMAS pile option 1 the structure's
// pile-head stiffness, load vectors and model records go to a new matrix interface file for the
// pile/soil program; with option 2 a later run reads that program's pile-head displacements back
// as the structure's displacements, which the static solution then retracks.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// The structure IELT with pile control words IP.. (NW of them) of control-data array IA: word 1
// -1 stores, word 2 -1 reads back (stores first when both are asked). IERD 0; -1 a writer, a
// check or the data handling failed; -2 a record could not be read; -3 a column could not be
// stored; -4 the file could not be opened; -5 not closed.
void PILE91(Int IELT, Int IA, Int IP, Int NW, Int& IERD);

}  // namespace pelmox
