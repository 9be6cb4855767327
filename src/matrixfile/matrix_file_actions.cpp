// Hands the matrix interface file services to the processing steps: see the header.
#include "matrixfile/matrix_file_actions.hpp"

#include "matrixfile/displacement_read_back.hpp"
#include "matrixfile/matrix_interface_file.hpp"
#include "matrixfile/matrix_reports.hpp"
#include "matrixfile/matrix_writer.hpp"
#include "matrixfile/pile_head_exchange.hpp"
#include "matrixfile/rigid_body_check.hpp"
#include "solution/matrix_file_steps.hpp"

namespace pelmox {

// Fills the matrixFileActions table with the addresses of this layer's functions, so that
// processing steps can reach them through the table without including these headers. It copies
// pointers only and opens no file, so a repeat call just stores the same addresses. An entry must
// be set before a step calls through it.
void registerMatrixFileActions() {
  matrixFileActions.MINI68 = &MINI68;
  matrixFileActions.MATR88 = &MATR88;
  matrixFileActions.RDSP88 = &RDSP88;
  matrixFileActions.MFIN68 = &MFIN68;
  matrixFileActions.PERR88 = &PERR88;
  matrixFileActions.abandon = &abandonMatrixInterfaceFile;
  matrixFileActions.RIGD88 = &RIGD88;
  matrixFileActions.RIGM88 = &RIGM88;
  matrixFileActions.PILE88 = &PILE88;
  matrixFileActions.CONL88 = &CONL88;
  matrixFileActions.INEQ88 = &INEQ88;
  matrixFileActions.readPileHeadDisplacements = &readPileHeadDisplacements;
}

}  // namespace pelmox
