// ALLM91, ALDI80 and RELL80.
#include "superelement/assembly_allocation.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "control/command_lookups.hpp"
#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "superelement/supermatrix_allocation.hpp"
#include "superelement/output_selection.hpp"
#include "superelement/reduction_lines.hpp"
#include "superelement/supermatrix_allocation.hpp"

namespace pelmox {

namespace {
// Creates a superelement's assembly matrices on request and drops them again after use. Requests
// are words of a status segment: ALLM91 acts on negative words, sets them to 1 and writes the
// segment back at its end. For loads it calls ALDI80 first, which may set up a temporary Q. RELL80
// works separately on the matrix slots: it collects slot numbers, releases their matrices and
// stores the cleared slots in one write.
constexpr Int kMdi = 41;
constexpr Int kMa = 42;
}  // namespace

void ALLM91(Int IELT, const Int* KCTRA, Int ITRANS, Int& IERR) {
  const bool trace = safe.IPSW08() > 2;
  if (trace) {
    writeMessageBlanks(3);
    writeMessage(" ENTERING ALLM91");
  }
  StepTimer timer;
  timer.start();
  IERR = 0;
  auto fail = [&] {
    IERR = -1;
    writeMessageBlanks(3);
    writeMessage(" *** ERROR RETURN FROM ALLM91 ***");
    writeMessage("     ERROR FLAG= " + intField(-1, 4));
  };
  // Words 7 to 10 of the file table: index 0 serves stiffness, 1 both mass and geometric
  // stiffness, 2 damping and 3 loads.
  std::array<Int, 4> file{};
  for (Int k = 0; k < 4; ++k) file[static_cast<std::size_t>(k)] = fileTableWord(7 + k);
  StatusSegment a;
  if (safe.IERR() < 0 || !a.read(KCTRA)) return fail();
  std::array<Real, 13> solm{};
  Int found = 0, e = 0;
  // Of this lookup just found is used further down: it suppresses the save-file line when nothing
  // was allocated.
  CARD80("SOLM", 0, 13, solm, found, e);
  if (e < 0) return fail();
  if (ITRANS > 0) return;
  bool work = false;
  if (a(1) < 0) {
    std::array<Int, 10> opt{};
    ODIR80(IELT, 10, opt.data(), e);
    if (e < 0) return fail();
    SuperelementRecords r;
    if (!r.read(IELT)) return fail();
    const Int kind = opt[0] == 2 && r.word(mpcdWord::NLEVEL) == 1 ? -1 : 1;
    KALL51(IELT, file[0], kind, e);
    if (e < 0) return fail();
    a(1) = 1;
    work = true;
    stepStatusLine("- STIFFNESS MATRICES ALLOCATED");
  }
  // One row per mass or damping request. If a(5) is -1, for example, the last row applies: DALL51
  // is called with file[2], which is file table word 9, and kind 3.
  const struct {
    Int word, fileIndex, kind;
    bool diagonal;
    const char* text;
  } kinds[4] = {{2, 1, 2, false, "- CONSISTENT MASS MATRICES ALLOCATED"},
                {3, 1, 2, true, "- DIAGONAL MASS MATRICES ALLOCATED"},
                {4, 2, 3, false, "- CONSISTENT DAMPING MATRICES ALLOCATED"},
                {5, 2, 3, true, "- DIAGONAL DAMPING MATRICES ALLOCATED"}};
  for (const auto& k : kinds) {
    if (a(k.word) >= 0) continue;
    const Int f = file[static_cast<std::size_t>(k.fileIndex)];
    if (k.diagonal)
      DALL51(IELT, f, k.kind, e);
    else
      KALL51(IELT, f, k.kind, e);
    if (e < 0) return fail();
    a(k.word) = 1;
    work = true;
    stepStatusLine(k.text);
  }
  if (a(6) == -1) {
    Int newq = 0;
    // This has to precede RALL51, because the load columns must be defined by then.
    ALDI80(IELT, newq, e);
    if (e < 0) return fail();
    RALL51(IELT, file[3], 0, e);
    if (e < 0) return fail();
    a(6) = 1;
    work = true;
    stepStatusLine("- LOAD MATRICES ALLOCATED");
    if (newq == 1) {
      // Q served only to define the load columns: its control data go with the slot.
      SuperelementRecords r;
      // The records are read after ALDI80 has stored its new slot 103; writing back a copy taken
      // earlier would undo that change.
      if (!r.read(IELT)) return fail();
      if (r.slot(103) > 0) RESM03(kMdi, r.slot(103));
      r.setSlot(103, 0);
      if (safe.IERR() < 0 || !r.writeSlots()) return fail();
    }
  } else if (a(6) < -1) {
    RZER53(IELT, file[3], 0, e);
    if (e < 0) return fail();
    a(6) = 1;
    work = true;
  }
  if (a(7) == -1) {
    KALL51(IELT, file[1], 4, e);
    if (e < 0) return fail();
    a(7) = 1;
    work = true;
    stepStatusLine("- GEOMETRIC STIFFNESS MATRICES ALLOCATED");
  }
  // Until here the changed words exist just in a, so a failure above leaves the stored requests as
  // they were.
  if (!a.write()) return fail();
  if (work) {
    timer.stop();
    timingLine(" ALLOCATION PERFORMED    FOR IELT =", IELT, timer);
  } else if (found <= 0) {
    saveFileLine("    ALL DATA TAKEN FROM SAVE-FILE, NO ALLOCATION PERFORMED");
  }
  if (trace) {
    writeMessageBlanks(1);
    writeMessage(" LEAVING ALLM91");
  }
}

// Leaves NEWQ 0 when slots 223 to 225 are all empty or when slot 102 or 103 already holds a
// matrix. Otherwise it creates control data for Q and tells the caller through NEWQ 1 that this Q
// is temporary.
void ALDI80(Int IELT, Int& NEWQ, Int& IERR) {
  const Int level = safe.IPSW08();
  if (level >= 3) {
    writeMessageBlanks(1);
    writeMessage(" ENTERING SUBROUTINE ALDI80 ");
    if (level >= 4) writeMessage("     IELT =" + intField(IELT, 8));
  }
  IERR = 0;
  NEWQ = 0;
  auto fail = [&] {
    IERR = -1;
    writeMessage(" *** ERROR RETURN FROM ALDI80");
    writeMessage("     ERROR FLAG= " + intField(IERR, 5));
  };
  SuperelementRecords r;
  if (!r.read(IELT)) return fail();
  if (r.slot(223) == 0 && r.slot(224) == 0 && r.slot(225) == 0) return;
  if (r.slot(102) > 0 || r.slot(103) > 0) return;
  NEWQ = 1;
  // The offset NIG reaches entry NIG + 1 of the list; an entry of 13 there gives 12 rows.
  const Int rows = ICDR00(15, r.slot(mplcdSlot::MSFIG) + r.par(mparWord::NIG)) - 1;
  const Int cols = r.word(mpcdWord::NLOAD);
  if (safe.IERR() < 0) return fail();
  const Int q = MCDE03(5, rows, cols, safe.MAXSUB(), safe.MAXSUB(), kMdi, kMa);
  if (q <= 0 || safe.IERR() < 0) return fail();
  r.setSlot(103, q);
  if (!r.writeSlots()) return fail();
  if (level >= 3) {
    writeMessage(" LEAVING SUBROUTINE ALDI80 ");
    if (level >= 5) writeMessage("     IERR =" + intField(IERR, 5));
  }
}

// Which slots go depends on ODIS options 1, 2 and 9; a negative ninth option, or a superelement
// without elements, ends the call with nothing released.
void RELL80(Int IELT, Int& IERR) {
  IERR = 0;
  auto fail = [&](Int f) {
    IERR = f;
    writeMessage(" *** ERROR RETURN FROM RELL80");
    writeMessage("     ERROR FLAG =" + intField(f, 5));
    writeMessage("     WITH INPUT PARAMETERS:");
    writeMessage("     IELT = " + intField(IELT, 8));
  };
  SuperelementRecords r;
  if (!r.read(IELT)) return fail(-1);
  if (r.word(mpcdWord::NSE) <= 0) return;
  std::array<Int, 10> opt{};
  Int e = 0;
  ODIR80(IELT, 10, opt.data(), e);
  if (e < 0) return fail(-2);
  if (opt[8] < 0) return;
  writeMessageBlanks(2);
  std::vector<Int> marked;
  if (opt[0] >= -1) marked.insert(marked.end(), {107, 109, 110});
  if (opt[1] >= -1) marked.insert(marked.end(), {111, 112, 113, 115, 116});
  // Slots 127 to 129 are left out; ACLO80 takes its point masses from 127.
  for (Int s = 120; s <= 137; ++s)
    if (s <= 126 || s >= 130) marked.push_back(s);
  for (Int s : {155, 156, 157, 158, 159, 165, 166, 167, 168}) marked.push_back(s);
  std::sort(marked.begin(), marked.end());
  // Slot 109 stays, matrix and pointer, as long as slot 118 is empty.
  const bool keepKir = r.slot(118) == 0;
  // The loop clears 112 and 113 before it reaches 115 and 116, so their pointers are saved first.
  // If 112 and 115 both hold 5400, the matrix is released at 112, and at 115 the slot is merely
  // cleared.
  const Int ri = r.slot(112), rr = r.slot(113);  // as read: 115 and 116 may share them
  for (Int s : marked) {
    const Int p = r.slot(s);
    if (p <= 0 || (s == 109 && keepKir)) continue;
    const bool shared = (s == 115 && p == ri) || (s == 116 && p == rr);
    if (!shared) {
      RESM03(kMdi, p);
      if (safe.IERR() < 0) return fail(-1);
    }
    writeMessage("     MATRIX" + intField(s, 4) + " IN MPLCD HAS BEEN RELEASED BY RELL80");
    r.setSlot(s, 0);
  }
  if (!r.writeSlots()) return fail(-1);
  writeMessageBlanks(2);
}

}  // namespace pelmox
