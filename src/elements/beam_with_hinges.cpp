// EBBE81: the 2-node beam's stiffness (BEAS31) and mass (BEAS35 or BELU35), with the hinge
// condensation of FLIN80 on the stiffness and the consistent mass, stored through ALLK83,
// ALLM83 and ALDM83. The work array holds the 12x12 matrix in words 1-144, the hinge scratch in
// 145-153, the hinge work area in 154-603 and the hydrodynamic record from word 604.
#include "elements/control_words.hpp"
#include "elements/beam_with_hinges.hpp"

#include <cmath>
#include <span>
#include <string>

#include "control/command_lookups.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/beam_hinges.hpp"
#include "elements/allocate_stiffness.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "elements/zorvu/beam_mass.hpp"
#include "elements/zorvu/beam_stiffness.hpp"
#include "elements/zorvu/element_trace.hpp"
#include "matrix/work_arrays.hpp"
#include "elements/mass_option.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

namespace {

// Counted from 1, so the record sits at offset 603 of WORK, directly behind the hinge work area
// (offset 153 + 450 words = 603).
constexpr Int kHydroStart = 604;  // first word of the hydrodynamic record in WORK


void hingeMessage(std::string_view what) {
  CHGLIN(1);
  WRLINE(std::string_view(" *** ERROR *** Hinges caused error for element " + std::string(what)));
}

// Prints at most the first eight words of LCTR but all NEC words of EC. The integers go out as
// Reals because they share one traceReals line.
void errorReport(Int IELT, Int ISE, const Int* LCTR, Int NLCTR, const Real* EC, Int NEC, Int IFILE,
                 Int NTRAN, Int INOSTR, Int IFIX, Int IERR) {
  const Int iw = safe.IW();
  zorvu::traceLine(iw, "");
  zorvu::traceLine(iw, "*** ERROR RETURN FROM EBBE81");
  zorvu::traceInt(iw, "ERROR FLAG =", IERR);
  zorvu::traceLine(iw, "     WITH INPUT PARAMETERS:");
  const Real v[] = {static_cast<Real>(IELT),  static_cast<Real>(ISE),   static_cast<Real>(NLCTR),
                    static_cast<Real>(NEC),   static_cast<Real>(IFILE), static_cast<Real>(NTRAN),
                    static_cast<Real>(INOSTR), static_cast<Real>(IFIX)};
  zorvu::traceReals(iw, "     IELT, ISE, NLCTR, NEC, IFILE, NTRAN, INOSTR, IFIX:", v);
  std::vector<Real> lctr;
  for (Int k = 0; k < NLCTR && k < 8; ++k) lctr.push_back(static_cast<Real>(LCTR[k]));
  zorvu::traceReals(iw, "     LCTR:", lctr);
  PRRM30(EC, 1, NEC, " EC ", ISE);
}

// Whether the run needs masses: an eigenvalue or frequency-response command, the
// superelement's mass option, CMAS field 3 of at least 1, or INRF.
bool massNeeded(Int p1, bool inrf, bool& failed) {
  // FAILED is looked at once, after all five reads. False therefore means either "no masses" or "a
  // read failed", and the caller has to test FAILED to tell them apart.
  Int sum = 0;
  for (Int w : {18, 21, 24, 27, 81}) sum += elements::readControlWord(56, w, failed);
  if (failed) return false;
  if (sum != 0 || inrf) return true;
  Int imas = 0, e = 0;
  IMAS80(p1, imas, e);
  if (e < 0) {
    failed = true;
    return false;
  }
  if (imas != 0) return true;
  Real cmas = 0.0;
  CARF80("CMAS", 0, 3, cmas, e);
  // An error from CARF80 counts as no request for masses and leaves FAILED alone, unlike one from
  // IMAS80.
  return e == 0 && cmas >= 1.0;
}

}  // namespace

void EBBE81(Int IELT, Int ISE, const Int* LCTR, Int NLCTR, const Real* EC, Int NEC, Int IFILE,
            const Real* TRAN, Int NTRAN, Int& IFIX, Int INOSTR, Int& IERR) {
  IERR = 0;
  // IERR is set before the report because the report prints it.
  auto fail = [&](Int code) {
    IERR = code;
    errorReport(IELT, ISE, LCTR, NLCTR, EC, NEC, IFILE, NTRAN, INOSTR, IFIX, IERR);
  };
  const Int iw = safe.IW(), ipsw = safe.IPSW03();
  if (safe.IPSW08() > 2) zorvu::traceLine(iw, " ENTERING EBBE81");
  // The fixed offsets into EC and the reads of LCTR[0] and LCTR[1] below rely on these lengths.
  if (NEC < 35 || NLCTR < 2) return fail(-2);
  bool failed = false;
  // The reads form a chain, each giving the base of the next: superelement 1 starts at word 13,
  // superelement 2 at word 27. Bases count from 1, so element ISE = 1 takes its type from word p14
  // itself.
  const Int p1 = elements::readControlWord(11, 14 * (IELT - 1) + 13, failed);
  const Int p14 = elements::readControlWord(12, p1 + 13, failed);
  const Int ITYP = elements::readControlWord(14, p14 + ISE - 1, failed);
  if (failed) return fail(-1);
  if (safe.NWORK() < kHydroStart) return fail(-4);
  Real* work = WORK();
  // EC + 2 is word 3, so X is words 3 to 5, Y 6 to 8 and Z 9 to 11, with the guiding point third
  // in each (words 5, 8, 11).
  const Real *X = EC + 2, *Y = EC + 5, *Z = EC + 8;
  const Real *sect = EC + 14, *shfac = EC + 20, *shcen = EC + 22, *ecc = EC + 24;

  // With hinges the stiffness is formed even when LCTR[0] does not ask for it to be stored. Its
  // FLIN80 call comes before the mass one, which is given the same words 145 to 603, so keep this
  // order.
  if (LCTR[0] < 0 || IFIX > 0) {
    for (int k = 0; k < 144; ++k) work[k] = 0.0;
    // INOSTR = 1 skips both the kernel and the hinges; the zero matrix is still stored.
    if (INOSTR != 1) {
      Int e = 0;
      BEAS31(work, X, Y, Z, sect, shfac, shcen, ecc, ISE, iw, ipsw, e);
      if (e < 0) return fail(-2);
      if (IFIX > 0) {
        Int ncol = 1;
        FLIN80(2, 6, ncol, 3, TRAN, 1, work + 144, work + 153, 450, work, e);
        if (e < 0) {
          hingeMessage("stiffnes.");
          return fail(-5);
        }
      }
    }
    if (safe.IPSW08() > 4) PRRM30(work, 12, 12, "  K ", ISE);
    if (LCTR[0] < 0) {
      Int e = 0;
      // The scratch passed here begins where the hydrodynamic record is read later, so the
      // stiffness has to be stored first.
      ALLK83(ITYP, work, 12, IFILE, IWORK(), work + kHydroStart - 1, e);
      if (e < 0) return fail(-2);
    }
  }

  const Int imas = LCTR[1];
  // Only -1, -2 and -3 ask for a mass; zero or above skips it. A lower value is refused only after
  // the stiffness has been stored.
  if (imas < -3) return fail(-3);
  if (imas < 0) {
    Real inrfValues[8];
    Int found = 0, e = 0;
    CARD80("INRF", 0, 8, inrfValues, found, e);
    const bool inrf = e == 0 && found > 0;
    if (!massNeeded(p1, inrf, failed)) {
      if (failed) return fail(-1);
      if (safe.IPSW08() > 2) zorvu::traceLine(iw, " LEAVING EBBE81");
      return;
    }
    // Hydrodynamic record: words 4 (NP) on; WORK(607) marks an element without one.
    Real* hyd = work + kHydroStart - 1;
    for (int k = 0; k < 4; ++k) hyd[k] = 0.0;
    Int recordWords = 4;
    Int flag = 0, file = 0, address = 0;
    // With INRF the lookup is skipped and FLAG stays 0, so the four zeroed words stand as a record
    // without added mass.
    if (!inrf) {
      const Int q = elements::readControlWord(12, p1 + 56, failed);
      file = elements::readControlWord(57, q + 219, failed);
      flag = elements::readControlWord(57, q + 221, failed);
      if (flag >= 1) {
        const Int p74 = elements::readControlWord(12, p1 + 73, failed);
        address = elements::readControlWord(74, p74 + ISE - 1, failed);
      }
      if (failed) return fail(-1);
    }
    if (flag >= 1 && address >= 1) {
      // The word before the record holds its length, so it is read first, from address - 1.
      Real count = 0.0;
      Int ip = address - 1;
      MARD02(file, ip, 1, &count);
      if (safe.IERR() < 0) return fail(-1);
      // The count is checked as a Real before the conversion, since a NaN or huge value has no
      // valid integer. With NWORK = 1000 the longest record accepted is 396 words: it ends at word
      // 999 and leaves one word behind it.
      const Int L = std::isfinite(count) && count >= 0 && count < 1e12 ? static_cast<Int>(std::llround(count)) : -1;
      if (L < 0 || L + kHydroStart > safe.NWORK()) return fail(-4);
      if (L > 0) {
        ip = address;
        MARD02(file, ip, L, hyd);
        if (safe.IERR() < 0) return fail(-1);
      }
      recordWords = std::max<Int>(L, 4);
      if (L < 4) hyd[3] = 0.0;
      // The added-mass count must fit the record (4 + 7 NP words).
      const Real np = hyd[3];
      // NP = 2 needs 4 + 14 = 18 words, so a record of 17 is refused.
      if (!std::isfinite(np) || (np >= 0.5 && 4.0 + 7.0 * std::llround(np) > static_cast<Real>(L)))
        return fail(-4);
    }
    // Scratch for the storing routines starts behind the record, at word 622 for one of 18 words,
    // and never before word 608.
    Real* rest = hyd + recordWords;
    if (imas == -2 || imas == -3) {
      BELU35(work, hyd, X, Y, Z, EC[16], EC[11], 1.0e-4, ISE, iw, ipsw);
      // Words 1 and 7 are the first freedom of each six-freedom node.
      if (INOSTR == 1) work[0] = work[6] = 0.0;
      Int e = 0;
      ALDM83(ITYP, IFILE, 12, work, IWORK(), rest, e);
      if (e < 0) return fail(-2);
    } else {
      // Words 18 and 19 are the principal moments, and their sum is the section's polar moment.
      BEAS35(work, hyd, X, Y, Z, EC[16], EC[17] + EC[18], EC[11], ecc, INOSTR, ISE, iw, ipsw);
      // The condition matches the stiffness branch, so the mass is condensed only where the
      // stiffness was condensed before it.
      if (IFIX > 0 && INOSTR != 1) {
        Int ncol = 1, e = 0;
        FLIN80(2, 6, ncol, 3, TRAN, 2, work + 144, work + 153, 450, work, e);
        if (e < 0) {
          hingeMessage("mass.");
          return fail(-5);
        }
      }
      if (safe.IPSW08() > 4) PRRM30(work, 12, 12, "  M ", ISE);
      Int e = 0;
      ALLM83(ITYP, IFILE, 12, work, IWORK(), rest, e);
      if (e < 0) return fail(-2);
    }
  }
  if (safe.IPSW08() > 2) zorvu::traceLine(iw, " LEAVING EBBE81");
}

}  // namespace pelmox
