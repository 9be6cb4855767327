// The prints of an eigenvalue solution of the structure (WEIG80 free vibration, WBUC80 linear
// buckling) live with the retracking, whose full-vector recovery they call; the results step and
// component-mode synthesis reach them through these actions, registered at start-up. An action
// that is not registered prints nothing and gives IERR 0.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// (IELT, IPRINC, IP41VE, IERR) as WEIG80 and WBUC80 take them.
using EigenPrint = void (*)(Int, Int, Int, Int&);
struct EigenPrintActions {
  EigenPrint WEIG80 = nullptr;
  EigenPrint WBUC80 = nullptr;
};
inline EigenPrintActions eigenPrintActions;

// Calls the registered WEIG80 (BUCKLING false) or WBUC80.
inline void printEigenSolution(bool BUCKLING, Int IELT, Int IPRINC, Int IP41VE, Int& IERR) {
  IERR = 0;
  const EigenPrint print = BUCKLING ? eigenPrintActions.WBUC80 : eigenPrintActions.WEIG80;
  if (print != nullptr) print(IELT, IPRINC, IP41VE, IERR);
}

}  // namespace pelmox
