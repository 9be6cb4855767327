// Element assignment with the two-stack storage plan (the road taken when INFO(9) is 0 or
// more): the elements are placed in assembly steps as the tree statistics place them, and the
// contribution blocks of the supernodes are simulated on two stacks whose sides alternate with
// the depth of the tree: positions, peaks, the forest's tree count against the model's
// components, and in-core blocks of consecutive supernodes that fit the memory INFO(10).
#pragma once
#include <array>

#include "platform/types.hpp"
#include "solver/calls/qfx_phase_table.hpp"
#include "solver/factorisation/tree_statistics.hpp"

namespace pelmox {

// QFXTR5 on the tree T (XSUPER in node positions on entry, in equations on return); STKPLN
// holds 8 words per supernode; MARK NELEM words. Returns 0, or -5 (INFO(9) < 0: at once), -10
// .. -40 (a block outside its stack side), -50 (trees differ from roots), -60 (trees differ
// from INFO(45)), -70 .. -100 (in-core block bounds), -110, -120 (negative extent). More than
// one tree prints the warning of code 61 on UNIT.
Int4 QFXTR5(const QfxTreeInput& T, Int4* ELSEQ, Int4* XSTEP, Int4* STPSUP, Int4* STKPLN,
            Int4* MARK, QfxInfo& INFO, std::array<Real, 4>& STAT, Int UNIT);

}  // namespace pelmox
