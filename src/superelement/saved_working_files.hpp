// Attaching the saved working files of a superelement that another process of a split run
// reduced: LRMD09 decides whether anything is to be attached and attaches it, LRMS09 composes
// the names (work directory, file letter "E".."I", superelement number, ".DHS") and opens them
// read-only as matrix-data files 5 onwards, ILDS09 finds the superelement's number and the work
// directory of the process that reduced it. In a plain run nothing is attached. The callers
// close the attached files with MACL02.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Attaches up to NLIST saved files of element IELT (a trans-element: those of its parent).
// NLIST in the files wanted, out 0 when nothing was attached; LIST (NLIST words) the attached
// matrix-data file numbers; IERR 0 or -1 (a negative IELT, a file that cannot be opened).
void LRMD09(Int IELT, Int& NLIST, Int* LIST, Int& IERR);
// The attach routine of the floors below: one file (NLIST out 1 and IFILE 5 when attached).
void LRMD09(Int IELT, Int& NLIST, Int& IFILE, Int& IERR);
// Opens the NLIST saved files of superelement S from work directory (IGROUP, INAME) as
// matrix-data files 5 onwards, read only; LIST receives their numbers. IERR 0 or -1.
void LRMS09(Int S, Int IGROUP, Int INAME, Int NLIST, Int* LIST, Int& IERR);
// Superelement number ISELTY (and a copy ISECPY) of element IELT from IAS, and the work
// directory (IGROUP, INAME) of the process that reduced it, both -1 when it is not in the
// table of superelements reduced by other processes. OWN is always false.
void ILDS09(Int IELT, Int& ISELTY, Int& ISECPY, Int& IGROUP, Int& INAME, bool& OWN);
// Installs LRMD09 as the attach routine of the floors below (start-up).
void registerWorkingFileAttach();

}  // namespace pelmox
