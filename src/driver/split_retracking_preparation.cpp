// Preparation of a split run's retracking (see the header). The marking of the pool's
// retracking records runs under the administration file's lock on the records as the pool
// holds them at that moment, so that tasks handed out or reported meanwhile by other processes
// are neither lost nor handed out twice.
#include "driver/split_retracking_preparation.hpp"

#include <array>
#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "control/line_helpers.hpp"
#include "control/superelement_lookup.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/flush_and_close.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "driver/final_save.hpp"
#include "driver/initialisation_phase.hpp"
#include "driver/working_files.hpp"
#include "parallel/named_variables.hpp"
#include "parallel/retracking_exchange.hpp"
#include "parallel/task_lists.hpp"
#include "parallel/task_pool.hpp"
#include "retracking/axisymmetric_setup.hpp"
#include "retracking/retracking_selection.hpp"
#include "superelement/retrack_table.hpp"
#include "superelement/save_file_blocks.hpp"

namespace pelmox {
namespace {

constexpr Int kListArray = 9;           // control-data array that holds the list while marked
constexpr Int kCommandDirectory = 56;   // the stored commands' triples
constexpr Int kRetrTriple = 13;         // first word of the RETR triple in array 56
constexpr Int kBranchArrays[] = {36, 37};  // the branch lists of the RETR selections

Int nearest(Real v) { return nearestInt(v); }

// One RETR selection: its first branch and branch count.
struct Selection {
  Int IPMPAI = 0, NAR = 0;
};

// The body of PRRI91; gives 0 or the reason of a failure.
const char* prepare(Int& IELTS) {
  const Int DDSTOP = namedInteger("PARCOM+DDSTOP");
  putNamedInteger("PARCOM+DDS", DDSTOP);
  putNamedInteger("PARCOM+STATE", 3);
  const Int NWIREC = namedInteger("MAILBX1+NWIREC");

  // The structure's data base as the run left it: its retracked solutions are where the
  // retracking goes on from, so the restart keeps them.
  Int IPMADI = 0, e = 0;
  std::string INPREF(75, ' ');
  restartRetracking.keep = true;
  INIT91(IPMADI, INPREF, e);
  restartRetracking.keep = false;
  if (e < 0) return "Cannot open Top level datastructure";
  Int type = DDSTOP;
  IELTS = 0;
  NSNO00('S', type, IELTS);

  // The shared list as it stands: its size and the load pointer of the retrack sets.
  // (Room for the whole pool, whatever the work size: the size is checked after the read.)
  std::vector<Int> list(static_cast<std::size_t>(kPoolRecords * kPoolWords), 0);
  Int N = 0;
  LIST00("GET", "RETRACKING", N, list.data(), e);
  if (N > safe.NWORK()) return "Common Work is to small";
  const Int IPL = N >= kPoolWords ? list[25] : 0;

  // The new RETR selections, the branch lists emptied first.
  std::array<Int, 3> retr{};
  Int ip = kRetrTriple;
  NCDR01(kCommandDirectory, ip, 3, retr.data());
  if (retr[2] < 1) return "Missing new retracking specifications";
  for (Int IA : kBranchArrays) {
    const Int free = IACD03(IA, 0);
    if (free > 1) RECD03(IA, 1, free - 1);
  }
  std::vector<Selection> selections;
  for (Int offset = 0; offset < retr[2];) {
    Real lengthWord = 0.0;
    Int at = retr[1] + offset;
    MARD02(retr[0], at, 1, &lengthWord);
    if (safe.IERR() < 0) return "Error return from PRET78";
    const Int L = nearest(lengthWord);
    Selection s;
    PRET78(IELTS, retr[0], retr[1] + offset, L + 1, s.IPMPAI, s.NAR, e);
    if (e < 0) return "Error return from PRET78";
    selections.push_back(s);
    offset += std::max<Int>(L, 0) + 1;
  }

  // The records marked for the selections, in array 9 while PRET71 marks them.
  Int marked = 0;
  remarkRetrackingList(
      [&](std::vector<Int>& records) {
        const Int n = static_cast<Int>(records.size());
        const Int nrec = NWIREC > 0 ? n / NWIREC : 0;
        if (n > safe.NWORK()) return Int(-2);
        const Int B = IACD03(kListArray, std::max<Int>(n, 1));
        Int at = B;
        if (n > 0) NCDW01(kListArray, at, n, records.data());
        Int f = 0, first = -1;
        for (const Selection& s : selections) {
          PRET71(IELTS, NWIREC, nrec, kListArray, B, IPL, s.IPMPAI, s.NAR, first, f);
          first = 0;
          if (f != 0) break;
        }
        at = B;
        if (f == 0 && n > 0) NCDR01(kListArray, at, n, records.data());
        RECD03(kListArray, B, std::max<Int>(n, 1));
        if (f != 0) return Int(-1);
        return safe.IERR() < 0 ? Int(-3) : Int(0);
      },
      marked);
  if (marked == -1) return "Error return from PRET71";
  if (marked == -2) return "Common Work is to small";
  if (marked != 0) return "Error return from PRET71";

  // The structure's results file stays as the run's top-level pass finished it: that pass
  // stores the structure's own results (result case references among them) and finishes the
  // file before it pools the retracking, so a retracking taken up again here finds it whole.
  // Made anew it would lose those records, which no retracking task writes.

  Int IAX = 0, IG = 0;
  AXCA80(IAX, IG, e);
  if (IG == 1 || e != 0) return "Axis symmetric analysis not yet implemented";

  FSAV91(0, {0, 0, 0}, e);
  MACL02(0);
  SACL04(0);
  if (e != 0) return "Error return from catalogued saving";
  return nullptr;
}

}  // namespace

void PRRI91(Int& IELTS, Int& IERR) {
  IERR = 0;
  const Int IU = namedInteger("PARCOM+IUPRINT");
  const char* reason = prepare(IELTS);
  if (reason != nullptr) {
    writeUnitLine(IU, " *** ERROR FROM PRRI91 ***");
    writeUnitLine(IU, std::string(" ") + reason);
    IERR = -1;
  }
  // The other processes take the tasks now, whether or not this preparation succeeded: a
  // failed one ends the run through this process.
  Int st = 0;
  endRetrackingPreparation(st);
}

}  // namespace pelmox
