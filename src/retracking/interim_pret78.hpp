// Interim stand-in for PRET78, until the retracking step that owns it is built.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Interprets the RETR record of NWCR words (length word included) at address IPCR of file IFCRET
// into the retracking activity data IPMPAI, NAR. Interim: it would produce data, so it refuses
// with a clear line and IERR -1.
void PRET78(Int IELTS, Int IFCRET, Int IPCR, Int NWCR, Int& IPMPAI, Int& NAR, Int& IERR);

}  // namespace pelmox
