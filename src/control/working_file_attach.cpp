// The installed attach routine of split runs and the attachment held for one step.
#include "control/working_file_attach.hpp"

#include "datahandling/flush_and_close.hpp"

namespace pelmox {
namespace {
WorkingFileAttach installed = nullptr;
}  // namespace

void setWorkingFileAttach(WorkingFileAttach attach) { installed = attach; }

void attachWorkingFile(Int IELT, Int& NLIST, Int& IFILE, Int& IERR) {
  NLIST = 0;
  IERR = 0;
  if (installed != nullptr) installed(IELT, NLIST, IFILE, IERR);
}

AttachedWorkingFile::AttachedWorkingFile(Int IELT) { attachWorkingFile(IELT, nlist_, file_, flag_); }

AttachedWorkingFile::~AttachedWorkingFile() {
  if (nlist_ > 0) MACL02(file_);
}

}  // namespace pelmox
