// Lines of the top-level solution steps on the message unit IW of /SAFE/, and the integer
// fields (Iw edit descriptor) they carry.
#pragma once
#include <string>

#include "platform/types.hpp"

namespace pelmox {

// Writes LINE on unit IW.
void solutionMessage(const std::string& LINE);
// VALUE right-justified in WIDTH columns; asterisks when it does not fit.
std::string solutionField(Int VALUE, int WIDTH);

}  // namespace pelmox
