// Interim PDIF78.
#include "retracking/interim_pdif78.hpp"

#include <string_view>

#include "shell/print_module.hpp"

namespace pelmox {

// Copies four arguments into the shared call record, counts the call and runs the inspection hook
// before printing; later calls overwrite the arguments while the count grows.
void PDIF78(Int IPRESI, Int, Int, Int NNODES, Int, Int ILT, Int ISEBUI, Int, Int, Int& IERR) {
  pdif78Calls.IPRESI = IPRESI;
  pdif78Calls.NNODES = NNODES;
  pdif78Calls.ILT = ILT;
  pdif78Calls.ISEBUI = ISEBUI;
  ++pdif78Calls.count;
  if (pdif78Inspect) pdif78Inspect(IPRESI);
  WRLINE(std::string_view(" RESIDUAL FORCES ARE NOT PRINTED IN THIS BUILD."));
  IERR = 0;
}

}  // namespace pelmox
