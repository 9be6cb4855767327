// Point masses of a superelement: every BNMASS record (node, n, masses) becomes a vector of the
// node's freedom count on the point-mass file (array 58 word 6), listed in an administration
// block MIAQ (NADMAR 3, NMIAQ, MIDQ, then load case 1, node and address per vector); MEST88 adds
// them into the diagonal point-mass matrix (type 2, NRIQ rows) registered in MPLCD slot 127.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Builds the point-mass matrix of superelement IELT (nothing without BNMASS records). IERR 0,
// or -1 on any failure (a bad record, a node outside 1..NIG, MEST88's flag).
void PMAS80(Int IELT, Int& IERR);
// Adds the vectors listed in MIAQ (control-data array MIAQ from word IPMIAQ) into a diagonal
// supermatrix of IELT: a new one on file IFQ (>= 1), or the one of slot 127 set to zero (IFQ
// 0); IFQ returns its file. IERR 0; -1 arguments, no subelements or a row outside the matrix;
// -2 a bad block or too little work space; -3 a zero MA word; -4 data handling.
void MEST88(Int IELT, Int MIAQ, Int IPMIAQ, Int& IFQ, Int& IERR);

}  // namespace pelmox
