// Structure computation control MCTR (see the header).
#include "driver/structure_control.hpp"

#include <array>
#include <string>
#include <vector>

#include "elements/matrix_trace_prints.hpp"
#include "control/command_lookups.hpp"
#include "control/command_tables.hpp"
#include "control/control_matrix_print.hpp"
#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"

namespace pelmox {

namespace {

// Turns the stored commands into blocks of flag vectors that say which computations the run wants.
// CTRM80 reads the commands first and then loops once per block: openBlock clears the block's
// words in array 59, and writeEntry stores a flag vector in array 62 and its address triple in the
// block. A second pass follows when stress stiffening or linear buckling asks for one. Failures
// that the data calls leave in safe.IERR() are tested after the reads and again after the writes.
constexpr Int kMctrArray = 59;
constexpr Int kFlagArray = 62;

// Clears and allocates the 39 words of the block that starts at word START of array 59.
void openBlock(Int start) {
  Int ip = start;
  CDAC01(kMctrArray, ip, kMctrBlockWords, 0);
  const Int next = IACD03(kMctrArray, 0);
  const Int end = start + kMctrBlockWords;
  // Asked for 0 words, IACD03 gives the next free word, so the array is extended just by what the
  // block still lacks. The second block starts at 40 and needs the array to reach word 78, so end
  // is 79.
  if (safe.IERR() >= 0 && next < end) IACD03(kMctrArray, end - next);
}

// Allocates the flag vector FLAGS in array 62 and writes its entry at word WORD of the block
// that starts at START; TITLE names it in the trace print.
void writeEntry(Int start, Int word, const std::vector<Int>& flags, const char* title) {
  const Int n = static_cast<Int>(flags.size());
  Int ip = IACD03(kFlagArray, n);
  // The start is kept apart because ip is handed to NCDW01 as a variable, while the triple and the
  // trace need the first word.
  const Int first = ip;
  NCDW01(kFlagArray, ip, n, flags.data());
  const Int triple[3] = {kFlagArray, first, n};
  // WORD counts from 1 within the block: the STAT entry, word 4, of the block at 40 goes to word
  // 43.
  Int at = start + word - 1;
  NCDW01(kMctrArray, at, 3, triple);
  if (safe.IPSW08() > 2) PRIM80(flags.data(), n, 1, title, first);
}

void errorReturn() {
  writeMessageBlanks(3);
  writeMessage(" *** ERROR RETURN FROM CTRM80 ***");
  writeMessage("     ERROR FLAG =" + intField(-1, 3));
}

}  // namespace

// Runs through at most two blocks, since FIRST is false and LBUCK is no longer 1 in the second.
// The outputs are zeroed first, so an early error return leaves defined values.
void CTRM80(Int IPMADI, Int& ICHECK, Int& IMSTAT, Int& ISTATC, Int& IPILE, Int& IERR) {
  ICHECK = IMSTAT = ISTATC = IPILE = 0;
  IERR = 0;
  if (safe.IPSW08() > 2) writeMessage("ENTERING CTRM80, IPMADI =" + intField(IPMADI, 8));
  auto command = [&](std::string_view name, std::vector<Real>& area) {
    const CommandTriple t = globalCommand(IPMADI, globalCommandSlot(name));
    readCommandArea(t, area);
    // Trace: the command's stored values as read.
    if (safe.IPSW08() > 3 && t.given() && !area.empty())
      PRRM30(area.data(), 1, Int(area.size()), name, t.length);
    return t;
  };
  std::vector<Real> cmas, save, rest, frsp, nonl, scratch;
  const CommandTriple tCmas = command("CMAS", cmas);
  const CommandTriple tSave = command("SAVE", save);
  const CommandTriple tRest = command("REST", rest);
  const CommandTriple tFrsp = command("FRSP", frsp);
  const CommandTriple tNonl = command("NONL", nonl);
  const bool eigh = command("EIGH", scratch).given(), eigs = command("EIGS", scratch).given(),
             eigl = command("EIGL", scratch).given(), eigc = command("EIGC", scratch).given(),
             eiga = command("EIGA", scratch).given(), retr = command("RETR", scratch).given(),
             lohi = command("LOHI", scratch).given();
  // Sum of the lengths of the dynamic commands; below 1 means that neither forced response nor an
  // eigenvalue solution was asked for.
  Int NDYN = tFrsp.length;
  for (std::string_view name : {"EIGL", "EIGH", "EIGS", "EIGC", "EIGA"})
    NDYN += globalCommand(IPMADI, globalCommandSlot(name)).length;
  if (safe.IERR() < 0) {
    IERR = -1;
    errorReturn();
    return;
  }
  Int STIF = 0, RTOP = 0, LBUCK = 0;
  if (tCmas.given()) {
    ICHECK = firstInstanceValue(cmas, 1);
    STIF = firstInstanceValue(cmas, 5);
    RTOP = firstInstanceValue(cmas, 6);
    LBUCK = firstInstanceValue(cmas, 7);
    IPILE = firstInstanceValue(cmas, 9);
  }
  Int DISPVC = 0, flag = 0;
  CARP80("MATR", 0, 1, DISPVC, flag);
  if (flag < 0) {
    IERR = -1;
    errorReturn();
    return;
  }
  const bool anyEig = eigh || eigs || eigl || eigc || eiga;
  bool FIRST = STIF > 0;
  Int start = 1;
  openBlock(start);
  for (;;) {
    bool EIGREQ = false;
    // SAVE entry.
    std::vector<Int> saveFlags = {0, 0};
    if (tRest.given() && firstInstanceValue(rest, 2) > 0) saveFlags[1] = -1;
    if (tSave.given()) {
      if (firstInstanceValue(save, 1) >= 1) saveFlags[0] = -1;
      if (firstInstanceValue(save, 2) > 0) saveFlags[1] = -1;
    }
    if (saveFlags[0] != 0 || saveFlags[1] != 0) writeEntry(start, 1, saveFlags, "SAVE");
    if (NDYN < 1 || LBUCK > 0) ISTATC = 1;
    // With ICHECK above 0 the block holds at most the SAVE entry, and IMSTAT stays 0.
    if (ICHECK > 0) break;
    // STAT entry, then the EIG entry.
    bool goEig = anyEig;
    if ((NDYN < 1 && STIF > 0) || FIRST || LBUCK == 1) {
      IMSTAT = 1;
      writeEntry(start, 4, {-1, RTOP == 1 ? -1 : 0, 0, -1, 0}, "STAT");
      // The eigenvalue solution is put off to the second pass while a first static pass is due.
      // With STIF = 1 and EIGL, block 1 gets STAT and block 2 gets EIG at word 46.
      goEig = anyEig && !FIRST && LBUCK != 1;
    }
    if (goEig && DISPVC != 2) {
      EIGREQ = true;
      std::vector<Int> eig(5, 0);
      Int word = 0;
      // One flag is set even if several commands are given: the last match in this order wins.
      // goEig implies at least one of them, so word is 1 or more and the index below is valid.
      if (eigh) word = 1;
      if (eigs) word = 2;
      if (eigl) word = 3;
      if (eigc) word = 4;
      if (eiga) word = 5;
      eig[static_cast<std::size_t>(word - 1)] = -1;
      writeEntry(start, 7, eig, "EIG");
    }
    // FORC entry.
    if (tFrsp.given() && !FIRST && DISPVC != 2) {
      const Int CALTYP = firstInstanceValue(frsp, 1);
      if (CALTYP < 0 || CALTYP > 4) {
        writeMessageBlanks(3);
        writeMessage(" *** WARNING FROM CTRM80 ***  CALTYP=" + intField(CALTYP, 3) +
                     " SPECIFIED ON FRSP-CARD IS NOT ALLOWED");
        IERR = 1;
      } else if ((CALTYP == 2 && EIGREQ) || CALTYP == 0 || (CALTYP >= 3 && !lohi)) {
        writeMessageBlanks(1);
        writeMessage(
            " BOTH EIGENVALUE CALCULATION AND DIRECT SOLUTION OF FORCED RESPONSE IS "
            "NOT ALLOWED IN THE SAME RUN");
        IERR = -1;
        errorReturn();
        return;
      } else {
        std::vector<Int> forc(4, 0);
        forc[static_cast<std::size_t>(CALTYP - 1)] = -1;
        writeEntry(start, 10, forc, "FORC");
      }
    }
    if (retr) writeEntry(start, 22, {-1, 0, 0, 0}, "RETR");
    // An IPILE above 2 still writes the entry, with both flags 0.
    if (IPILE > 0) writeEntry(start, 25, {IPILE == 1 ? -1 : 0, IPILE == 2 ? -1 : 0}, "PILE");
    // Replaces the ISTATC set above by the number of values on the NONL command.
    if (tNonl.given()) ISTATC = firstInstanceCount(nonl);
    // Iterations: stress stiffening and linear buckling.
    bool nextBlock = false;
    auto buck = [&]() {
      writeEntry(start, 37, {LBUCK == 1 ? -1 : 1, -1}, "BUCK");
      if (LBUCK == 1) {
        // Changing 1 to 2 makes the second pass write flag 1 instead of -1 and ends the loop
        // there.
        LBUCK = 2;
        return true;
      }
      return STIF > 0 && FIRST;
    };
    if (STIF > 0) {
      writeEntry(start, 34, {FIRST ? -1 : 1, -1}, "STIF");
      nextBlock = LBUCK > 0 ? buck() : FIRST;
    } else if (LBUCK >= 1) {
      nextBlock = buck();
    }
    if (!nextBlock || safe.IERR() < 0) break;
    FIRST = false;
    start += kMctrBlockWords;
    openBlock(start);
  }
  if (safe.IERR() < 0) {
    IERR = -1;
    errorReturn();
    return;
  }
  if (safe.IPSW08() > 2)
    writeMessage("LEAVING CTRM80, ICHECK =" + intField(ICHECK, 5) +
                 " ISTATC =" + intField(ISTATC, 5));
}

}  // namespace pelmox
