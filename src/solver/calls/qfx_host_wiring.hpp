// The superelement layer as the solver's host: points the entries of the host table at the
// fetch (QFXE58), the store (QFXS68), the partition access (QFXS28) and the subelement result
// store (QFXE72) of the superelement library. Called at start-up; tests that run the solver on
// a fake host install their own entries afterwards.
#pragma once

namespace pelmox {

// Points every entry of the host table at the superelement library's routine.
void attachSuperelementHost();

}  // namespace pelmox
