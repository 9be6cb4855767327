// TRAN91, TRAG91 and TRAG43.
#include "superelement/transformed_superelements.hpp"

#include <array>
#include <string>

#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/flush_and_close.hpp"
#include "datahandling/safe_parameters.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_products.hpp"
#include "superelement/saved_working_files.hpp"
#include "superelement/reduction_lines.hpp"
#include "superelement/retrack_matrices.hpp"
#include "superelement/trans_elements.hpp"

namespace pelmox {

namespace {

// Carries a parent's reduced matrices and loads over to an element derived from it, leaving out
// what earlier calls have already done. TRAN91 hands each quantity to ALLT42 and then TRAN43,
// while TRAG91 calls TRAG43 twice, once per generalised matrix. Finished work is recorded in mark
// slots of the element's records, and a nonzero update flag overrides those marks; the geometric
// stiffness alone has no mark. Once a driver has attached through LRMD09, each of its exits passes
// through its close step.
constexpr Int kMdi = 41;
constexpr Int kMa = 42;

// The update flag: word 2 of the stress-stiffening segment when it has words.
bool updateFlag(const Int* KCTRSS, Int& flag) {
  flag = 0;
  // A segment without words is no error: the flag stays 0 and the mark slots alone decide. False
  // comes back only when the read fails.
  if (KCTRSS[2] <= 0) return true;
  StatusSegment s;
  if (!s.read(KCTRSS)) return false;
  flag = s(2);
  return true;
}

// The error lines of TRAN91 and TRAG91 (NAME) with flag F.
void stepErrorBox(const char* name, Int f, Int IELT) {
  writeMessageBlanks(2);
  writeMessage(std::string(" *** ERROR RETURN FROM ") + name);
  writeMessage("     ERROR FLAG =" + intField(f, 4));
  writeMessage("     WITH INPUT PARAMETERS:");
  writeMessage("     IELT =" + intField(IELT, 8));
}

// The times of a transformation step in F9.3.
std::string times93(const StepTimer& t) {
  return "   CPU TIME:" + realField("(F9.3)", t.cpu) + "   CLOCK TIME:" +
         realField("(F9.3)", t.clock) + "   CHANNEL TIME:" + realField("(F9.3)", t.channel);
}

}  // namespace

void TRAN91(Int IELT, const Int* KCTRR, const Int* /*KCTRS*/, const Int* KCTRSS, Int& IERR) {
  const Int level = safe.IPSW08();
  if (level > 2) {
    writeMessageBlanks(2);
    writeMessage(" ENTERING SUBROUTINE TRAN91");
    if (level > 3) writeMessage("     IELT =" + intField(IELT, 8));
  }
  StepTimer timer;
  timer.start();
  IERR = 0;
  Int handle = 0, attached = 0;
  auto close = [&] {
    // The guard matters because handle starts at 0, and MACL02(0) closes the whole system instead
    // of one attachment.
    if (attached > 0) MACL02(handle);
    attached = 0;
  };
  auto fail = [&](Int f) {
    IERR = f;
    close();
    stepErrorBox("TRAN91", f, IELT);
  };
  std::array<Int, 4> file{};
  for (Int k = 0; k < 4; ++k) file[static_cast<std::size_t>(k)] = fileTableWord(7 + k);
  SuperelementRecords r;
  if (!r.read(IELT)) return fail(-1);
  if (r.word(mpcdWord::NSE) >= 0) {
    writeMessage("     KELDAT ELEMENT TYPE " + intField(IELT, 5) + " IS NOT A TRANS-ELEMENT");
    return fail(-6);
  }
  // The entry holds the parent's number negated, so -12 means parent 12; zero or a positive value
  // was rejected above.
  const Int parent = -r.word(mpcdWord::NSE);
  StatusSegment red;
  Int update = 0;
  if (!red.read(KCTRR) || !updateFlag(KCTRSS, update)) return fail(-1);
  bool opened = false;
  // Attaches on first need and at most once, so a call that finds everything marked never touches
  // the parent. After a failure attached goes back to 0, which keeps close from releasing a handle
  // that was not obtained.
  auto attach = [&] {
    if (opened) return true;
    Int e = 0;
    attached = 1;
    LRMD09(parent, attached, handle, e);
    if (e < 0) {
      attached = 0;
      return false;
    }
    opened = true;
    return true;
  };
  // Reports its own failure through fail, with the flag of the quantity concerned, so callers just
  // return. TRAN43 runs only when ALLT42 succeeded.
  auto transform = [&](Int fileNo, Int code, Int flag) {
    const Int list[2] = {2, code};
    Int e = 0;
    ALLT42(IELT, fileNo, list, e);
    if (e >= 0) TRAN43(IELT, fileNo, list, e);
    if (e < 0) {
      fail(flag);
      return false;
    }
    return true;
  };
  const struct {
    Int mark, fileIndex, code, flag;
    bool qualifies;
    const char* text;
  } kinds[4] = {
      {7, 0, 6, -2, red(1) != 0 && red(5) >= 0, "- STIFFNESS TRANSFORMATION PERFORMED"},
      {9, 1, 8, -3, red(2) != 0, "- MASS TRANSFORMATION PERFORMED"},
      {10, 2, 9, -4, red(3) != 0, "- DAMPING TRANSFORMATION PERFORMED"},
      {8, 3, -7, -5, red(4) > 0, "- LOAD TRANSFORMATION PERFORMED"},
  };
  bool any = false;
  for (const auto& k : kinds) {
    // With update 0 and slot 9 at -1 the mass is skipped; with update 1 it is transformed again
    // despite the mark.
    if (!k.qualifies || (update == 0 && r.slot(k.mark) != 0)) continue;
    if (!attach()) return fail(-7);
    if (!transform(file[static_cast<std::size_t>(k.fileIndex)], k.code, k.flag)) return;
    // The slots are read again after the transformation, so the write-back starts from what is
    // stored now and not from the copy taken at entry.
    if (!r.rereadSlots()) return fail(-1);
    r.setSlot(k.mark, -1);
    if (!r.writeSlots()) return fail(-1);
    any = true;
    stepStatusLine(k.text);
  }
  // No mark is kept here, so this step repeats on each call where word 7 is set, and such a call
  // returns 0, not 1.
  if (red.has(7) && red(7) != 0) {
    if (!attach()) return fail(-7);
    if (!transform(file[0], 12, -2)) return;
    stepStatusLine("- GEOMETRIC STIFFNESS MATRIX TRANSFORMED");
    any = true;
  }
  if (!any) {
    IERR = 1;
    saveFileLine("    ALL DATA TAKEN FROM SAVE-FILE, NO TRANSFORMATION PERFORMED");
  } else {
    IERR = 0;
    timer.stop();
    writeMessage(" TRANSFORMATION PERFORMED                    " + times93(timer));
  }
  close();
  if (level >= 2) {
    writeMessage(" LEAVING  SUBROUTINE TRAN91");
    if (level >= 3) writeMessage("     IERR =" + intField(IERR, 4));
  }
}

void TRAG91(Int IELT, const Int* /*KCTRS*/, const Int* KCTRSS, Int& IERR) {
  const bool trace = safe.IPSW09() > 1;
  if (trace) {
    writeMessage(" ENTERING SUBROUTINE TRAG91");
    if (safe.IPSW09() > 2) writeMessage("     IELT =" + intField(IELT, 8));
  }
  StepTimer timer;
  timer.start();
  IERR = 0;
  Int handle = 0, attached = 1, e = 0;
  auto close = [&] {
    if (attached > 0) MACL02(handle);
    attached = 0;
  };
  auto fail = [&](Int f) {
    IERR = f;
    close();
    stepErrorBox("TRAG91", f, IELT);
  };
  LRMD09(IELT, attached, handle, e);
  if (e < 0) {
    attached = 0;
    return fail(-2);
  }
  Int update = 0;
  SuperelementRecords r;
  if (!updateFlag(KCTRSS, update) || !r.read(IELT)) return fail(-1);
  // Slot 11 covers both generalised matrices together.
  if (update != 0 || r.slot(11) == 0) {
    Int im = 1;
    TRAG43(IELT, fileTableWord(8), im, e);
    if (e < 0) return fail(-2);
    // TRAG43 clears im when the parent lacks the first matrix; that ends the call with IERR 0,
    // slot 11 unchanged and no status line.
    if (im == 0) {
      close();
      return;
    }
    // im must be set again because it is passed by reference. The mark is written only after this
    // second call succeeds, so a failure here leaves slot 11 as it was.
    im = 2;
    TRAG43(IELT, fileTableWord(9), im, e);
    if (e < 0) return fail(-2);
    if (!r.rereadSlots()) return fail(-1);
    r.setSlot(11, -1);
    if (!r.writeSlots()) return fail(-1);
  }
  timer.stop();
  writeMessage(" TRANSFORMATION FOR GENERALIZED DOFS PERFORMED  CPU TIME:" +
               realField("(F9.3)", timer.cpu) + "   CLOCK TIME:" + realField("(F9.3)", timer.clock) +
               "   CHANNEL TIME:" + realField("(F9.3)", timer.channel));
  stepStatusLine("- TRANSFORMATION FOR GEN. DOFS PERFORMED");
  if (trace) writeMessage(" LEAVING  SUBROUTINE TRAG91");
  close();
}

void TRAG43(Int IELT, Int IFILE, Int& IM, Int& IERR) {
  const Int sw = safe.IPSW04();
  if (sw > 1) {
    writeMessage(" ENTERING SUBROUTINE TRAG43");
    if (sw > 2) writeMessage(intField(IELT, 8) + intField(IFILE, 8) + intField(IM, 8));
  }
  IERR = 0;
  auto fail = [&] {
    IERR = -1;
    writeMessage(" *** ERROR RETURN FROM TRAG43");
    writeMessage("     ERROR FLAG= " + intField(IERR, 5));
    writeMessage(intField(IELT, 8) + intField(IFILE, 8) + intField(IM, 8));
  };
  SuperelementRecords r, p;
  if (!r.read(IELT)) return fail();
  const Int t = transformationMatrix(IELT);
  if (!p.read(-r.word(mpcdWord::NSE))) return fail();
  // IM 1 selects word 10 of the parent's entry and IM 2 word 11; the product goes into the same
  // word of IELT's entry.
  const Int g = p.word(9 + IM);
  if (g <= 0) {
    IM = 0;
    return;
  }
  const Int c = MPAR03(kMdi, g, kMdi, t, kMdi, kMa, 5, 1);
  Int f = IFILE;
  if (c > 0) ALSM03(kMdi, c, f);
  // A c that is not positive has skipped ALSM03, and the short circuit keeps it out of the entry
  // too. The pointer is stored before MULT21 forms the product, so a filled word 9+IM alone does
  // not show that the product was completed.
  if (c <= 0 || safe.IERR() < 0 || !r.writeWord(9 + IM, c)) return fail();
  Int e = 0;
  MULT21(kMdi, g, kMdi, t, kMdi, c, 1, e);
  if (e < 0) return fail();
  if (sw > 1) writeMessage(" LEAVING  SUBROUTINE TRAG43");
}

}  // namespace pelmox
