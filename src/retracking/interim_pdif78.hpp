// Interim of the residual-force print until displacement recovery brings the routine: it prints
// one line saying that the residual forces are not printed, and records its call for tests.
#pragma once
#include <functional>

#include "platform/types.hpp"

namespace pelmox {

// The last call of the interim (tests): the residual's position in array 41 and the calls.
struct Pdif78Calls {
  Int IPRESI = 0, NNODES = 0, ILT = 0, ISEBUI = 0, count = 0;
};
inline Pdif78Calls pdif78Calls;
// Called with IPRESI at each call when set (tests read the residual there).
inline std::function<void(Int)> pdif78Inspect;

// Would print the residual forces of supermatrix IPRESI (array 41) of the superelement at MPLCD
// position IP12 freedom by freedom against EPSILON. Interim: records the call, prints one line
// on the print file and returns IERR 0.
void PDIF78(Int IPRESI, Int IP12, Int IAMTDI, Int NNODES, Int IPMDIL, Int ILT, Int ISEBUI, Int IP29M,
            Int IP30M, Int& IERR);

}  // namespace pelmox
