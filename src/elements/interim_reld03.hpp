// Interim stand-in for RELD03, until the element load vectors are built: releases the load
// matrix blocks of an element.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Releases the load matrix blocks of element IELT (IOPT 1). Interim: records the call and returns
// 0; the blocks' file space is not given back until the routine is built.
void RELD03(Int IELT, Int IOPT, Int& IERR);

}  // namespace pelmox
