// The pile-head exchange with the pile/soil program: the structure handed over as one general
// matrix element (type 70) of its pile-head nodes, written on the open matrix interface file.
// PILE88 writes the element, its coordinates and the node-pair blocks of the structure's
// stiffness, CONL88 the nodes' load vectors of every load case (and lists them on the
// maintenance file), INEQ88 copies of the structure's stored GNODE, BLDEP and BNIEQ records.
// The pile-head nodes are the structure's nodes with internal freedoms, in node order.
#pragma once
#include <vector>

#include "platform/types.hpp"

namespace pelmox {

// The nodes of the structure IELT with internal freedoms (its pile-head nodes), their first rows
// in the structure's matrices and their freedom counts; false after a data-handling failure.
struct PileHeadNodes {
  std::vector<Int> node, firstRow, freedoms;
};
bool pileHeadNodes(Int IELT, PileHeadNodes& heads);
// The number of pile-head nodes the structure declares: MPAR word 11 (NOGI), or word 14 / 6
// when that is 0; -1 after a data-handling failure.
Int declaredPileHeads(Int IELT);

// Writes the element records and stiffness blocks. NODPIL the number of pile-head nodes. IERD 0;
// -1 data handling, -2 work size, -3 block transfer, -4 MAXSUB not a multiple of 6, -7 the
// coordinate table longer than NWORK; or the record layer's status after its box.
void PILE88(Int& NODPIL, Int IELT, Int& IERD);
// Writes the AMDLOAD records of the NODPIL nodes for every load case. IERD 0, -1, -3 or a status.
void CONL88(Int NODPIL, Int IELT, Int& IERD);
// Copies the stored GNODE, BLDEP and BNIEQ records in single precision. IERD 0, -1, -2, -4 or a
// status.
void INEQ88(Int IELT, Int& IERD);

// Reads the pile program's displacements of the pile-head nodes back from the matrix interface
// file open for reading (its element of type 70, the displacement group of its AMATRIX record,
// one AMDDISP record per node and load case; a missing record means zeros) into a new
// displacement supermatrix IPV of the structure, one column per load case. NODPIL the number of
// pile-head nodes. IERD 0; -1 a check or the data handling failed, -2 a record could not be
// read (status box), -3 a column could not be stored.
void readPileHeadDisplacements(Int IELT, Int& IPV, Int& NODPIL, Int& IERD);

}  // namespace pelmox
