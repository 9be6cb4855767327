// The orderly stop of the program: thrown by the stop routine with the exit status, caught in
// main (which closes every unit and exits with it) or by a test.
#pragma once

namespace pelmox {

struct ProgramStop {
  int status;  // the process exit status
};

}  // namespace pelmox
