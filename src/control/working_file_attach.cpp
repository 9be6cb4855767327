// The installed attach routine of split runs.
#include "control/working_file_attach.hpp"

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

}  // namespace pelmox
