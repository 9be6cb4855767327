// Interim stand-in for LIST00, the record access of a split run's task pool, until the task
// pool's Parts are built. A plain run never calls it.
#pragma once
#include <string_view>

#include "platform/types.hpp"

namespace pelmox {

// Would read (OP "GET") or write ("PUT") NCOUNT words of the pool list LIST into RECORD.
// Interim: it would produce data, so it refuses with a clear line and IERR -1.
void LIST00(std::string_view OP, std::string_view LIST, Int& NCOUNT, Int* RECORD, Int& IERR);

}  // namespace pelmox
