// The list of superelements that other processes of a split run generated for the current
// task: the main driver receives it with the task and keeps it here, data generation loads
// those superelements through PCAD85 before it generates the task's own, and the attach of
// saved working files (ILDS09) finds in it the work directory of the process that reduced one:
// three words per superelement, its number, the directory's index within its group and the
// group (WRKDIR).
#pragma once
#include <array>

#include "platform/types.hpp"

namespace pelmox {

struct SplitTaskList {
  Int NSUB = 0;                 // number of superelements in the list (at most 100)
  std::array<Int, 300> SUBS{};  // three words per superelement, as the task pool hands them
};
inline SplitTaskList splitTaskList;
// Empties the list (process start; a run outside split mode keeps it empty).
inline void resetSplitTaskList() { splitTaskList = SplitTaskList{}; }

}  // namespace pelmox
