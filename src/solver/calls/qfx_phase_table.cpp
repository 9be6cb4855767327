// The table of the solver's phases (see the header).
#include "solver/calls/qfx_phase_table.hpp"

#include <cstdlib>
#include <string>

#include "platform/units.hpp"
#include "solver/substitution/supernode_equations.hpp"
#include "solver/factorisation/numeric_factorisation.hpp"
#include "solver/ordering/renumbering_driver.hpp"
#include "solver/substitution/backward_block_routines.hpp"
#include "solver/substitution/backward_substitution.hpp"
#include "solver/substitution/reduced_stiffness.hpp"
#include "solver/substitution/reduced_loads.hpp"
#include "solver/substitution/forward_substitution.hpp"
#include "solver/substitution/retained_values.hpp"
#include "solver/substitution/solution_output.hpp"
#include "solver/substitution/stored_matrix_product.hpp"
#include "solver/substitution/vector_sets.hpp"
#include "solver/substitution/vector_transfer.hpp"
#include "solver/symbolic/assembly_tree.hpp"
#include "solver/symbolic/equation_numbering.hpp"
#include "solver/symbolic/node_structure.hpp"
#include "solver/symbolic/symbolic_factorisation.hpp"

namespace pelmox {

namespace {
template <class F, class P>
bool holds(const F& f, P own) {
  const P* p = f.template target<P>();
  return p != nullptr && *p == own;
}
}  // namespace

bool ownSymbolicPhases() {
  const QfxPhaseTable& t = qfxPhases;
  return holds(t.QFXPRP, &QFXPRP) && holds(t.QFXSAS, &QFXSAS) && holds(t.QFXRNM, &QFXRNM) &&
         holds(t.QFXTRS, &QFXTRS) && holds(t.QFXSMB, &QFXSMB);
}

QfxPhaseTable defaultQfxPhaseTable() {
  QfxPhaseTable t;
  t.QFXPRP = QFXPRP;
  t.QFXSAS = QFXSAS;
  t.QFXRNM = QFXRNM;
  t.QFXTRS = QFXTRS;
  t.QFXSMB = QFXSMB;
  t.QFXFAC_BLAS = QFXFAC_BLAS;
  t.QFX_SUPERNODE_EQUATIONS = QFX_SUPERNODE_EQUATIONS;
  t.QFXFSL_BLAS = QFXFSL_BLAS;
  // The column count travels in BLOCK(1) (its sign is the caller's); without one the vectors
  // the forward solve left in the front matrix are solved.
  t.QFXBSL_BLAS = [](QfxDataContext& data, QfxMatrixDescriptor& matrix, std::array<Int4, 2>& block,
                     QfxInfo& info, Int4* mtree, Int4* msifa, Int4 mode, Real* out,
                     QfxTraceback& trace) {
    const Int4 nrhs = block[0] != 0 ? Int4(std::abs(block[0])) : Int4(info(52));
    QFXBSL_BLAS(data, matrix, nrhs, info, mtree, msifa, mode, out, trace);
  };
  t.QFXMUL_BLAS = QFXMUL_BLAS;
  t.QFXMUL_BACK = QFXMUL_BACK;
  // The column count travels in NTRANSFER (made positive); NCOL and CODE are the caller's.
  t.QFX_TRANSFER_DRIVER = [](QfxDataContext& data, QfxMatrixDescriptor&, Int nfree, Int4,
                             Int4& ntransfer, Int4, QfxInfo& info, Int4* mtree, Int4* msifa,
                             Int4& status) {
    QFX_TRANSFER_DRIVER(data, nfree, ntransfer, info, mtree, msifa, status);
  };
  t.QFXEXK = QFXEXK;
  t.QFXEXS = QFXEXS;
  t.QFXEXV = QFXEXV;
  t.QFXINV = QFXINV;
  // FIRST is the mode word, NEQ the row count; the tree is read from its start (XSUPER) and
  // from its tail (XLINDX), the row lists from msifa.
  t.QFXOUT = [](QfxDataContext& data, Int4 mode, Int4 n, Int4 neq, Int4 nsuper, Int4 ncol, Int4,
                Int4* mtree, Int4* tail, Int4* msifa, QfxInfo& info, Int4* list, Real* out,
                Int4 frontKey, Int4 unit, Int4& status) {
    if (tail == nullptr) {
      status = -23;
      return;
    }
    QFXOUT(data, mode, n, neq, nsuper, ncol, mtree, tail, msifa, info, list, out, frontKey, unit,
           status);
  };
  t.QFX_PRINT_SOL_TIMES = QFX_PRINT_SOL_TIMES;
  t.QFX_PRINT_MUL_TIMES = QFX_PRINT_MUL_TIMES;
  return t;
}

void resetQfxPhaseTable() { qfxPhases = defaultQfxPhaseTable(); }

void reportMissingPhase(std::string_view NAME, Int UNIT, Int4& STATUS) {
  if (UNIT > 0) writeLine(int(UNIT), " *** " + std::string(NAME) + ": solver phase not built yet");
  STATUS = -1;
}

void pushMissingPhase(QfxTraceback& TRACE, std::string_view NAME) {
  QFX_TRACEBACK_PUSH(TRACE, -1, NAME, "solver phase not built yet");
}

}  // namespace pelmox
