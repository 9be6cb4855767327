// Block access to the sections of a split run's task pool (LIST00 with its body LIST01): the
// header, the superelement task records and the retracking task records are read or written
// as one block; writing "RETRACKING+NEW" creates the retracking section.
#pragma once
#include <string_view>

#include "platform/types.hpp"

namespace pelmox {

// OP "GET" reads KIND "HEADER" (header record 1), "REDUCTION" (the task records) or
// "RETRACKING" (the retracking records) into BUF, LEN = the words read; "PUT" writes LEN / 26
// records from BUF at the section's start ("RETRACKING+NEW" then sets the section's bounds
// and creates the GRF records). In a split run a "PUT" goes to the administration file at once.
// IERR 0, or the administration file's status. Run kind 5: nothing.
void LIST00(std::string_view OP, std::string_view KIND, Int& LEN, Int* BUF, Int& IERR);
// LIST00's body on the pool in memory.
void LIST01(std::string_view OP, std::string_view KIND, Int& LEN, Int* BUF);

}  // namespace pelmox
