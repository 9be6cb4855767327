// attachSuperelementHost.
#include "solver/calls/qfx_host_wiring.hpp"

#include "solver/calls/multifront_retracking.hpp"
#include "solver/calls/qfx_host_table.hpp"
#include "superelement/partition_access.hpp"
#include "superelement/solver_handover.hpp"
#include "superelement/subelement_solution_store.hpp"

namespace pelmox {

// Fills the shared table qfxHost with lambdas that pass each call on to the routine of the same
// name, adapting some arguments on the way. They capture nothing, and entries installed earlier
// are replaced.
void attachSuperelementHost() {
  qfxHost.QFXE58 = [](Int ise, Int kind, Int nel, Int* elements, Int* pos, Int* index,
                      Real* values, Int& nvec, Int& status) {
    QFXE58(ise, kind, nel, elements, pos, index, values, nvec, status);
  };
  qfxHost.QFXE72 = [](Int ise, Int kind, Int nel, Int* elements, Int* pos, Int* index,
                      Real* values, Int& nvec, Int& status) {
    QFXE72(ise, kind, nel, elements, pos, index, values, nvec, status);
  };
  qfxHost.QFXS68 = [](Int ise, Int code, Int option, Int* block, Real* values, Int count,
                      Int& status) {
    // The routine works on a local copy, so a change to the count would not reach the caller.
    Int nlc = count;
    QFXS68(ise, code, option, block, values, nlc, status);
  };
  qfxHost.QFXS28 = [](Int ise, Int id, Int idmat, const Int* block, Real* buffer, Int4& ncol,
                      Int& status) {
    // These three arguments are narrowed from 8 to 4 bytes, so their values must fit in 32 bits.
    QFXS28(static_cast<Int4>(ise), static_cast<Int4>(id), static_cast<Int4>(idmat), block,
           buffer, ncol, status);
  };
  registerMultifrontRetracking();
}

}  // namespace pelmox
