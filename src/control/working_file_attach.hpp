// Attachment of another process's working file in a split run, reached from every floor: the
// routine belongs to the superelement library's save files, which register it here at start-up
// so that the element, model and loads steps below them can call it.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// LRMD09's form: IELT in; NLIST out 1 when a file was attached (IFILE its matrix-data file),
// else 0; IERR out.
using WorkingFileAttach = void (*)(Int IELT, Int& NLIST, Int& IFILE, Int& IERR);

// Installs the attach routine (null: none).
void setWorkingFileAttach(WorkingFileAttach attach);
// Calls the installed routine; with none installed nothing is attached (NLIST 0, IERR 0),
// which is what every run outside split mode gets.
void attachWorkingFile(Int IELT, Int& NLIST, Int& IFILE, Int& IERR);

}  // namespace pelmox
