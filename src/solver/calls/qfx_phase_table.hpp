// The phases of the multifrontal solver as the entry routines reach them: one
// replaceable table, so that the entry routines can be exercised on fakes.
// Every entry starts at the phase's routine (or its interim while that phase is
// not built); resetQfxPhaseTable puts them back. Arrays are passed as pointers
// to their first entry (1-based in the phases).
#pragma once
#include <array>
#include <functional>
#include <string_view>

#include "platform/types.hpp"
#include "solver/calls/qfx_traceback.hpp"
#include "solver/calls/solver_state.hpp"

namespace pelmox {

using QfxInfo = QfxWords<100>;
using QfxDim = QfxWords<50>;
using QfxRealRecord = std::array<Real, 4>;

struct QfxPhaseTable {
  // Symbolic phase: element sequence and preparation; msica with its cut;
  // renumbering; tree; symbolic factorisation. STATUS 0 on success.
  std::function<void(QfxDataContext&, QfxDim&, QfxInfo&, Int4&)> QFXPRP, QFXSAS;
  std::function<void(QfxDataContext&, QfxInfo&, Int4&)> QFXRNM;
  std::function<void(QfxDataContext&, QfxInfo&, Int4* mtree, QfxRealRecord&, Int4&)> QFXTRS;
  std::function<void(QfxDataContext&, QfxInfo&, Int4* mtree, Int4* msifa, Int4&)> QFXSMB;
  // Numeric factorisation (variant and LDLt switches in the solver state);
  // failure: entries on the traceback.
  std::function<void(QfxDataContext&, QfxMatrixDescriptor&, Int LMTREE, Int LMSIFA, QfxInfo&,
                     Int4* mtree, Int4* msifa, QfxRealRecord& factorisation, QfxTraceback&)>
      QFXFAC_BLAS;
  // Equations of the retained freedoms: WANTED in, FOUND and LIST out.
  std::function<void(QfxDataContext&, Int4 WANTED, Int4& FOUND, Int4* LIST, Int4 UNIT,
                     Int4& STATUS)>
      QFX_SUPERNODE_EQUATIONS;
  // Forward substitution of NVEC / NCOL load vectors in DATA.
  std::function<void(QfxDataContext&, QfxMatrixDescriptor&, Int LMTREE, Int LMSIFA, QfxInfo&,
                     Int4* mtree, Int4* msifa, Int4 NVEC, Int4 NCOL, Real* DATA, QfxTraceback&)>
      QFXFSL_BLAS;
  // Backward substitution into OUT; BLOCK holds the column count and the work
  // size.
  std::function<void(QfxDataContext&, QfxMatrixDescriptor&, std::array<Int4, 2>& BLOCK, QfxInfo&,
                     Int4* mtree, Int4* msifa, Int4 NVEC, Real* OUT, QfxTraceback&)>
      QFXBSL_BLAS;
  // Product with the stored matrix of the operands X and Y; the result is
  // fetched by QFXMUL_BACK.
  std::function<void(QfxDataContext&, QfxMatrixDescriptor&, Int LMTREE, Int LMSIFA, QfxInfo&,
                     Int4* mtree, Int4* msifa, Int4 NVEC, Int4 NCOL, Real* X, Real* Y,
                     QfxTraceback&)>
      QFXMUL_BLAS;
  std::function<void(Int4 NVEC, Int4 NCOL, Real* OUT, QfxTraceback&)> QFXMUL_BACK;
  // Transfer of reduced matrices and vectors (configuration 1005): NTRANSFER in
  // and out.
  std::function<void(QfxDataContext&, QfxMatrixDescriptor&, Int NFREE, Int4 NCOL, Int4& NTRANSFER,
                     Int4 CODE, QfxInfo&, Int4* mtree, Int4* msifa, Int4&)>
      QFX_TRANSFER_DRIVER;
  // Reduced stiffness and reduced loads handed to the host.
  std::function<void(QfxDataContext&, QfxMatrixDescriptor&, Int NFREE, QfxInfo&, Int4* mtree,
                     Int4* msifa, Int4&)>
      QFXEXK;
  std::function<void(QfxDataContext&, QfxMatrixDescriptor&, Int NFREE, Int4 NCOL, QfxInfo&,
                     Int4* mtree, Int4* msifa, Int4&)>
      QFXEXS;
  // External solution vectors between the host and the solver's storage.
  std::function<void(QfxDataContext&, QfxMatrixDescriptor&, Int NFREE, Real* DATA, Int4 NVEC,
                     Int4 NCOL, QfxInfo&, Int4* mtree, Int4* msifa, Int4&)>
      QFXEXV;
  // Extraction of reduced matrices and load combination; BLOCK (column count,
  // work size).
  std::function<void(QfxDataContext&, QfxMatrixDescriptor&, Int NFREE, Int4 NCOL,
                     std::array<Int4, 2>& BLOCK, QfxInfo&, Int4* mtree, Int4* msifa, Int4&)>
      QFXINV;
  // Copies solution values of NEQ equations (from FIRST, or those of LIST) into
  // OUT.
  std::function<void(QfxDataContext&, Int4 FIRST, Int4 NEQ, Int4 INFO8, Int4 INFO11, Int4 NCOL,
                     Int4 INFO15, Int4* mtree, Int4* mtreeTail, Int4* msifa, QfxInfo&, Int4* LIST,
                     Real* OUT, Int4 DESC13, Int4 UNIT, Int4&)>
      QFXOUT;
  // Time tables of the substitutions and of the multiplication.
  std::function<void(QfxDataContext&, QfxInfo&)> QFX_PRINT_SOL_TIMES, QFX_PRINT_MUL_TIMES;
};
// The table with every entry at the phase's own routine.
QfxPhaseTable defaultQfxPhaseTable();
inline QfxPhaseTable qfxPhases = defaultQfxPhaseTable();

// Points every entry back at the phase's own routine.
void resetQfxPhaseTable();
// True while the table's five symbolic phases (QFXPRP, QFXSAS, QFXRNM, QFXTRS, QFXSMB) are the
// solver's own, so that what they made of a structure may be kept for the next instance of it.
bool ownSymbolicPhases();

// What an interim phase does: STATUS -1 and a line naming NAME on UNIT (when above 0).
void reportMissingPhase(std::string_view NAME, Int UNIT, Int4& STATUS);
// The same for a phase that reports through the traceback: an entry of code -1.
void pushMissingPhase(QfxTraceback& TRACE, std::string_view NAME);

}  // namespace pelmox
