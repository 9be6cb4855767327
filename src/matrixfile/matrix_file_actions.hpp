// Hands the matrix interface file services to the processing steps below this floor.
#pragma once

namespace pelmox {

// Registers MINI68, MATR88, RDSP88, MFIN68, PERR88, the abandon of a failed cycle and the
// rigid-body checks RIGD88 and RIGM88 and the pile-head exchange as the steps'
// MatrixFileActions (called once at start-up).
void registerMatrixFileActions();

}  // namespace pelmox
