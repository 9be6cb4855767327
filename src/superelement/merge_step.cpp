// MERM91, ADDC55, DKM, DMM and DRM. MERM91 keeps both segments in memory and writes them back
// only when the whole merge succeeded.
#include "superelement/merge_step.hpp"

#include <array>
#include <string>
#include <vector>

#include "control/command_lookups.hpp"
#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "matrix/supermatrix_additions.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_prints.hpp"
#include "shell/print_module.hpp"
#include "superelement/subelement_merge.hpp"
#include "superelement/merge_release.hpp"
#include "superelement/reduction_lines.hpp"
#include "superelement/subelement_merge.hpp"
#include "superelement/supermatrix_allocation.hpp"

namespace pelmox {

namespace {

// Adds the subelements' contributions into the assembly matrices of a superelement, one kernel
// call per request. MERM91 reads the merge segment, in which a negative flag asks for a merge, and
// works through the requests in a fixed order; a completed merge sets its flag to 1 and can mark a
// word of the saving segment with -1. ADDC55 serves the branch with a consistent mass matrix. DKM,
// DMM and DRM find the matrices to print through ranges of slots in the record of the
// superelement.
constexpr Int kMdi = 41;

// Prints the positive slots FIRST..LAST of IELT when the print switch asks for GROUP.
void printGroup(Int IELT, Int first, Int last, std::initializer_list<Int> switches,
                const char* name, Int& IERR) {
  // The slots are read only when a switch matches, but safe.IERR() is tested in either case, so a
  // data handling error that was already pending also gives IERR -1.
  IERR = 0;
  const Int sw = safe.IPSW05();
  bool wanted = false;
  for (Int s : switches) wanted = wanted || sw == s;
  if (wanted) {
    SuperelementRecords r;
    if (r.read(IELT))
      for (Int s = first; s <= last; ++s)
        if (r.slot(s) > 0) PRSM05(kMdi, r.slot(s), 3);
  }
  if (safe.IERR() < 0) {
    IERR = -1;
    writeMessage(std::string(" *** ERROR RETURN FROM ") + name);
    writeMessage("     ERROR FLAG =" + intField(-1, 5));
  }
  if (sw >= 10) writeMessage(std::string(" LEAVING ") + name);
}

// Print-file lines of a failed merge step.
void printFileLines(std::initializer_list<const char*> lines) {
  for (const char* l : lines) {
    CHGLIN(1);
    WRLINE(std::string_view(l));
  }
}

}  // namespace

void DKM(Int IELT, Int IOPT, Int& IERR) {
  // Any IOPT other than 2 selects slots 105 to 110.
  if (IOPT == 2)
    printGroup(IELT, 230, 235, {12, 13}, "DKM", IERR);
  else
    printGroup(IELT, 105, 110, {12, 13}, "DKM", IERR);
}
void DMM(Int IELT, Int& IERR) { printGroup(IELT, 120, 125, {13, 14}, "DMM", IERR); }
void DRM(Int IELT, Int& IERR) { printGroup(IELT, 111, 113, {11, 13}, "DRM", IERR); }

void ADDC55(Int IELT, Int IM, Int IPPM, Int& IERR) {
  // DALL51 and ADDD54 work through the same slots that hold the consistent matrices. The old
  // matrix numbers are therefore noted first, the slots are read again afterwards to find the
  // matrices with the point masses, these are added to the old ones, and the old numbers are put
  // back at the end.
  IERR = 0;
  const Int sw = safe.IPSW05();
  if (sw > 1) {
    writeMessage(" ENTERING SUBROUTINE ADDC55");
    if (sw > 2)
      writeMessage(" WITH INPUT PARAMETERS" + intField(IELT, 8) + intField(IM, 8) + intField(IPPM, 8));
  }
  auto fail = [&](Int f) {
    IERR = f;
    writeMessage(" *** ERROR RETURN FROM ADDC55");
    writeMessage("     ERROR FLAG = " + intField(f, 5));
    writeMessage(" ENTERING SUBROUTINE ADDC55" + intField(IELT, 8));
  };
  const Int file = fileTableWord(6 + IM);
  // IM 2 gives base 120, so the six slots are 120 to 125, the range DMM prints.
  const Int base = 100 + 10 * IM;
  SuperelementRecords r;
  if (!r.read(IELT)) return fail(-1);
  std::array<Int, 6> consistent{};
  for (Int k = 0; k < 6; ++k) consistent[static_cast<std::size_t>(k)] = r.slot(base + k);
  Int e = 0;
  DALL51(IELT, file, IM, e);
  if (e < 0) return fail(-2);
  ADDD54(IELT, IM, IPPM, e);
  if (e < 0) return fail(-2);
  if (!r.rereadSlots()) return fail(-1);
  // Only positions 0, 2 and 5 are added, for IM 2 the slots 120, 122 and 125. A pair in which
  // either number is not positive is passed over.
  const Int which[3] = {0, 2, 5};
  for (int i = 0; i < 3; ++i) {
    const Int k = which[i];
    const Int c = consistent[static_cast<std::size_t>(k)], d = r.slot(base + k);
    if (c <= 0 || d <= 0) continue;
    ADDM21(kMdi, c, kMdi, d, kMdi, c, 1, e);
    if (e < 0) return fail(-2 - i);
    RESM03(kMdi, d);
    if (safe.IERR() < 0) return fail(-1);
  }
  // The six noted numbers go back together, including those of positions 1, 3 and 4, which took no
  // part in the addition.
  for (Int k = 0; k < 6; ++k) r.setSlot(base + k, consistent[static_cast<std::size_t>(k)]);
  if (!r.writeSlots()) return fail(-1);
  if (sw > 1) {
    writeMessage(" LEAVING  SUBROUTINE ADDC55");
    if (sw > 2) writeMessage(" WITH OUTPUT PARAMETERS" + intField(IERR, 5));
  }
}

void MERM91(Int IELT, const Int* KCTRM, const Int* KCTRS, Int& IERR) {
  const bool trace = safe.IPSW09() > 2;
  if (trace) writeMessage(" ENTERING MERM91");
  StepTimer merge;
  merge.start();
  IERR = 0;
  auto fail = [&] {
    IERR = -1;
    writeMessageBlanks(3);
    writeMessage(" *** ERROR RETURN FROM MERM91 ***");
    writeMessage("     ERROR FLAG= " + intField(-1, 4));
  };
  SuperelementRecords r;
  if (!r.read(IELT)) return fail();
  // Without a matrix in slot 102 loadType stays 0, and the load merge further down is then passed
  // over.
  const Int loadType = r.slot(102) > 0 ? ICDR00(kMdi, r.slot(102) + 2) : 0;
  if (safe.IERR() < 0) return fail();
  StatusSegment m, sav;
  if (!m.read(KCTRM)) return fail();
  // Tells at the end what happened: 0 no saving segment and nothing merged, 1 saving segment read
  // and nothing merged yet, -1 at least one request completed.
  Int state = 0;
  if (KCTRS[2] > 0) {
    if (!sav.read(KCTRS)) return fail();
    state = 1;
  }
  std::array<Real, 13> solm{};
  Int found = 0, f = 0;
  CARD80("SOLM", 0, 13, solm, found, f);
  if (f < 0) return fail();
  // One kernel call, timed, with its timing line.
  auto call = [&](const char* name, Int number, bool withIM, auto&& kernel) {
    // The kernel leaves its flag in f through the capture, and the caller must test it after the
    // call returns. The names must have six characters: they overwrite positions 18 to 23 of the
    // text, and a name of another length would shift the IELT that is replaced at position 29.
    StepTimer t;
    t.start();
    kernel();
    t.stop();
    std::string text = " TIME CONSUMED IN MERK52 FOR IELT =";
    text.replace(18, 6, name);
    if (withIM) text.replace(29, 4, "IM  ");
    timingLine(text, number, t);
  };
  // A savingWord of 0 completes a request without asking for a save, as the geometric stiffness
  // does.
  auto done = [&](Int flag, Int savingWord, const char* status) {
    m(flag) = 1;
    if (savingWord > 0) sav(savingWord) = -1;
    state = -1;
    if (status != nullptr) stepStatusLine(status);
  };
  if (m(1) < 0) {
    call("MERK52", 1, true, [&] { MERK52(IELT, 1, f); });
    if (f < 0) {
      printFileLines({" *** Error occurred during merge of stiffness matrix."});
      return fail();
    }
    done(1, 3, "- STIFFNESS MERGE PERFORMED");
    DKM(IELT, 1, f);
  }
  // A consistent mass request takes precedence: flag 3 is not looked at when flag 2 is negative,
  // and point masses then go through ADDC55 instead of directly through ADDD54.
  if (m(2) < 0) {
    call("MERK52", 2, true, [&] { MERK52(IELT, 2, f); });
    if (f < 0) {
      printFileLines({" *** Error occurred during merge of mass matrix. "});
      if (f == -602) printFileLines({"     None of the subelements contributes with mass."});
      return fail();
    }
    done(2, 5, "- MASS MERGE PERFORMED");
    if (m(4) < 0) {
      call("ADDC55", 2, true, [&] { ADDC55(IELT, 2, r.slot(127), f); });
      if (f < 0) {
        printFileLines({" *** Error occurred during merge of point masses ",
                        "     into consistent mass matrix."});
        return fail();
      }
      done(4, 5, nullptr);
    }
  } else {
    if (m(3) < 0) {
      call("MLUM52", IELT, false, [&] { MLUM52(IELT, f); });
      if (f < 0) return fail();
      call("MERD52", 2, true, [&] { MERD52(IELT, 2, f); });
      // Flag -602 does not end the step here, unlike in the consistent branch. Flag 3 stays
      // negative, no save is requested, and point masses can still be added below.
      if (f == -602) {
        printFileLines({" *** Error occurred during merge of diagonal mass matrix.",
                        "     None of the subelements contributes with mass."});
      } else if (f < 0) {
        printFileLines({" *** Error occurred during merge of diagonal mass matrix."});
        return fail();
      } else {
        done(3, 5, "- MASS MERGE PERFORMED");
      }
    }
    if (m(4) < 0) {
      call("ADDD54", 2, true, [&] { ADDD54(IELT, 2, r.slot(127), f); });
      if (f < 0) {
        printFileLines({" *** Error occurred during merge of point masses ",
                        "     into diagonal mass matrix."});
        return fail();
      }
      done(4, 5, nullptr);
    }
  }
  DMM(IELT, f);
  if (m(5) < 0) {
    call("MERK52", 3, true, [&] { MERK52(IELT, 3, f); });
    if (f < 0) {
      printFileLines({" *** Error occurred during merge of damping matrix."});
      if (f == -603) printFileLines({"     None of the subelements contributes with damping."});
      return fail();
    }
    done(5, 6, "- DAMPING MERGE PERFORMED");
  }
  if (m(6) < 0) {
    call("MERD52", 3, true, [&] { MERD52(IELT, 3, f); });
    if (f < 0) {
      printFileLines({" *** Error occurred during merge of diagonal", "     damping matrix."});
      return fail();
    }
    done(6, 6, "- DAMPING MERGE PERFORMED");
  }
  // Flag 7 has no kernel of its own in this step; it is marked as completed and requests the same
  // saving word as the damping merges.
  if (m(7) < 0) done(7, 6, nullptr);
  if (m(8) < 0) {
    // With loadType 0 the request is left negative and state is unchanged.
    if (loadType == 0) {
      writeMessage(" MERR53 NOT CALLED. L IS ZERO.");
    } else {
      call("MERR53", IELT, false, [&] { MERR53(IELT, f); });
      if (f < 0) {
        printFileLines({" *** Error occurred during merge of load vector."});
        return fail();
      }
      done(8, 4, "- LOAD MERGE PERFORMED");
    }
  }
  if (m(9) < 0) {
    if (r.slot(103) == 0) {
      writeMessage(" ADDQ54 NOT CALLED. Q IS ZERO.");
    } else {
      call("ADDQ54", IELT, false, [&] {
        Int mode = 0;
        ADDQ54(IELT, mode, f);
      });
      if (f < 0) {
        printFileLines({" *** Error occurred during merge of nodal loads."});
        return fail();
      }
      // Flag 8 is set too, so a load request that was passed over because loadType was 0 counts as
      // completed once ADDQ54 has succeeded.
      m(8) = 1;
      done(9, 4, nullptr);
    }
  }
  // RMER80 is passed over only when a saving segment was read and nothing has been merged up to
  // this point; without a saving segment it runs even if no flag was negative.
  if (state != 1) {
    call("RMER80", IELT, false, [&] { RMER80(IELT, f); });
    if (f < 0) return fail();
  }
  DRM(IELT, f);
  // The segment may be too short to have word 10, so has(10) must come first. Only the exact value
  // -1 is a request here, not any negative value.
  if (m.has(10) && m(10) == -1) {
    call("MERK52", 4, true, [&] { MERK52(IELT, 4, f); });
    if (f < 0) {
      printFileLines({" *** Error occurred during merge of geometric ", "     stiffness matrix."});
      return fail();
    }
    done(10, 0, "- GEOMETRIC STIFFNESS MERGE PERFORMED");
  }
  DKM(IELT, 2, f);
  // The merge segment is written even when nothing was merged. The saving segment is written only
  // when state shows a completed request, since otherwise its words have not changed.
  if (!m.write()) return fail();
  if (state == 1) {
    // A SOLM command suppresses the save-file message and the timing line.
    if (found > 0) {
      if (trace) writeMessage(" LEAVING MERM91");
      return;
    }
    saveFileLine(" ALL DATA TAKEN FROM SAVE-FILE, NO MERGING PERFORMED");
  } else if (KCTRS[2] > 0 && !sav.write()) {
    return fail();
  }
  merge.stop();
  timingLine(" MERGE PERFORMED         FOR IELT =", IELT, merge);
  if (safe.IERR() < 0) return fail();
  if (trace) writeMessage(" LEAVING MERM91");
}

}  // namespace pelmox
