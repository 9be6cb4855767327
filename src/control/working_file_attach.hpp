// Attachment of another process's working file in a split run, reached from every floor: the
// routine belongs to the superelement library's save files, which register it here at start-up
// so that the element, model and loads steps below them can call it. AttachedWorkingFile holds
// such an attachment for the time of one step.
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

// Superelement IELT's working file made readable for the time of one step: attached through
// attachWorkingFile when the object is made, its matrix-data file closed again (MACL02) when
// the object goes, if one was attached.
class AttachedWorkingFile {
 public:
  explicit AttachedWorkingFile(Int IELT);
  ~AttachedWorkingFile();
  AttachedWorkingFile(const AttachedWorkingFile&) = delete;
  AttachedWorkingFile& operator=(const AttachedWorkingFile&) = delete;
  // The attach routine's flag: 0 when attached or nothing needed attaching, else its failure.
  Int flag() const { return flag_; }

 private:
  Int nlist_ = 0, file_ = 0, flag_ = 0;
};

}  // namespace pelmox
