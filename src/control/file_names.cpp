// /FNAMES/, the file-name settings of the run.
#include "control/file_names.hpp"

namespace pelmox {

void resetFileNames() { fnames = FNAMES{}; }

}  // namespace pelmox
