// Interim of the transformation record of a subelement until displacement recovery brings it.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Would write the "HSUPTRAN" record ITREF of subelement ISUBNO of element IELTM from its
// "HIERARCH" record RECORD; this interim writes nothing, says so on IW and sets IERR -1.
void TRNS74(Int IELTM, Int ISUBNO, Int ITREF, const Real4* RECORD, Int NWORK, Int& IERR);

}  // namespace pelmox
