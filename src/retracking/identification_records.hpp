// Identification records of a results interface file: the run's "DATE" record and the input
// records of a superelement copied from the data handling system onto the current output file.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Writes one "DATE" record (1.0, 0.0, the line count, 72.0 and the job-header lines packed)
// onto the current output file. IERR the status of the record writer, or the flag of GETP80.
void WDAT74(Int& IERR);
// Copies the stored input records of internal element IELT that its level and its RSEL command
// select onto the current output file, each data group closed after it. IERR 0, 3 (a data
// group was already established), -1 data handling, -2 record layer, -4 a stored record that
// does not fit the work array.
void IIFS74(Int IELT, Int& IERR);

}  // namespace pelmox
