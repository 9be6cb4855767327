// The global tables of a split run, printed once at the end of its retracking by the process
// that started the run: the load sums and the reaction sums gathered in the task pool (one
// record per result case: values 1-6 the sums, 10-12 the case's index, complex part and number)
// and their differences beyond the tolerances. Pool header words: 12 the first load-sum record,
// 13 the first reaction-sum record (the load sums end before it), 14 the last; 6 and 7 the
// retracking task records, whose word 23 is 10 once the task's reactions are summed.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// The load-sum table under the sub heading "RETRACKING MODULE - GLOBAL DATA"; IPRI negative
// leaves out all-zero records. IERR 0.
void PGLO91(Int IPRI, Int& IERR);
// The superelements whose reactions are summed, three to a line (with a note when any of them
// was not retracked here), then the reaction-sum table, its sums added in the order of the
// retracking tree; nothing without such superelements. IPRI as PGLO91. IERR 0.
void PGRE91(Int IPRI, Int& IERR);
// The differences of load and reaction sums of each case where a force part exceeds PTOL1 or a
// moment part PTOL2; nothing unless both sections are present and equally long. Clears the
// table and sub headings. IERR 0.
void PGDI91(Real PTOL1, Real PTOL2, Int& IERR);

// The sum records of the structure's results file of a split run, once every retracking task
// is reported: "RSUMLOAD" from the pool's load-sum records and "RSUMREAC" from its reaction
// sums added in tree order, as a plain run stores them for the structure (real cases 9 words:
// count, case, 0, six sums; complex ones 15, real and imaginary parts side by side), put in
// front of the file's closing "IEND" records in place of any stored before (a restarted run
// stores them again alike), with the "RSUMMASS" record the file holds moved between them.
// Unformatted and formatted sequential files are completed; a Keldat file, and a pool without
// load sums, are left as they are. IERR 0, or -1 with a line naming the file on the maintenance
// file when it cannot be read or rewritten.
void storeStructureSumRecords(Int& IERR);

}  // namespace pelmox
