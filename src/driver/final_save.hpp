// Final save of the working files (FSAV91): makes the data of the data handling system
// restartable when the SAVE command asks for permanent working files. Interim: that save is
// not built yet and is refused when asked for.
#pragma once
#include <array>

#include "platform/types.hpp"

namespace pelmox {

// Saves the run (KSAV 0; the triple is not read) or superelement KSAV with its final-save
// control TRIPLE (array, first word, length). IERR 0, -1, -2, -8. Interim: saves nothing;
// refuses (-1) when the SAVE command asks for permanent working files, else IERR 0.
void FSAV91(Int KSAV, const std::array<Int, 3>& TRIPLE, Int& IERR);

}  // namespace pelmox
