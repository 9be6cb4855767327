// Interim stand-in for PREC74, until the results-prints subsystem that owns it is built: stores
// one record of the stress-point and force records on the current results interface file.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include <string>
#include <vector>

#include "platform/types.hpp"

namespace pelmox {

// The records handed to the interim, in call order (name and the NWG words), for tests.
struct Prec74Record {
  std::string name;
  std::vector<Int> references;
  std::vector<Real> words;
};
struct Prec74Capture {
  std::vector<Prec74Record> records;
};
inline Prec74Capture prec74Capture;
// Forgets the captured records.
void resetPrec74Capture();

// Stores the NWG words of RECORD under the name IDGR with the NREF references IREF. Interim:
// records the call and the record and returns the scripted flag or 0.
void PREC74(std::string_view IDGR, const Int* IREF, Int NREF, const Real* RECORD, Int NWG,
            Int& IERR);

}  // namespace pelmox
