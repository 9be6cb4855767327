// REDM91 and its kernels KRED62, RRED62, RRED80, DKR and DPR. REDM91 keeps the status segments
// in memory and writes them back only at the end of a successful call, so that a failing
// reduction is requested again by the next run.
#include "superelement/static_reduction.hpp"

#include <array>
#include <string>
#include <vector>

#include "control/command_lookups.hpp"
#include "control/condition_limit.hpp"
#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "shell/print_module.hpp"
#include "matrix/block_cholesky.hpp"
#include "matrix/block_substitution.hpp"
#include "matrix/supermatrix_copy.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_prints.hpp"
#include "matrix/supermatrix_products.hpp"
#include "superelement/factorisation_diagnosis.hpp"
#include "superelement/mass_reduction.hpp"
#include "superelement/output_selection.hpp"
#include "superelement/column_block_condensation.hpp"
#include "superelement/prescribed_motion.hpp"
#include "superelement/reduction_lines.hpp"
#include "superelement/static_condensation.hpp"

namespace pelmox {

namespace {

// Runs the static reduction of one superelement step by step and releases the intermediates
// afterwards. REDM91 reads the status segments, where a negative word requests a step and 1 marks
// it done, and takes the steps in the order stiffness, prescribed motion, mass, damping, loads,
// geometric stiffness. The load step solves with the factor that the stiffness step leaves in
// MPLCD slot 117, so it cannot come first. The stiffness and load kernels share their argument
// checks and trace and store the changed MPLCD slots themselves. RRED80 follows the last step,
// before the segments are stored.
constexpr Int kMdi = 41;
constexpr Int kMa = 42;

// Whether the global command NAME is given (count of its first instance above 0); false with
// OK false after a failing lookup. VALUES receives up to 13 values.
bool commandGiven(std::string_view name, std::array<Real, 13>& values, bool& ok) {
  Int found = 0, e = 0;
  values.fill(0.0);
  CARD80(name, 0, 13, values, found, e);
  ok = e >= 0;
  return found > 0;
}

// The kernels' trace: with IPSW06 > 0 the entry line and a mode-2 timer, at exit mode 3.
struct KernelTrace {
  Real clock = 0, cpu = 0, channel = 0;
  std::string name;
  Int IELT = 0;
  bool on = false;
  KernelTrace(std::string_view n, Int ielt, bool pageFeed) : name(n), IELT(ielt) {
    on = safe.IPSW06() > 0;
    if (!on) return;
    writeMessageBlanks(2);
    writeMessage(std::string(pageFeed ? "1" : " ") + "ENTERING " + name +
                 " FOR ELEMENT TYPE NO." + intField(IELT, 6) + " :");
    TIMR00(clock, cpu, channel, 2);
  }
  // No destructor does this, so a kernel has to call it on each way out, after its error box if
  // there is one.
  void leave() {
    if (!on) return;
    TIMR00(clock, cpu, channel, 3);
    writeMessageBlanks(3);
    writeMessage(" LEAVING " + name + " FOR ELEMENT TYPE NO." + intField(IELT, 6));
  }
};

// The argument checks that KRED62 and RRED62 share: flag -1 with its case line, -10 for a
// data-handling failure. True when the records are read and the arguments valid.
bool checkedRecords(std::string_view name, Int IELT, SuperelementRecords& r, Int& flag) {
  if (safe.IERR() < 0) {
    flag = -10;
    kernelErrorBox(name, flag, IELT);
    return false;
  }
  if (IELT < 1) {
    flag = -1;
    kernelErrorBox(name, flag, IELT);
    return false;
  }
  if (!r.read(IELT)) {
    flag = -10;
    kernelErrorBox(name, flag, IELT);
    return false;
  }
  if (r.word(mpcdWord::NSE) < 1) {
    flag = -1;
    kernelErrorBox(name, flag, IELT, "NSE =", r.word(mpcdWord::NSE));
    return false;
  }
  if (r.par(mparWord::NIF) < 0) {
    flag = -1;
    kernelErrorBox(name, flag, IELT, "NIF =", r.par(mparWord::NIF));
    return false;
  }
  return true;
}

// Prints the supermatrix of element-entry word W when it is positive.
void printEntryMatrix(Int IELT, Int W) {
  SuperelementRecords r;
  if (!r.read(IELT)) return;
  if (r.word(W) > 0) PRSM05(kMdi, r.word(W), 3);
}

}  // namespace

// Factorises K_II where it lies and hands K_RR on without subtracting the coupling part, which is
// left to SRED61. That routine gets only IELT and a file number, so the entry word and the slots
// have to be stored before it is called.
void KRED62(Int IELT, Int IFILE, Real CSING, Int* IERR) {
  (void)IFILE;  // the multifront path keeps no copies of the input blocks
  IERR[0] = 0;
  KernelTrace trace("KRED62", IELT, true);
  SuperelementRecords r;
  Int flag = 0;
  if (!checkedRecords("KRED62", IELT, r, flag)) {
    IERR[0] = flag;
    return trace.leave();
  }
  const Int nif = r.par(mparWord::NIF), nrf = r.par(mparWord::NRF);
  const Int kii = r.slot(107), krr = r.slot(110);
  auto fail = [&](Int f) {
    IERR[0] = f;
    kernelErrorBox("KRED62", f, IELT);
    trace.leave();
  };
  if (nif == 0) {
    if (!r.writeWord(mpcdWord::IPMDIK, krr)) return fail(-11);
    // Clearing slot 110 leaves the entry word as the holder of the pointer, so the slot loop of
    // RRED80 does not meet the same matrix again.
    r.setSlot(110, 0);
    if (!r.writeSlots()) return fail(-11);
  } else {
    CHOL22(kMdi, kii, CSING, IERR);
    if (IERR[0] != 0) {
      IERR[1] = 107;
      RMSG60(IELT, kii, IERR);
      return fail(IERR[0]);
    }
    if (nrf > 0 && !r.writeWord(mpcdWord::IPMDIK, krr)) return fail(-11);
    if (!r.rereadSlots()) return fail(-10);
    r.setSlot(107, 0);
    r.setSlot(117, kii);
    if (nrf > 0) {
      r.setSlot(110, 0);
      r.setSlot(118, 0);
    }
    if (!r.writeSlots()) return fail(-11);
  }
  Int e = 0;
  SRED61(IELT, fileTableWord(7), e);
  if (e < 0) return fail(-13);
  trace.leave();
}

// Solves for the internal loads first and then uses them to correct the retained loads; the
// reverse order would subtract the product of H with the unreduced R_I. With U = 2, H = 1, R_I = 6
// and R_R = 5, the first step gives 6/2 = 3 and the second 5 - 1*3 = 2.
void RRED62(Int IELT, Int IFILE, Int& IERR) {
  IERR = 0;
  KernelTrace trace("RRED62", IELT, true);
  SuperelementRecords r;
  if (!checkedRecords("RRED62", IELT, r, IERR)) return trace.leave();
  auto fail = [&](Int f) {
    IERR = f;
    kernelErrorBox("RRED62", f, IELT);
    trace.leave();
  };
  const Int nif = r.par(mparWord::NIF), nrf = r.par(mparWord::NRF);
  const Int rs = r.slot(111), ri = r.slot(112), rr = r.slot(113);
  const Int u = r.slot(117), h = r.slot(118);
  Int e = 0, copyI = 0, copyR = 0;
  // Copies one load matrix before it is overwritten. Without a file, or with an empty slot, it
  // succeeds and leaves copy at 0, which later goes into the slots as it is. A result of -4 from
  // COPY21 means no room and gets its own flag; other failures share the flag of the step.
  auto keep = [&](Int src, Int& copy, Int noRoom, Int other) {
    if (IFILE == 0 || src <= 0) return true;
    COPY21(kMdi, src, kMdi, copy, kMa, IFILE, -2, 5, 1, e);
    if (e == 0) return true;
    fail(e == -4 ? noRoom : other);
    return false;
  };
  if (nif > 0 && ri > 0) {
    if (!keep(ri, copyI, -5, -3)) return;
    SUBS22(kMdi, u, kMdi, ri, 1, e);
    if (e < 0) return fail(-3);
  }
  if (nrf > 0) {
    if (nif > 0 && ri > 0 && rr > 0) {
      if (!keep(rr, copyR, -6, -4)) return;
      MULT21(kMdi, h, kMdi, ri, kMdi, rr, -12, e);
      if (e < 0) return fail(-4);
    }
    if (!r.writeWord(mpcdWord::IPMDIP, rr)) return fail(-11);
  }
  if (!r.rereadSlots()) return fail(-10);
  r.setSlot(111, 0);
  r.setSlot(114, rs);
  // With internal freedoms ri now holds the solved loads, so slots 112 and 115 point to the
  // unreduced copy or to nothing; without them ri was not changed and serves as its own copy.
  const Int keptI = nif > 0 ? copyI : ri;
  r.setSlot(112, keptI);
  r.setSlot(115, keptI);
  r.setSlot(119, ri);
  if (nrf > 0) {
    r.setSlot(113, copyR);
    r.setSlot(116, copyR);
  }
  if (!r.writeSlots()) return fail(-11);
  trace.leave();
}

// Does the solve with U but no subtraction: R_R goes to the entry word as it stands. That word
// then holds the matrix, so slots 113 and 116 are cleared and no copy of R_R is made.
void RRED63(Int IELT, Int IFILE, Int& IERR) {
  IERR = 0;
  KernelTrace trace("RRED63", IELT, false);
  SuperelementRecords r;
  if (!checkedRecords("RRED63", IELT, r, IERR)) return trace.leave();
  auto fail = [&](Int f) {
    IERR = f;
    kernelErrorBox("RRED63", f, IELT);
    trace.leave();
  };
  const Int nif = r.par(mparWord::NIF), nrf = r.par(mparWord::NRF);
  const Int rs = r.slot(111), ri = r.slot(112), rr = r.slot(113), u = r.slot(117);
  Int e = 0, copyI = 0;
  if (nif > 0) {
    if (IFILE != 0 && ri > 0) {
      COPY21(kMdi, ri, kMdi, copyI, kMa, IFILE, -2, 5, 1, e);
      if (e != 0) return fail(e == -4 ? -5 : -3);
    }
    if (ri <= 0) return trace.leave();
    SUBS22(kMdi, u, kMdi, ri, 1, e);
    if (e < 0) return fail(-3);
  }
  if (nrf > 0 && !r.writeWord(mpcdWord::IPMDIP, rr)) return fail(-11);
  if (!r.rereadSlots()) return fail(-10);
  r.setSlot(111, 0);
  r.setSlot(112, nif > 0 ? copyI : 0);
  r.setSlot(114, rs);
  r.setSlot(115, nif > 0 ? copyI : ri);
  r.setSlot(119, ri);
  if (nrf > 0) {
    r.setSlot(113, 0);
    r.setSlot(116, 0);
  }
  if (!r.writeSlots()) return fail(-11);
  trace.leave();
}

// For a negative IPK with a reduced stiffness present, that matrix is released first and its entry
// word cleared, while the reduced loads are noted so that the slot loop spares them. In the other
// cases the intermediates are given up only for element types listed in outputTypeList; for an
// unlisted type the routine returns with IERR 0 and nothing released.
void RRED80(Int IELT, Int IPK, Int& IERR) {
  IERR = 0;
  const bool trace = safe.IPSW08() > 2;
  if (trace) {
    writeMessage(" ENTERING RRED80");
    writeMessage("     IELT =" + intField(IELT, 8) + "     IPK =" + intField(IPK, 8));
  }
  auto fail = [&](Int f) {
    IERR = f;
    writeMessageBlanks(2);
    writeMessage(" *** ERROR RETURN FROM RRED80");
    writeMessage("     ERROR FLAG =" + intField(f, 5));
  };
  std::array<Real, 13> v{};
  bool ok = true;
  const bool saveGiven = commandGiven("SAVE", v, ok);
  if (!ok) return fail(-2);
  Int rest2 = 0, e = 0;
  CARP80("REST", 0, 2, rest2, e);
  if (e < 0) return fail(-2);
  // Decides whether slots 117 and 118 outlive the release: this takes a negative IPK and either
  // the SAVE command or a REST result above 0.
  const bool keepFactor = IPK < 0 && (saveGiven || rest2 > 0);
  SuperelementRecords r;
  if (!r.read(IELT)) return fail(-1);
  Int protectedLoads = 0, nons = 0;
  if (IPK < 0 && r.word(mpcdWord::IPMDIK) > 0) {
    RESM03(kMdi, r.word(mpcdWord::IPMDIK));
    if (safe.IERR() < 0 || !r.writeWord(mpcdWord::IPMDIK, 0)) return fail(-1);
    protectedLoads = r.word(mpcdWord::IPMDIP);
  } else {
    if (IPK < 0) nons = r.word(mpcdWord::IPMDIK);
    bool listed = false;
    for (std::size_t k = 1; k <= 50; ++k) listed = listed || outputTypeList.words[k] == IELT;
    if (!listed) {
      if (trace) writeMessage("     IERR =" + intField(IERR, 5) + "     NONS =" + intField(nons, 8));
      return;
    }
  }
  if (r.word(mpcdWord::NSE) > 0) {
    for (Int s = 101; s <= 150; ++s) {
      const Int p = r.slot(s);
      if (p <= 0 || p == protectedLoads) continue;
      if (s >= 114 && s <= 116 && p == r.slot(s - 3)) {
        r.setSlot(s, 0);
        continue;
      }
      if ((s == 117 || s == 118) && keepFactor) continue;
      RESM03(kMdi, p);
      if (safe.IERR() < 0) return fail(-1);
      r.setSlot(s, 0);
    }
    if (!r.writeSlots()) return fail(-1);
  }
  if (trace) {
    writeMessage("     IERR =" + intField(IERR, 5));
    writeMessage("     NONS =" + intField(nons, 8));
  }
}

// IPSW06 below 10 makes the routine silent; from 10 up it writes its leaving line even when no
// matrix is printed. The data-handling state is tested whether or not something was printed, so
// IERR -1 can also stem from an earlier call.
void DKR(Int IELT, Int IOP, Int& IERR) {
  IERR = 0;
  const Int sw = safe.IPSW06();
  if (sw < 10) return;
  if (sw == 12 || sw == 13) printEntryMatrix(IELT, IOP == 2 ? mpcdWord::IPMDIG : mpcdWord::IPMDIK);
  if (safe.IERR() < 0) {
    IERR = -1;
    writeMessage(" *** ERROR RETURN FROM DKR");
  }
  writeMessage(" LEAVING DKR");
}

void DPR(Int IELT, Int& IERR) {
  IERR = 0;
  const Int sw = safe.IPSW06();
  if (sw < 10) return;
  if (sw == 11 || sw == 13) printEntryMatrix(IELT, mpcdWord::IPMDIP);
  if (safe.IERR() < 0) {
    IERR = -1;
    writeMessage(" *** ERROR RETURN FROM DPR");
  }
  writeMessage(" LEAVING DPR");
}

// The steps mark their success in red and sav, which exist only in memory until the two writes
// near the end. A return through errorLines skips these, so steps that had succeeded earlier in
// the same call are requested again as well. IFLAG starts at 1 and drops to 0 once a step has run.
void REDM91(Int IELT, const Int* KCTRR, const Int* KCTRS, Int& IFLAG) {
  const bool trace = safe.IPSW09() > 2;
  if (trace) writeMessage(" ENTERING REDM91");
  StepTimer step;
  step.start();
  IFLAG = 1;
  std::array<Int, 4> file{};
  // Words 7 to 10 of the file table serve stiffness, mass, damping and loads in this order; an
  // entry set to 0 below means that the step keeps no copies of its unreduced input.
  for (Int k = 0; k < 4; ++k) file[static_cast<std::size_t>(k)] = fileTableWord(7 + k);
  const Real csing = conditionLimit.EPSSOL;
  Int kflag[kFactorisationErrorWords] = {};
  auto errorLines = [&] {
    IFLAG = -1;
    writeMessageBlanks(3);
    writeMessage(" *** ERROR RETURN FROM REDM91 ***");
    writeMessage("     ERROR FLAG=" + intField(-1, 4));
  };
  auto stiffnessFailure = [&] {  // step 12
    errorLines();
    CHGLIN(1);
    WRLINE(std::string_view(" *** Error in Stiffness Reduction."));
    RMSG90(IELT, kflag);
  };
  std::array<Int, 10> opt{};
  Int e = 0;
  ODIR80(IELT, 10, opt.data(), e);
  if (e < 0 || safe.IERR() < 0) return errorLines();
  StatusSegment red, sav;
  if (!red.read(KCTRR)) return errorLines();
  const bool saving = KCTRS[2] > 0;
  if (saving && !sav.read(KCTRS)) return errorLines();
  std::array<Real, 13> solm{}, solb{};
  bool ok1 = true, ok2 = true;
  const bool solmGiven = commandGiven("SOLM", solm, ok1);
  const bool solbGiven = commandGiven("SOLB", solb, ok2);
  if (!ok1 || !ok2) return errorLines();
  if (solbGiven && safe.reductionWord() == 0) safe.reductionWord() = nearestInt(solb[9]);
  SuperelementRecords r;
  if (!r.read(IELT)) return errorLines();
  // The multifront path needs both conditions: with NLEVEL 2 and option 2 the stiffness still goes
  // through KRED61.
  const bool multifront = r.word(mpcdWord::NLEVEL) == 1 && opt[0] == 2;
  const bool nons = red(5) < 0;
  bool stiffnessThisCall = false;
  // Stiffness.
  if (red(1) < 0) {
    if (nons || opt[0] > 0) file[0] = 0;
    StepTimer t;
    t.start();
    if (multifront) {
      KRED62(IELT, 0, csing, kflag);
      t.stop();
      writeMessage(" TIME CONSUMED IN KRED62 FOR IELT =" + intField(IELT, 8) + t.times(" CPU TIME:"));
    } else {
      KRED61(IELT, file[0], csing, kflag);
      t.stop();
      if (safe.IPSW09() >= 0)
        writeMessage(" TIME CONSUMED IN KRED61 FOR IELT =" + intField(IELT, 8) + t.times(" CPU TIME:"));
    }
    red(1) = 1;
    sav(3) = -1;
    if (kflag[0] < 0) return stiffnessFailure();
    IFLAG = 0;
    stiffnessThisCall = true;
    stepStatusLine("- STIFFNESS REDUCTION PERFORMED");
  }
  DKR(IELT, 1, e);
  // Prescribed motion.
  if (red(6) < 0) {
    if (opt[0] < 2) MERS80(IELT, kflag);
    // Option 2 skips MERS80, and kflag then still carries the result of the stiffness step or its
    // initial 0, neither of them negative here. Flags below -1000, the range of factorisation
    // codes such as -1002, get the diagnosis of RMSG90; other failures end with the plain error
    // lines.
    if (kflag[0] < -1000) return stiffnessFailure();
    if (kflag[0] < 0) return errorLines();
    red(6) = 1;
    IFLAG = 0;
  }
  // Mass and damping.
  const struct {
    Int word, iop, savingWord;
    const char* timing;
    const char* status;
  } kinds[2] = {{2, 1, 5, " TIME CONSUMED IN MRED62 FOR MASS MATRIX   ", "- MASS REDUCTION PERFORMED"},
                {3, 2, 6, " TIME CONSUMED IN MRED62 FOR DAMPING MATRIX", "- DAMPING REDUCTION PERFORMED"}};
  for (const auto& k : kinds) {
    if (red(k.word) >= 0) continue;
    StepTimer t;
    t.start();
    MRED62(IELT, file[static_cast<std::size_t>(k.iop)], k.iop, e);
    t.stop();
    if (k.iop == 2 || safe.IPSW09() >= 0) writeMessage(std::string(k.timing) + t.times(" CPU TIME:"));
    if (e < 0) return errorLines();
    red(k.word) = 1;
    sav(k.savingWord) = -1;
    IFLAG = 0;
    stepStatusLine(k.status);
  }
  // Loads.
  if (red(4) < 0) {
    if (opt[1] > 0 || nons) file[3] = 0;
    if (!multifront) {
      RRED62(IELT, file[3], e);
      if (e < 0) return errorLines();
    } else if (!stiffnessThisCall) {
      // Only the multifront stiffness step of this call reduces the loads on this path.
      writeMessage(" *** LOADS NOT REDUCED: NO MULTIFRONT STIFFNESS STEP IN THIS CALL");
      return errorLines();
    }
    red(4) = 1;
    sav(4) = -1;
    IFLAG = 0;
    stepStatusLine("- LOAD REDUCTION PERFORMED");
  }
  DPR(IELT, e);
  // A segment without word 7 skips the step. File entry 1, that of the mass matrix, serves here as
  // well.
  if (red.has(7) && red(7) == -1) {
    MRED62(IELT, file[1], 3, e);
    if (e < 0) return errorLines();
    red(7) = 1;
    IFLAG = 0;
    stepStatusLine("- GEOMETRIC STIFFNESS REDUCTION PERFORMED");
  }
  DKR(IELT, 2, e);
  // The release comes after the prints, which still need the reduced matrices, and before the
  // segments are stored, so its failure also leaves them unwritten.
  RRED80(IELT, red(5), e);
  if (e < 0) return errorLines();
  if (!red.write() || (saving && !sav.write())) return errorLines();
  if (IFLAG != 1) {
    step.stop();
    timingLine(" REDUCTION PERFORMED     FOR IELT =", IELT, step);
  } else if (!solmGiven) {
    saveFileLine("    ALL DATA TAKEN FROM SAVE-FILE, NO REDUCTION PERFORMED");
  }
  if (trace) writeMessage(" LEAVING REDM91");
}

}  // namespace pelmox
