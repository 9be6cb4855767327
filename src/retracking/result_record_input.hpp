// Result record input: GREC74 reads back a record that the retracking stored through PREC74 on
// the results interface file, as 8-byte reals.
#pragma once
#include <functional>
#include <string_view>

#include "platform/types.hpp"

namespace pelmox {

// When set, GREC74 asks this reader (name, references, NREF, DATA, NWG, IERR) instead of the
// record layer; tests hand back captured records. Empty: the record layer.
inline std::function<void(std::string_view, const Int*, Int, Real*, Int, Int&)> grec74Reader;

// The first NWG words of the record of data group IDGR with references IREF(1..NREF) into DATA
// (words the record does not have read as 0). IERR 0; -1 data handling; -2 the record layer
// failed or the record is not on the file (7305, 7306, 7309); -3 matrix-data file 1 of another
// precision than 1 or 2. The error return goes to IW.
void GREC74(std::string_view IDGR, const Int* IREF, Int NREF, Real* DATA, Int NWG, Int& IERR);

}  // namespace pelmox
