// Interim stand-in for RESP91, until the retracking step that owns it is built.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Computes, prints and stores the results of the superelements one RETR record asks for
// (activity data IPMPAI, NAR; the record's words 3, 4, 5). Interim: it would produce data, so it
// refuses with a clear line and IERR -1.
void RESP91(Int IELTS, Int IPMPAI, Int NAR, Int W3, Int W4, Int W5, Int& IERR);

}  // namespace pelmox
