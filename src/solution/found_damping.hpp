// The damping words 148 and 149 of a superelement's MPLCD block as a dynamic driver found them
// (the assembled damper matrices, or 0). FDAM80 and MDAM80 overwrite them with the damping of
// the analysis; when the driver ends, restore() releases what was made meanwhile and writes the
// found words back, so that the retracking and a later method see the physical damping.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

class FoundDamping {
 public:
  // Reads the words of the MPLCD block starting at word P of array 12.
  explicit FoundDamping(Int P);
  void restore() const;

 private:
  Int p_, c_, g_;
};

}  // namespace pelmox
