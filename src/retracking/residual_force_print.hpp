// Residual forces of a superelement: the differences between internal and external nodal
// forces printed load case by load case where they exceed EPSILON = 1.0E-4 times the root mean
// square of the external forces, with the norm of the residuals.
#pragma once
#include "platform/types.hpp"

namespace pelmox {


// Prints the significant residuals of IPRESI (array 41, rows the freedoms of the superelement
// whose MPLCD table starts at IP12, directions in array IAMTDI) for its NNODES nodes; the
// external forces are P L(J) (IPMDIL, ILT, ISEBUI, IP29M, IP30M as for MMLJ78). Nodes whose
// freedoms are all specified or retained are skipped. IERR 0, -1 data handling, -2 a list, the
// external forces, a norm or a transfer failed, -3 a malformed list.
void PDIF78(Int IPRESI, Int IP12, Int IAMTDI, Int NNODES, Int IPMDIL, Int ILT, Int ISEBUI,
            Int IP29M, Int IP30M, Int& IERR);

}  // namespace pelmox
