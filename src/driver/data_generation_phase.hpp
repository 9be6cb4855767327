// Data generation phase of the analysis (INTF80): the global checks of the commands and the
// generation of every superelement. Interim: data generation is not built yet.
#pragma once
#include <string>

#include "platform/types.hpp"

namespace pelmox {

// Runs data generation with the global command directory IPMADI and the input-file prefix
// INPREF; ICHECK receives the data-check count (above 0: stop after data generation).
// IERR 0, negative error, positive warning. Interim: generates nothing, ICHECK 0, IERR 0.
void INTF80(Int IPMADI, const std::string& INPREF, Int& ICHECK, Int& IERR);

}  // namespace pelmox
