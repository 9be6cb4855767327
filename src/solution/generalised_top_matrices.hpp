// Generalised matrices of the top level PREG91: before the eigenvalue and dynamic solutions the
// structure's stiffness, triangularised stiffness, mass, damping and load matrices are recorded
// in the slots the solutions read (146, 147, 150, 148, 145) with a diagonal pattern descriptor
// (170), and the top level's dynamic-response records are reserved in control-data array 72.
// With generalised freedoms (component-mode synthesis below) each is the internal matrix
// bordered by them, joined by reference; a missing triangularised matrix is then made by
// static condensation.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Prepares the generalised matrices of the top superelement IELT; IOPREG 0 forced response, 1
// eigenvalue analysis, 2 displacements from a matrix interface file. IERR 0; -1 data handling;
// -2 to -6 a generalised matrix could not be made (-6 also: EIGS values missing where the
// eigenvalue status asks for them); -7 singular stiffness on the top level (diagnosed).
void PREG91(Int IELT, Int IOPREG, Int& IERR);

}  // namespace pelmox
