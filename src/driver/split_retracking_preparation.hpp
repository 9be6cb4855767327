// Preparation of a split run's retracking from the RETR commands of the run, before the first
// retracking task of the process that the pool asks to prepare it (a restarted run whose
// retracking had begun): the structure's data base is opened, the retracking records of the
// pool are marked anew for the branches the commands select, a new results file of the
// structure is created and the data base is saved and closed for the tasks.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Prepares the retracking of a split run; IELTS receives the structure's element number. IERR
// 0, or -1 after " *** ERROR FROM PRRI91 ***" and the reason on "PARCOM+IUPRINT". Either way
// the other processes are then let take the retracking tasks.
void PRRI91(Int& IELTS, Int& IERR);

}  // namespace pelmox
