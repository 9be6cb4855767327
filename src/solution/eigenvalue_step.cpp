// Eigenvalue solution step of the structure: see the header. The method is the largest whose
// status word is -1; on the supermatrix path its word becomes 1 (done), the matrices the
// solution released leave the structure's pointer table, and the Eigen solution set goes to
// MPLCD slots 136 (vectors) and 137 (values) and MPAR word 20 (number of modes).
#include "solution/eigenvalue_step.hpp"

#include <array>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "shell/print_module.hpp"
#include "solution/multifront_eigen_solution.hpp"
#include "solution/multifront_static_part.hpp"
#include "solution/supermatrix_eigen_solution.hpp"
#include "superelement/factorisation_diagnosis.hpp"
#include "superelement/reduction_lines.hpp"
#include "superelement/static_condensation.hpp"

namespace pelmox {

// Results are stored in a fixed order: heading, modal record, status word, pointer table, number
// of modes. A failure before the status word is written therefore leaves the stored request at -1.
// Error exits go through fail, which prints the arguments but no timing line; the other exits go
// through finish, which skips the heading when no method ran.
void EIGV92(Int IELT, Int IAEIG, Int IPEIG, Int NWEIG, const Int* KSCTR, Int& IERR) {
  const bool trace = safe.IPSW06() >= 2, detail = safe.IPSW06() >= 3;
  auto inputs = [&] {
    writeMessage(" IELT  =" + intField(IELT, 9) + " IAEIG =" + intField(IAEIG, 9) +
                 " IPEIG =" + intField(IPEIG, 9) + " NWEIG =" + intField(NWEIG, 9));
    writeMessage(" KSCTR =" + intField(KSCTR[0], 9) + intField(KSCTR[1], 9) +
                 intField(KSCTR[2], 9));
  };
  if (trace) {
    writeMessage(" ENTERING EIGV92");
    if (detail) inputs();
  }
  IERR = 0;
  StepTimer timer;
  timer.start();
  std::string heading;
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessage(" *** ERROR RETURN FROM EIGV92");
    writeMessage("     ERROR FLAG= " + intField(flag, 5));
    inputs();
  };
  auto finish = [&] {
    timer.stop();
    if (!heading.empty()) writeMessage(heading.substr(0, 120));
    writeMessage(" TIME CONSUMED IN EIGENVALUE SOLUTION" + timer.times());
    if (trace) {
      writeMessage(" LEAVING  EIGV92");
      if (detail) writeMessage(" IERR  =" + intField(IERR, 9));
    }
  };
  auto dhsFailed = [] { return safe.IERR() < 0; };

  // Steps 3 to 5: buckling, the structure's matrices, the modal record.
  const bool buckling = ICDR00(59, 39) > 0;
  SuperelementRecords r;
  if (!r.read(IELT) || dhsFailed()) return fail(-1);
  // In buckling the third matrix comes from slot 232 instead of 150. The three positions are
  // variables because GSEI80 sets to 0 those whose matrices it releases.
  Int IPK = r.slot(146), IPU = r.slot(147), IPM = buckling ? r.slot(232) : r.slot(150);
  const Int NGF = r.par(22), IPCA = r.slot(56);
  const Int M72 = ICDR00(72, 2);
  if (dhsFailed()) return fail(-1);

  // Step 6: the method.
  std::vector<Int> status(static_cast<std::size_t>(NWEIG > 0 ? NWEIG : 0));
  if (NWEIG > 0) {
    Int at = IPEIG;
    NCDR01(IAEIG, at, NWEIG, status.data());
    if (dhsFailed()) return fail(-1);
  }
  Int method = 0;
  // The scan keeps the last hit: words -1, 0, -1 give method 3, and word 1 keeps its -1. With
  // NWEIG zero or negative the method stays 0, and the step ends without a solution and with IERR
  // 0.
  for (Int i = 1; i <= NWEIG; ++i)
    if (status[static_cast<std::size_t>(i - 1)] == -1) method = i;
  if (method < 1 || method > 5) return finish();

  // The column counts from 1. The fixed text fills columns 31 to 59, so a name put at column 60
  // follows it directly, while the in-core text at column 57 overwrites the final " BY" and reads
  // "SOLVED IN CORE BY EISPACK ROUTINE".
  auto writeHeading = [&](const char* text, std::size_t column) {
    CHGLIN(18);
    std::string line(132, ' ');
    const std::string first = "- EIGENVALUEPROBLEM SOLVED BY";
    line.replace(30, first.size(), first);
    const std::string t = text;
    line.replace(column - 1, t.size(), t);
    WRLINE(std::string_view(line));
    heading = line;
  };
  // Takes a zeroed block of 7 words in array 41 and enters -1 and its position in the two words at
  // M72 of array 72. When M72 is below 1 there is nothing to prepare, which counts as success.
  auto modalRecord = [&] {
    if (M72 < 1) return true;
    const Int ip = IACD03(41, 7);
    Int at = ip;
    CDAC01(41, at, 7, 0);
    Int rec[2] = {0, 0};
    at = M72;
    NCDR01(72, at, 2, rec);
    rec[0] = -1;
    rec[1] = ip;
    at = M72;
    NCDW01(72, at, 2, rec);
    return !dhsFailed();
  };

  std::array<Int, 21> record{};
  // QFXE91 runs only after QFXS91 has succeeded. This branch returns before the status words and
  // the pointer table are written below, so those writes belong to methods 1 to 4.
  if (method == 5) {
    const Int triple[3] = {IAEIG, IPEIG, NWEIG};
    QFXS91(IELT, 1, 1, triple, KSCTR, record.data());
    if (dhsFailed()) return fail(-1);
    if (record[0] < 0) return fail(-2);
    QFXE91(IELT, 1, 1, triple, KSCTR, record.data());
    if (dhsFailed()) return fail(-1);
    if (record[0] < 0) return fail(-2);
    writeHeading(" Multifront Lanczos", 60);
    if (!modalRecord()) return fail(-1);
    return finish();
  }

  // Step 8: the supermatrix path.
  Int IPFI = 0, IPOM = 0, NOM = 0;
  // GSEI80 overwrites the three positions, so the values passed in are kept to tell a released
  // matrix (positive before, 0 after) from one that was never there.
  const Int givenK = IPK, givenU = IPU, givenM = IPM;
  GSEI80(IPK, IPU, IPM, method, 56, IPCA, NGF, IPFI, IPOM, NOM, record.data());
  // Only flags below -1000 get the diagnosis of RMSG60 and RMSG90 and the note on mass; flags from
  // -1000 to -1 return the same -2 without it.
  if (record[0] < -1000) {
    CHGLIN(1);
    RMSG60(IELT, 0, record.data());
    RMSG90(IELT, record.data());
    CHGLIN(1);
    const char* note = " *** Note that mass must be given in all degrees of freedom.";
    WRLINE(std::string_view(note));
    writeMessage(note);
    return fail(-2);
  }
  if (record[0] < 0) return fail(-2);
  static const char* const texts[4] = {" HOUSHOLDER METHOD", " VECTORITERATION  ",
                                       " LANCZOS METHOD", " IN CORE BY EISPACK ROUTINE"};
  writeHeading(texts[method - 1], method == 4 ? 57 : 60);
  if (!modalRecord()) return fail(-1);
  status[static_cast<std::size_t>(method - 1)] = 1;
  Int at = IPEIG;
  NCDW01(IAEIG, at, NWEIG, status.data());
  if (dhsFailed()) return fail(-1);

  // The matrices the solution released leave the pointer table.
  if (!r.rereadSlots()) return fail(-1);
  auto released = [&](std::initializer_list<Int> slots) {
    for (Int s : slots) {
      r.setSlot(s, 0);
      writeMessage("     MATRIX" + intField(s, 4) + " IN MPLCD HAS BEEN RELEASED BY GSEI80");
    }
  };
  // One matrix is cleared from several slots, so that none of them keeps the position of a matrix
  // that is gone.
  if (givenK > 0 && IPK == 0) released({146, 107});
  if (givenU > 0 && IPU == 0) released({147, 117});
  if (givenM > 0 && IPM == 0) {
    if (buckling) released({150, 122, 157, 232});
    else released({150, 122, 157});
  }
  r.setSlot(136, IPFI);
  r.setSlot(137, IPOM);
  if (!r.writeSlots()) return fail(-1);
  // Slot 13 holds the position of word 1, hence + 19 for word 20.
  at = r.slot(13) + 19;
  NCDW01(13, at, 1, &NOM);
  if (dhsFailed()) return fail(-1);
  finish();
}

}  // namespace pelmox
