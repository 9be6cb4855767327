// The host's store of subelement results during retracking through the multifrontal solver
// (QFXE72), with the solver-interface state it shares with the retracking kernel: the current
// superelement and subelement, the positions of the superelement's control-data copies and of
// the current freedom list in IWORK, its displacement and reaction (D) matrices, its load
// combination matrix L and the mother's L*m, the record base of the subelements' MACD records.
// The solver calls QFXE72 from its substitution and recovery code, one data kind for a list of
// subelements per call; the retracking kernel calls it once more at the end of a superelement
// to print the timings. Rows are checked against the host's freedom lists before anything is
// stored or fetched.
#pragma once
#include <array>
#include <vector>

#include "platform/types.hpp"
#include "superelement/reduction_lines.hpp"

namespace pelmox {

struct SolverInterfaceState {
  Int IELT = 0;                     // current superelement (0 none, -1 host data disabled)
  Int IPENT = 0, IPLCD = 0, IP36 = 0;  // IWORK positions of its entry, MPLCD and 36-word copies
  Int currentSub = 0;               // subelement whose freedom list is in IWORK (0 none)
  Int subListPos = 0;               // IWORK position of the list of handled subelements
  Int listPos = 0, listLength = 0;  // IWORK position and length of the current freedom list
  std::vector<Int> list;            // the current freedom list, kept outside IWORK
  Int IPDISP = -1, IPDISPCOPY = 0;  // displacements in assembled freedoms: MDI and its copy
  Int IPD = -1, IPDCOPY = 0;        // reaction forces in assembled freedoms (D)
  Int L = 0, LTYPE = 0;             // load combination matrix L of the superelement (slot 102)
  Int LM = 0, LMTYPE = 0;           // the mother's L*m and its type (0 zero, 1 unity, 5)
  Int NLR = 0;                      // result columns
  Int configuration = 0;            // of the solver instance
  Int macdBase = 0;                 // first word of the subelements' MACD records in array 40
  // Set by the retracking driver before the structure's own record: rows of the structure's
  // subelements follow, whose exchange with the solver solves the structure's displacements.
  bool subelementRowsFollow = false;
  // L*m in full (its rows by its columns, column-major) while the solver works in its result
  // columns, read once per L*m (lmDenseOf names the matrix it was read from).
  std::vector<Real> lmDense;
  Int lmDenseOf = 0, lmRows = 0;
  // Element solutions, solution vectors, reaction forces, result combinations, the routine.
  std::array<StepTimer, 5> timers{};
};
inline SolverInterfaceState solverInterface;
// Freedoms of a superelement (specified, internal and retained) from its MPAR copy at IWORK
// position IP36: the rows of its displacement and reaction matrices.
Int superelementFreedoms(Int IP36);
// First IWORK word of the store's subelement and freedom lists while the solver's fetch
// (QFXE58) keeps its own at the start of IWORK for a superelement of NSUB subelements and
// NDOF freedoms: its pointer words 1..2n+1 and its list from word 2n+2 (n <= NSUB subelements
// in its first fetch), at most NDOF freedoms long.
Int subelementListPosition(Int NSUB, Int NDOF);
// Clears the shared state.
void resetSolverInterfaceState();

// One call of the solver for superelement IELT (0 the current one): KIND, NIND subelements in
// ISUBS with row lists INDX delimited by IPTR, values A of NCOL columns. IELT 0 with NIND 0 is
// the final call (timings printed, state cleared). IERR 0; 1 stop (no subelements, an index
// beyond the count, kind 9 without L*m); 2 host data disabled; -3 freedom list; -4 IWORK full;
// -5 the solver's rows differ from the freedom list; -6 an unknown kind; -7 the combination
// with L*m failed; a callee's flag; a data handling failure minus 10.
void QFXE72(Int IELT, Int KIND, Int NIND, const Int* ISUBS, Int* IPTR, Int* INDX, Real* A,
            Int& NCOL, Int& IERR);

}  // namespace pelmox
