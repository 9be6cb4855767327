// Interim stand-in for LCOP81, until the element load vectors are built: the beam span-load
// section of the element-load copy table.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include <array>

#include "platform/types.hpp"

namespace pelmox {

// Writes the BELOAD1 section of the element-load copy table at word Q of array 68 from the
// beam span-load groups ENTRY1 (the record directory's) and ENTRY2 (MGLADI words 25-27) of a
// superelement of NSE elements and NLC load columns (load control array at IP61); LENGTH its
// words. Interim: it would produce data, so it refuses with a clear line and IERR -1.
void LCOP81(Int NSE, Int NLC, const std::array<Int, 3>& ENTRY1, const std::array<Int, 3>& ENTRY2,
            Int IP61, Int Q, Int& LENGTH, Int& IERR);

}  // namespace pelmox
