// ALLG91 and GALL51. Every subelement is looked at for a reduced damping, not only the first, so
// that a damping reduced on any of them gets its generalised damping matrix.
#include "superelement/generalised_allocation.hpp"

#include <array>
#include <string>

#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "superelement/reduction_lines.hpp"

namespace pelmox {

namespace {
// Makes room for a superelement's generalised freedoms by establishing empty matrices and entering
// them in its slots. ALLG91 goes by the sign of words 8 to 11 of the allocation segment, where a
// negative word is a request, and turns these words positive at the end. It sizes everything from
// one diagonal matrix Kgg and calls GALL51 for the couplings, which take their rows from it. Both
// routines work on their own copy of the superelement's slots, so ALLG91 has to read its copy
// again after a call of GALL51.
constexpr Int kMdi = 41;
constexpr Int kMa = 42;
}  // namespace

void GALL51(Int IELT, Int IFILE, Int IPGG, Int IM, Int& IERR) {
  const Int sw = safe.IPSW05();
  auto inputs = [&] {
    writeMessage(" IELT =" + intField(IELT, 8) + " IFILE =" + intField(IFILE, 5) +
                 " IPGG =" + intField(IPGG, 9) + " IM =" + intField(IM, 3));
  };
  if (sw > 1) {
    writeMessageBlanks(2);
    writeMessage(" ENTERING SUBROUTINE GALL51");
    if (sw > 2) inputs();
  }
  IERR = 0;
  auto fail = [&] {
    IERR = -1;
    writeMessageBlanks(2);
    writeMessage(" *** ERROR RETURN FROM GALL51");
    writeMessage("     ERROR FLAG= " + intField(IERR, 5));
    inputs();
  };
  SuperelementRecords r;
  if (IM < 1 || IM > 2 || !r.read(IELT)) return fail();
  const Int nsf = r.par(mparWord::NSF), nif = r.par(mparWord::NIF), nrf = r.par(mparWord::NRF);
  // Without generalised freedoms there is nothing to couple, which counts as success.
  if (r.par(22) < 1) return;
  // (set size, its block of the assembly matrices counted from the SS block, the coupling's
  // slot) in the order s, i, r.
  const std::array<std::array<Int, 3>, 3> sets = {{{nsf, 0, 146 + 10 * IM},
                                                    {nif, 2, 147 + 10 * IM},
                                                    {nrf, nif > 0 ? 4 : 5, 148 + 10 * IM}}};
  for (const auto& s : sets) {
    // An empty set gets no coupling, and its slot keeps the value it had.
    if (s[0] < 1) continue;
    // The mass or damping block of the set, else the stiffness block: same partitions.
    Int source = r.slot(110 + 10 * IM + s[1]);
    if (source < 1) source = r.slot(105 + s[1]);
    if (source < 1) return fail();
    const Int ip = MPAR03(kMdi, IPGG, kMdi, source, kMdi, kMa, 5, 1);
    if (ip < 1 || safe.IERR() < 0) return fail();
    Int file = IFILE;
    ALSZ03(kMdi, ip, file);
    if (safe.IERR() < 0) return fail();
    // The slots change only in memory here. They are written together after the loop, so a failure
    // on a later set leaves the stored slots as they were.
    r.setSlot(s[2], ip);
  }
  if (!r.writeSlots()) return fail();
  if (sw > 1) writeMessage(" LEAVING  SUBROUTINE GALL51");
}

void ALLG91(Int IELT, const Int* KCTRA, Int ITRANS, Int& IERR) {
  const Int sw = safe.IPSW09();
  if (sw > 1) {
    writeMessageBlanks(2);
    writeMessage(" ENTERING SUBROUTINE ALLG91");
    if (sw > 2) {
      writeMessage(" WITH INPUT PARAMETERS");
      writeMessage(" IELT =" + intField(IELT, 5));
      writeMessage(" ITRANS =" + intField(ITRANS, 2));
    }
  }
  IERR = 0;
  auto leave = [&] {
    if (sw > 1) writeMessage(" LEAVING  SUBROUTINE ALLG91");
    if (sw > 2) writeMessage(" IERR =" + intField(IERR, 5));
  };
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessageBlanks(2);
    writeMessage(" *** ERROR RETURN FROM ALLG91");
    writeMessage("     ERROR FLAG =" + intField(flag, 4));
    writeMessage(" WITH INPUT PARAMETERS");
    writeMessage(" IELT =" + intField(IELT, 5));
    writeMessage(" ITRANS =" + intField(ITRANS, 2));
  };
  if (ITRANS > 0) return leave();
  StatusSegment a;
  if (safe.IERR() < 0 || !a.read(KCTRA)) return fail(-1);
  // A word that is zero or positive asks for nothing, so a repeated call after a finished
  // allocation ends here.
  if (a(8) >= 0 && a(9) >= 0 && a(10) >= 0 && a(11) >= 0) return leave();
  StepTimer timer;
  timer.start();
  std::array<Int, 4> file{};
  // Words 7 to 10 of the file table give the files for Kgg, the mass couplings, the damping
  // matrices and Rg, in that order.
  for (Int k = 0; k < 4; ++k) file[static_cast<std::size_t>(k)] = fileTableWord(7 + k);
  SuperelementRecords r;
  if (!r.read(IELT)) return fail(-1);
  const Int nse = r.word(mpcdWord::NSE), list = r.slot(mplcdSlot::MSETN);
  const Int mpar = r.slot(mplcdSlot::IPMPAR), nif = r.par(mparWord::NIF);
  // Writes a word of MPAR straight to the control data. The copy in r does not follow, which is
  // why the count is read back below.
  auto writePar = [&](Int word, Int value) {
    Int ip = mpar + word - 1;
    SCDW00(kMparArray, ip, value);
    return safe.IERR() >= 0;
  };
  bool damped = false;
  if (a(8) < 0 || a(10) < 0) {
    Int ngf = 0;
    for (Int k = 0; list > 0 && k < nse; ++k) {
      const Int sub = masterElement(ICDR00(mplcdSlot::MSETN, list + k));
      if (safe.IERR() < 0 || sub < 1) return fail(-1);
      if (elementEntryWord(sub, mpcdWord::IPMDIC) > 0) damped = true;
      // Word 21 is what a subelement passes up. Subelements with 5, 0 and 8 generalised freedoms
      // give ngf = 13.
      if (a(8) < 0) ngf += readMpcdWord(mplcdStart(sub), 21);
      if (safe.IERR() < 0) return fail(-1);
    }
    if (a(8) < 0) {
      if (!writePar(22, ngf)) return fail(-1);
      if (ngf < 1) return leave();
      // With no internal freedoms nothing is condensed, so all the generalised freedoms go on to
      // the next level, where this same loop finds them in word 21.
      if (nif == 0 && !writePar(21, ngf)) return fail(-1);
    }
  }
  // Kgg may have been made by an earlier call, and then the loop has counted nothing and the
  // stored count is the one to use.
  const Int ngf = readMpcdWord(mplcdStart(IELT), 22);
  if (safe.IERR() < 0) return fail(-1);
  if (ngf < 1) return leave();
  const Int maxsub = safe.MAXSUB();
  // Kgg is described even when it is not requested, since the couplings, Cgg and Rg all take their
  // row partitions from it.
  const Int kgg = MCDE03(2, ngf, ngf, maxsub, maxsub, kMdi, kMa);
  if (kgg < 1 || safe.IERR() < 0) return fail(-1);
  bool kggKept = false;
  if (a(8) < 0) {
    ALSM03(kMdi, kgg, file[0]);
    if (safe.IERR() < 0) return fail(-1);
    r.setSlot(155, kgg);
    if (!r.writeSlots()) return fail(-1);
    kggKept = true;
  }
  Int e = 0;
  if (a(9) < 0) {
    GALL51(IELT, file[1], kgg, 1, e);
    if (e < 0) return fail(-2);
  }
  if (a(10) < 0 && damped) {
    const Int cgg = MPAR03(kMdi, kgg, kMdi, kgg, kMdi, kMa, 4, 1);
    if (cgg < 1 || safe.IERR() < 0) return fail(-1);
    ALSM03(kMdi, cgg, file[2]);
    // GALL51 has written the mass couplings through its own copy of the slots. Writing r back
    // without this reread would restore the old values of slots 156 to 158.
    if (!r.rereadSlots()) return fail(-1);
    r.setSlot(165, cgg);
    if (!r.writeSlots()) return fail(-1);
    GALL51(IELT, file[2], kgg, 2, e);
    if (e < 0) return fail(-3);
  }
  // Slot 102 gives Rg its columns. Without it no generalised loads are made, though word 11 is
  // still marked as done.
  if (a(11) < 0 && r.slot(102) > 0) {
    const Int rg = MPAR03(kMdi, kgg, kMdi, r.slot(102), kMdi, kMa, 5, 1);
    if (rg < 1 || safe.IERR() < 0) return fail(-1);
    ALSM03(kMdi, rg, file[3]);
    if (!r.rereadSlots()) return fail(-1);
    r.setSlot(159, rg);
    if (!r.writeSlots()) return fail(-1);
  }
  // Kgg only gave the shape when the stiffness was not requested: its description goes.
  if (!kggKept) {
    RESM03(kMdi, kgg);
    if (safe.IERR() < 0) return fail(-1);
  }
  // Requests that found nothing to do, such as damping when no subelement is damped, are turned
  // positive too, so that they do not come up again.
  for (Int w = 8; w <= 11; ++w) a(w) = a(w) < 0 ? -a(w) : a(w);
  if (!a.write()) return fail(-1);
  timer.stop();
  writeMessage(" ALLOCATION FOR GENERALIZED DOFS PERFORMED " + timer.times());
  stepStatusLine("- ALLOCATION FOR GENERALIZED DOFS PERFORMED");
  leave();
}

}  // namespace pelmox
