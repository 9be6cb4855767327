// MERS80. The rows of the prescribed-motion matrices are moved through WORK in column chunks
// of CW columns; the last MAXSUB² words of WORK serve the transfer routine.
#include "superelement/prescribed_motion.hpp"

#include <array>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "control/command_lookups.hpp"
#include "control/condition_limit.hpp"
#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/work_arrays.hpp"
#include "matrix/block_cholesky.hpp"
#include "matrix/block_substitution.hpp"
#include "matrix/supermatrix_additions.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_copy.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_prints.hpp"
#include "matrix/supermatrix_products.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "superelement/reduction_lines.hpp"
#include "superelement/static_condensation.hpp"

namespace pelmox {

namespace {
// Puts the prescribed-motion matrices of one superelement into S order and uses them to correct
// its load matrices. MERS80 reads the control records and copies each input matrix run by run into
// a newly allocated one. It then forms direct products with the coupling matrices when
// displacements are given, or solves for an intermediate matrix first when only accelerations are.
// Velocities act through a damping matrix combined from mass and stiffness and released after use.
// The MPLCD is written last, so a failing product leaves its stored identifiers untouched by this
// routine.
constexpr Int kMdi = 41;
constexpr Int kMa = 42;
}  // namespace

void MERS80(Int IELT, Int* IERR) {
  IERR[0] = 0;
  const bool trace = safe.IPSW08() > 1;
  if (trace) {
    writeMessage(" ENTERING SUBROUTINE MERS80");
    if (safe.IPSW08() > 2) writeMessage(" WITH INPUT PARAMETERS     IELT =" + intField(IELT, 8));
  }
  auto fail = [&](Int f) {
    IERR[0] = f;
    writeMessageBlanks(2);
    writeMessage(" *** ERROR RETURN FROM MERS80");
    writeMessage("     ERROR FLAG=" + intField(f, 6));
    writeMessage(" WITH INPUT PARAMETERS     IELT =" + intField(IELT, 8));
  };
  SuperelementRecords r;
  if (!r.read(IELT)) return fail(-1);
  const Int maxsub = safe.MAXSUB();
  // One chunk is at most 6 rows by cw columns, which leaves MAXSUB² words behind it for wsub. With
  // NWORK 10600 and MAXSUB 100, cw is 600 / 6 = 100.
  const Int cw = (safe.NWORK() - maxsub * maxsub) / 6;
  const Int nig = r.par(mparWord::NIG), nsf = r.par(mparWord::NSF);
  const Int nif = r.par(mparWord::NIF), nrf = r.par(mparWord::NRF);
  const Int kss = r.slot(105), ksi = r.slot(106), ksr = r.slot(108), krr = r.slot(110);
  const Int u = r.slot(117);
  const Int mss = r.slot(120), msi = r.slot(121), mii = r.slot(122), msr = r.slot(123),
            mrr = r.slot(125);
  const Int rs = r.slot(111), ri = r.slot(112), rr = r.slot(113);
  const Int src[3] = {r.slot(223), r.slot(224), r.slot(225)};
  Int prg = r.slot(159);
  const Int newFile = fileTableWord(17);
  Int sOrdered[3] = {0, 0, 0};
  // 1 means displacements alone, 2 accelerations alone and 3 both. Velocities are not part of b
  // and are tested through src[1].
  const Int b = (src[0] > 0 ? 1 : 0) + (src[2] > 0 ? 2 : 0);
  if (nsf > 0 && (b > 0 || src[1] > 0)) {
    // A column width for the transfers through WORK.
    if (cw < 1) return fail(-1);
    Real alpha = 0, beta = 0;
    bool damping = false;
    if (src[1] > 0) {
      std::array<Real, 9> v{};
      Int found = 0, e = 0;
      CARD80("MDAP", 0, 9, v, found, e);
      if (e < 0) return fail(-2);
      // The factors are taken only when the first value rounds to 0. Magnitudes up to 1e-12 become
      // exactly 0, which the later comparisons with 0.0 rely on.
      if (found > 0 && nearestInt(v[0]) == 0) {
        damping = true;
        alpha = std::abs(v[1]) > 1.0e-12 ? v[1] : 0.0;
        beta = std::abs(v[3]) > 1.0e-12 ? v[3] : 0.0;
      }
    }
    // The S-ordered matrices.
    const Int rowsOf = kss > 0 ? kss : mss;
    for (int k = 0; k < 3; ++k) {
      if (src[k] <= 0) continue;
      // Rows are partitioned like the S rows of the stiffness (or of the mass when there is no
      // stiffness) and columns like the input matrix, so the result fits the products below.
      sOrdered[k] = MPAR03(kMdi, rowsOf, kMdi, src[k], kMdi, kMa, 5, 1);
      Int f = newFile;
      if (sOrdered[k] > 0) ALSM03(kMdi, sOrdered[k], f);
      if (sOrdered[k] <= 0 || safe.IERR() < 0) return fail(-1);
    }
    // Rows of the input groups, run by run, into S order.
    Real* work = WORK();
    std::span<Real> wsub(work + 6 * cw, static_cast<std::size_t>(maxsub * maxsub));
    const Int s21 = r.slot(21), s22 = r.slot(22), s23 = r.slot(23);
    // Next row of the input matrices. It advances for every entry, also those outside S, since the
    // input order covers them too: runs of 3, 6 and 2 rows start at input rows 1, 4 and 10.
    Int counter = 1;
    for (Int g = 1; g <= nig; ++g) {
      const Int e1 = ICDR00(22, s22 + g - 1), e2 = ICDR00(22, s22 + g);
      for (Int en = e1; en < e2; ++en) {
        const Int x = ICDR00(23, s23 + en - 1);
        // A run ends where the next one starts, so array 21 needs one entry beyond the highest x.
        // The group pointers in array 22 work the same way.
        const Int p = ICDR00(21, s21 + x - 1), n = ICDR00(21, s21 + x) - p;
        if (safe.IERR() < 0) return fail(-1);
        // A longer run would not fit the 6 * cw words in front of wsub.
        if (n < 1 || n > 6) return fail(-3);
        // The S freedoms hold positions 1..nsf; an entry starting beyond them is skipped and only
        // moves the counter.
        if (p <= nsf) {
          for (int k = 0; k < 3; ++k) {
            if (src[k] <= 0) continue;
            std::vector<Int> mdi;
            if (!readMdi(kMdi, src[k], mdi)) return fail(-1);
            const MdiCopy m{mdi.data()};
            // The start of the block column after the last is one past the final column. With 250
            // columns and cw 100, the chunks start at 1, 101 and 201 and are 100, 100 and 50 wide.
            const Int cols = m.colStart(m.blockColumns() + 1) - 1;
            for (Int c = 1; c <= cols; c += cw) {
              const Int m = std::min(cw, cols - c + 1);
              Int e = 0;
              TRAM82(work, kMdi, src[k], counter, c, n, m, wsub, -1, e);
              if (e < 0) return fail(-2);
              TRAM82(work, kMdi, sOrdered[k], p, c, n, m, wsub, 1, e);
              if (e < 0) return fail(-3);
            }
          }
        }
        counter += n;
      }
    }
    if (safe.IPSW08() > 0)
      for (Int m : sOrdered)
        if (m > 0) PRSM05(kMdi, m, 3);
    const Int us = sOrdered[0], vs = sOrdered[1], as = sOrdered[2];
    Int e = 0;
    // A product with an absent matrix (identifier 0) counts as done, so callers need not test for
    // optional mass or load matrices. On failure the flag is already set and reported, and the
    // caller only has to return.
    auto op = [&](Int a, Int bb, Int c, Int iop, Int code) {
      if (a <= 0 || bb <= 0 || c <= 0) return true;
      MULT21(kMdi, a, kMdi, bb, kMdi, c, iop, e);
      if (e < 0) {
        fail(code);
        return false;
      }
      return true;
    };
    if (b == 1 || b == 3) {
      if (!op(kss, us, rs, -11, -2)) return;
      if (b == 3 && !op(mss, as, rs, -11, -3)) return;
      if (nif > 0) {
        if (!op(ksi, us, ri, -12, -4)) return;
        if (b == 3 && !op(msi, as, ri, -12, -5)) return;
      }
      if (nrf > 0) {
        if (!op(ksr, us, rr, -12, -6)) return;
        if (b == 3 && !op(msr, as, rr, -12, -7)) return;
      }
    } else if (b == 2) {
      struct Pass {
        Int ksx, msx, mxx, rx;
        bool own;
      };
      const Pass passes[2] = {{ksi, msi, mii, ri, false}, {ksr, msr, mrr, rr, true}};
      for (int k = 0; k < 2; ++k) {
        if ((k == 0 && nif <= 0) || (k == 1 && nrf <= 0)) continue;
        const Pass& x = passes[k];
        Int factor = u;
        if (x.own) {
          factor = 0;
          // The factorisation overwrites its matrix, so it works on a copy and krr stays usable.
          COPY21(kMdi, krr, kMdi, factor, kMa, newFile, -1, 4, 1, e);
          if (e < 0) return fail(-2);
          CHOL22(kMdi, factor, conditionLimit.EPSSOL, IERR);
          // This return bypasses fail(), which would replace the detailed flag that the
          // factorisation left in word 1.
          if (IERR[0] < -1000) {
            IERR[1] = 110;
            RMSG60(IELT, factor, IERR);
            return;
          }
          if (IERR[0] < 0) return fail(-2);
        }
        // d receives ksx with rows and columns exchanged, so that its rows match the factor and
        // the solve can overwrite it in place.
        Int d = MPAR03(kMdi, x.ksx, 0, 0, kMdi, kMa, 5, 4);
        Int f = newFile;
        if (d > 0) ALSM03(kMdi, d, f);
        if (d <= 0 || safe.IERR() < 0) return fail(-1);
        TRAM21(kMdi, x.ksx, kMdi, d, 2, e);
        if (e < 0) return fail(-2);
        Int em = 0;
        if (x.msx > 0) {
          em = MPAR03(kMdi, x.msx, 0, 0, kMdi, kMa, 5, 4);
          f = newFile;
          if (em > 0) ALSM03(kMdi, em, f);
          if (em <= 0 || safe.IERR() < 0) return fail(-1);
          TRAM21(kMdi, x.msx, kMdi, em, 2, e);
          if (e < 0) return fail(-3);
        }
        SUBS22(kMdi, factor, kMdi, d, 0, e);
        if (e < 0) return fail(-2);
        // Without a coupling mass, em does not exist yet: it is allocated and operation -1 fills
        // it. Otherwise it already holds the reordered msx and operation -11 accumulates the
        // product onto it.
        if (em == 0) {
          em = MPAR03(kMdi, x.mxx, kMdi, d, kMdi, kMa, 5, 1);
          f = newFile;
          if (em > 0) ALSM03(kMdi, em, f);
          if (em <= 0 || safe.IERR() < 0) return fail(-1);
          if (!op(x.mxx, d, em, -1, -4)) return;
        } else if (!op(x.mxx, d, em, -11, -4)) {
          return;
        }
        if (!op(em, as, x.rx, -11, -5)) return;
        RESM03(kMdi, d);
        RESM03(kMdi, em);
        if (x.own) RESM03(kMdi, factor);
        if (safe.IERR() < 0) return fail(-1);
      }
    }
    if (damping && b != 2) {
      const Int sets[2][3] = {{ksi, msi, ri}, {ksr, msr, rr}};
      for (int k = 0; k < 2; ++k) {
        if ((k == 0 && nif <= 0) || (k == 1 && nrf <= 0)) continue;
        const Int kx = sets[k][0], mx = sets[k][1], rx = sets[k][2];
        // Stays 0 when neither factor yields a contribution, and the product is then skipped.
        Int c = 0;
        if (beta != 0.0) {
          COPY21(kMdi, kx, kMdi, c, kMa, newFile, -2, 5, 1, e);
          if (e < 0) return fail(-6);
          if (alpha != 0.0 && mx > 0) {
            // Scaling by beta / alpha first lets mx be added unscaled and left unchanged. With
            // alpha 2 and beta 6, c becomes 3K, then 3K + M, then 6K + 2M.
            SCAL21(kMdi, c, beta / alpha, e);
            if (e >= 0) ADDM21(kMdi, c, kMdi, mx, kMdi, c, 1, e);
            if (e >= 0) SCAL21(kMdi, c, alpha, e);
          } else {
            SCAL21(kMdi, c, beta, e);
          }
        } else if (alpha != 0.0 && mx > 0) {
          COPY21(kMdi, mx, kMdi, c, kMa, newFile, -2, 5, 1, e);
          if (e >= 0) SCAL21(kMdi, c, alpha, e);
        }
        if (e < 0) return fail(-7);
        if (c > 0) {
          if (!op(c, vs, rx, -12, -8)) return;
          RESM03(kMdi, c);
          if (safe.IERR() < 0) return fail(-1);
        }
      }
    }
    if (r.slot(156) > 0 && as > 0 && r.par(22) > 0 && !op(r.slot(156), as, prg, -12, -9)) return;
  }
  // Routines called above may have changed the MPLCD in control data. Writing back the copy read
  // at the start would undo those changes.
  if (!r.rereadSlots()) return fail(-1);
  // Becomes 0 when no displacement matrix was reordered, which replaces an identifier from an
  // earlier run; slot 228 behaves alike for accelerations.
  r.setSlot(104, sOrdered[0]);
  r.setSlot(111, rs);
  r.setSlot(112, ri);
  r.setSlot(113, rr);
  r.setSlot(159, prg);
  r.setSlot(228, sOrdered[2]);
  if (!r.writeSlots()) return fail(-1);
  if (safe.IPSW08() >= 2) {
    for (Int m : {rs, ri, rr})
      if (m > 0) PRSM05(kMdi, m, 3);
    writeMessage(" UPDATED POINTERS :");
    writeMessage("    MPLCD(104)  IPRSST =" + intField(sOrdered[0], 9));
    writeMessage("    MPLCD(111)  IPRS   =" + intField(rs, 9));
    writeMessage("    MPLCD(112)  IPRI   =" + intField(ri, 9));
    writeMessage("    MPLCD(113)  IPRR   =" + intField(rr, 9));
    writeMessage("    MPLCD(159)  IPRG   =" + intField(prg, 9));
    writeMessage("    MPLCD(226)  IPRSD  =" + intField(r.slot(226), 9));
    writeMessage("    MPLCD(228)  IPRSA  =" + intField(sOrdered[2], 9));
  }
  if (trace) writeMessage(" LEAVING  SUBROUTINE MERS80");
}

}  // namespace pelmox
