// Final save of the working files. Interim layer: the save of permanent working files is not
// built, so a run whose SAVE command asks for them (value 2, "cat.save") is refused at its
// first save instead of reporting a save file that holds nothing; without the request there
// is nothing to save and the call returns at once.
#include "driver/final_save.hpp"

#include "control/command_lookups.hpp"
#include "control/interim_registry.hpp"

namespace pelmox {

void FSAV91(Int /*KSAV*/, const std::array<Int, 3>& /*TRIPLE*/, Int& IERR) {
  Int catSave = 0, e = 0;
  CARP80("SAVE", 0, 2, catSave, e);
  IERR = e < 0 || catSave > 0 ? interimRefusal("FSAV91") : 0;
}

}  // namespace pelmox
