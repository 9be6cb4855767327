// Modal damping: CDAM82 makes one damping diagonal from one kind of input, MAXSUB modes at a
// time through /WORK/ (their eigenvalues read from IPOM, transformed, written); MDAM80 sums the
// MDAF, MDAP and projected diagonals into MPLCD word 148 and keeps MDAS apart in word 149.
#include "solution/dynamic/modal_damping.hpp"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/work_arrays.hpp"
#include "matrix/supermatrix_additions.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_prints.hpp"
#include "matrix/supermatrix_projection.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

namespace {

// Turns damping input into diagonal matrices over the selected modes and leaves their handles in
// two MPLCD slots, which the harmonic modal solution reads later. MDAM80 drives the work: it
// projects the physical damping matrix, calls CDAM82 once for each command given, adds the viscous
// contributions and stores the results. CDAM82 first condenses the data set into a DampingRule and
// then applies that rule to the eigenvalues batch by batch. Control data, matrix descriptors and
// /WORK/ are shared with the called routines, so failures are detected both by flags and by
// dhsFailed.
constexpr Int kMdi = 41, kMa = 42, kMdfi = 58;
constexpr Int kModalFileWord = 16, kDampingFileWord = 9;
// Global command slots of the damping commands and the MPLCD words of the damping matrices.
constexpr Int kMdafSlot = 11, kMdapSlot = 12, kMdasSlot = 26;
constexpr Int kViscousWord = 148, kStructuralWord = 149;

// Signed square root, as SQRT28 takes it: -sqrt(-x) below 0.
Real signedRoot(Real x) { return x < 0.0 ? -std::sqrt(-x) : std::sqrt(x); }

// The order of the diagonal supermatrix at IP of array 41; -1 when it cannot be read.
Int diagonalOrder(Int ip) {
  std::vector<Int> w;
  if (!readMdi(kMdi, ip, w) || w.size() < 8) return -1;
  const MdiCopy m{w.data()};
  if (m.type() != 2) return -1;
  // Row starts count from 1 and have one entry past the last partition. Starts of 1, 41 and 61
  // describe two partitions and give order 60.
  return m.rowStart(m.NRP() + 1) - 1;
}

// The damping of one mode from its eigenvalue.
struct DampingRule {
  // The range list must be strictly ascending in its last mode, because value takes the first
  // range that reaches the mode. Modes beyond the last range get 0.
  Int IDT = 4;
  Real alpha = 0.0, beta = 0.0;               // IDT 3
  std::vector<std::pair<Int, Real>> ranges;  // IDT 1, 2: last mode and value, ascending
  Real value(Int mode, Real lambda) const {
    if (IDT == 3) return alpha + beta * lambda;
    if (IDT == 4) return 0.0;
    // Type 1 is a ratio and needs the frequency, hence the root; the signed root keeps a negative
    // eigenvalue from producing a NaN. Ratio 0.02 at eigenvalue 25 gives 2 * 0.02 * 5 = 0.2, while
    // a type 2 factor of 0.02 gives 0.5.
    for (const auto& [last, v] : ranges)
      if (mode <= last) return IDT == 1 ? 2.0 * v * signedRoot(lambda) : v * lambda;
    return 0.0;
  }
};

}  // namespace

void CDAM82(Int& IPCD, Int IPOM, Int IFMDA, Int IPMDA, Int NWMDA, Int IDT, Int& IERR) {
  const bool trace = safe.IPSW08() >= 2;
  auto inputs = [&] {
    writeMessage(" IPOM =" + intField(IPOM, 10));
    writeMessage(" IFMDA =" + intField(IFMDA, 10));
    writeMessage(" IPMDA =" + intField(IPMDA, 10));
    writeMessage(" NWMDA =" + intField(NWMDA, 10));
    writeMessage(" IDT = " + intField(IDT, 5));
  };
  if (trace) {
    writeMessage(" ENTERING SUBROUTINE CDAM82");
    if (safe.IPSW08() >= 3) inputs();
  }
  IERR = 0;
  IPCD = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessage(" *** ERROR RETURN FROM CDAM82");
    writeMessage("     ERROR FLAG= " + intField(flag, 5));
    writeMessage(" WITH INPUT PARAMETERS");
    inputs();
  };
  if (IDT < 1 || IDT > 4) return fail(-1);
  const Int N = diagonalOrder(IPOM);
  if (N < 0 || dhsFailed()) return fail(-1);
  // The result copies the partitions of IPOM, so that the same mode numbers address both matrices
  // in the batch loop and the diagonals can be added afterwards.
  IPCD = MPAR03(kMdi, IPOM, kMdi, IPOM, kMdi, kMa, 2, 1);
  if (IPCD < 1 || dhsFailed()) return fail(-1);
  Int file = ICDR00(kMdfi, kModalFileWord);
  ALSM03(kMdi, IPCD, file);
  if (dhsFailed()) return fail(-1);

  const Int maxsub = safe.MAXSUB();
  // The first MAXSUB words hold one batch of values and the remainder is scratch for the
  // transfers, which this test keeps at MAXSUB squared words or more.
  if (safe.NWORK() < maxsub * maxsub + maxsub) {
    writeMessage("     LIMITS OF COMMON /WORK/ EXCEEDED");
    return fail(-1);
  }
  Real* values = WORK();
  const std::span<Real> scratch(values + maxsub,
                                static_cast<std::size_t>(safe.NWORK() - maxsub));
  auto eigenvalue = [&](Int mode, Real& lambda) {
    Int f = 0;
    TRAM82(&lambda, kMdi, IPOM, mode, 1, 1, 1, scratch, -1, f);
    return f >= 0 && !dhsFailed();
  };

  // The data set: a count word, then the records.
  std::vector<Real> data;
  // With no records the set stays empty and datum yields 0, so types 1 to 3 then produce a zero
  // diagonal instead of an error.
  if (IDT != 4 && NWMDA > 1) {
    data.resize(static_cast<std::size_t>(NWMDA));
    Int at = IPMDA;
    MARD02(IFMDA, at, NWMDA, data.data());
    if (dhsFailed()) return fail(-1);
  }
  auto datum = [&](Int k) {  // word k + 1 of the set: value k of the records
    return k >= 1 && k < static_cast<Int>(data.size()) ? data[static_cast<std::size_t>(k)] : 0.0;
  };

  DampingRule rule;
  rule.IDT = IDT;
  if (IDT == 3) {
    // The words alternate as F1, c1, F2, c2. If F1 is zero or negative, c1 and c2 are the
    // coefficients themselves; otherwise they are ratios at modes F1 and F2.
    const Real F1 = datum(1), F2 = datum(3), c1 = datum(2), c2 = datum(4);
    if (F1 <= 0.0) {
      rule.alpha = c1;
      rule.beta = c2;
    } else {
      const Int i1 = nearestInt(F1), i2 = nearestInt(F2);
      Int code = 0;
      Real l1 = 0.0, l2 = 0.0;
      // The mode numbers are checked before any eigenvalue is read: passing both tests means 1 <=
      // i1 < i2 <= N. The eigenvalue tests then rule out a root of a negative number and a zero
      // divisor delta.
      if (i2 > N)
        code = 2;
      else if (i2 <= i1 || i1 < 1)
        code = 3;
      else if (!eigenvalue(i1, l1) || !eigenvalue(i2, l2))
        return fail(-3);
      else if (l1 < 0.0 || l2 < 0.0)
        code = 5;
      else if (l2 == l1)
        code = 4;
      if (code != 0) {
        writeMessage("     INPUT ERROR IN MDAP, JERR =" + intField(code, 5) + ", NOMS =" +
                     intField(N, 5));
        WRLINE(" *** Input in MDAP is wrong.");
        if (code == 2) WRLINE("     A frequency is greater than the number of eigenvalues.");
        if (code == 3) WRLINE("     F2 must be a mode number above F1.");
        if (code == 4) WRLINE("     The eigenvalues of modes F1 and F2 are equal.");
        if (code == 5) WRLINE("     An eigenvalue of mode F1 or F2 is negative.");
        WRLINE("     F1 =" + intField(i1, 5) + ", F2 =" + intField(i2, 5) +
               ", the number of computed " + "eigenvalues =" + intField(N, 5));
        return fail(-5);
      }
      // Solves alpha + beta * w^2 = 2 * c * w at both modes. For w1 = 1, w2 = 3 and both ratios
      // 0.02, delta is 8, beta 0.01 and alpha 0.03; mode 1 then gets 0.04 and mode 2 gets 0.12, as
      // required.
      const Real w1 = std::sqrt(l1), w2 = std::sqrt(l2), delta = l2 - l1;
      rule.beta = 2.0 * (c2 * w2 - c1 * w1) / delta;
      rule.alpha = 2.0 * w1 * w2 * (c1 * w2 - c2 * w1) / delta;
    }
  } else if (IDT == 1 || IDT == 2) {
    const Int records = (NWMDA - 1) / 2;
    Int previous = 0;
    for (Int k = 1; k <= records; ++k) {
      const Real frno = datum(2 * k - 1), v = datum(2 * k);
      if (k == 1 && frno < 0.0) {  // one value for every mode; the other records do not count
        rule.ranges.assign(1, {N, v});
        break;
      }
      // Clipping to N and skipping records that do not advance keeps the ranges ascending. With N
      // = 10, last modes 4, 3 and 20 leave two ranges: modes 1 to 4 from the first record and 5 to
      // 10 from the third.
      const Int last = std::min(nearestInt(frno), N);
      if (last <= previous) continue;
      rule.ranges.emplace_back(last, v);
      previous = last;
    }
  }

  // Eigenvalues are overwritten in place by their damping before being written out. For N = 50 and
  // MAXSUB = 20 the batches start at modes 1, 21 and 41, the last holding 10 modes.
  for (Int first = 1; first <= N; first += maxsub) {
    const Int b = std::min(maxsub, N - first + 1);
    Int f = 0;
    TRAM82(values, kMdi, IPOM, first, 1, b, 1, scratch, -1, f);
    if (f < 0 || dhsFailed()) return fail(-3);
    for (Int i = 0; i < b; ++i) values[i] = rule.value(first + i, values[i]);
    TRAM82(values, kMdi, IPCD, first, 1, b, 1, scratch, 1, f);
    if (f < 0 || dhsFailed()) return fail(-4);
  }
  if (trace) {
    PRSM05(kMdi, IPCD, 3);
    writeMessage(" LEAVING  SUBROUTINE CDAM82");
    if (safe.IPSW08() >= 3) writeMessage(" IPCD =" + intField(IPCD, 10));
  }
}

void MDAM80(Int IELT, Int IPOM, Int IPFI, Int& IPMD, Int& IERR) {
  const bool trace = safe.IPSW08() >= 2;
  auto inputs = [&] {
    writeMessage(" IELT =" + intField(IELT, 10));
    writeMessage(" IPOM =" + intField(IPOM, 10));
    writeMessage(" IPFI =" + intField(IPFI, 10));
  };
  if (trace) {
    writeMessage(" ENTERING SUBROUTINE MDAM80");
    if (safe.IPSW08() >= 3) inputs();
  }
  IERR = 0;
  IPMD = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessage(" *** ERROR RETURN FROM MDAM80");
    writeMessage("     ERROR FLAG= " + intField(flag, 5));
    writeMessage(" WITH INPUT PARAMETERS");
    inputs();
  };
  const Int p = mplcdStart(IELT);
  if (p < 1 || dhsFailed()) return fail(-1);
  // On entry word 148 refers to the physical damping matrix; near the end the same word is
  // overwritten with the modal diagonal. Code that reads this slot must know on which side of the
  // call it runs.
  const Int physical = readMplcdSlot(p, kViscousWord);
  const CommandTriple mdaf = globalCommand(1, kMdafSlot), mdap = globalCommand(1, kMdapSlot),
                      mdas = globalCommand(1, kMdasSlot);
  if (dhsFailed()) return fail(-1);

  Int f = 0, projected = 0, ratios = 0, modal = 0, structural = 0;
  if (physical > 0) {
    MCON26(projected, IPFI, physical, IPFI, 2, ICDR00(kMdfi, kDampingFileWord), f);
    if (f < 0) return fail(-2);
  }
  if (mdaf.given()) {
    CDAM82(ratios, IPOM, mdaf.file, mdaf.address, mdaf.length, 1, f);
    if (f < 0) return fail(-2);
  }
  if (mdap.given()) {
    CDAM82(modal, IPOM, mdap.file, mdap.address, mdap.length, 3, f);
    if (f < 0) return fail(-3);
    // The sum is formed in the MDAP diagonal itself, after which the ratios diagonal is no longer
    // needed and is released.
    if (ratios > 0) {
      ADDM21(kMdi, modal, kMdi, ratios, kMdi, modal, 1, f);
      if (f < 0 || dhsFailed()) return fail(-2);
      RESM03(kMdi, ratios);
    }
  } else {
    // Without MDAP the ratios diagonal is taken over by handle, with no copy; the handle is 0 if
    // MDAF is absent too.
    modal = ratios;
  }
  if (projected > 0) {
    if (modal == 0) {
      modal = projected;
    } else {
      ADDM21(kMdi, modal, kMdi, projected, kMdi, modal, 1, f);
      if (f < 0 || dhsFailed()) return fail(-3);
      RESM03(kMdi, projected);
    }
  }
  // Structural damping is kept out of the sum because the harmonic solution multiplies the viscous
  // diagonal by the frequency but not this one.
  if (mdas.given()) {
    CDAM82(structural, IPOM, mdas.file, mdas.address, mdas.length, 2, f);
    if (f < 0) return fail(-4);
  }
  // Both words are written even when the handle is 0. MOSO26 takes that zero to mean that this
  // kind of damping is absent.
  Int at = p + kViscousWord - 1;
  SCDW00(12, at, modal);
  at = p + kStructuralWord - 1;
  SCDW00(12, at, structural);
  if (dhsFailed()) return fail(-1);
  IPMD = modal;
  if (trace) {
    writeMessage(" LEAVING  SUBROUTINE MDAM80");
    if (safe.IPSW08() >= 3) writeMessage(" IPMD =" + intField(IPMD, 10));
  }
}

}  // namespace pelmox
