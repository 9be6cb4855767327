// SVTR78 on the stress routine frame. The axes and T of the element are formed afresh by TRSI31
// for every call, the condensation arrays EKIR and EKIINV are those the element's matrix phase
// stored with it, so that the internal freedoms recovered are those its stiffness condensed.
#include "retracking/transition_stresses.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "elements/property_lookup.hpp"
#include "elements/solid_material.hpp"
#include "elements/zorvu/transition_solids.hpp"
#include "retracking/stress_frame.hpp"
#include "retracking/stress_point_choices.hpp"
#include "retracking/stress_point_records.hpp"
#include "shell/print_module.hpp"
#include "superelement/retrack_store.hpp"

namespace pelmox {

namespace {

// The routine first gathers what stays fixed for the element (nodes, thicknesses, material matrix
// D, axes and T, the stored condensation arrays, the stress points), then runs one loop over the
// columns of V. Each pass reads a displacement column with its loads and initial values, has
// TRSI32 turn them into stresses at the points, and prints or stores the result. The setup order
// matters: T and vector from TRSI31 and the stored arrays all feed TRSI32. The first negative flag
// ends the call through the local fail, so result records of earlier columns may already be
// written.
constexpr Int kGelth = 9, kPacArray = 66;

std::string fld(Int v, int w) { return intField(v, w); }

// One stored condensation array of the element (a one-column matrix of ROWS values) into OUT:
// 0, -1 data handling, -7 missing or of another shape.
Int storedArray(Int ip, Int rows, Real* out) {
  // An address below 1 means nothing was stored. Only -1 is passed on as a data handling error;
  // other refusals become -7.
  if (ip < 1) return -7;
  FrameMatrix m;
  if (const Int f = frameMatrix(ip, m); f < 0) return f == -1 ? -1 : -7;
  if (m.rows() != rows || m.columns() != 1) return -7;
  bool nonzero = false;
  const Int n = frameColumn(m, 1, out, rows, nonzero);
  if (n == -1) return -1;
  // A column that yields fewer or more values than asked for is refused, since OUT would then be
  // only partly valid.
  return n == rows ? 0 : -7;
}

}  // namespace

void SVTR78(Int IELTYP, Int IELT, Int ISE, Int IPRINT, Int ISTOR, Int IPMPAC, const Real* GELM,
            Int NGELM, Int IPMRES, Int ILOOP, Int& IERR) {
  const StressCall c{IELT, ISE, IPRINT, ISTOR, IPMPAC, GELM, NGELM, IPMRES, ILOOP};
  const Int ipsw = safe.IPSW07();
  // Sets IERR and prints the arguments in one place, so callers can write "return fail(flag)". At
  // most 100 words of GELM are printed, and none when the pointer is null.
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessageBlanks(1);
    writeMessage(" *** ERROR RETURN FROM SVTR78");
    writeMessage("     ERROR FLAG =" + fld(IERR, 5));
    writeMessage("     WITH INPUT PARAMETERS: ");
    writeMessage("     IELTYP =" + fld(IELTYP, 3) + "   IELT =" + fld(IELT, 6) + "   ISE =" +
                 fld(ISE, 5) + "  IPRINT =" + fld(IPRINT, 3) + "   ISTOR =" + fld(ISTOR, 3) +
                 "   IPMPAC =" + fld(IPMPAC, 8));
    writeMessage("     NGELM =" + fld(NGELM, 3) + "   IPMRES =" + fld(IPMRES, 8) + "   ILOOP =" +
                 fld(ILOOP, 3));
    if (GELM != nullptr && NGELM > 0) PRRM30(GELM, 1, std::min<Int>(NGELM, 100), "GELM", ISE);
  };
  if (ipsw > 3) {
    writeMessage(" ENTERING SVTR78");
    writeMessage("     WITH INPUT PARAMETERS: ");
    writeMessage("     IELTYP =" + fld(IELTYP, 3) + "   IELT =" + fld(IELT, 6) + "   ISE =" +
                 fld(ISE, 5) + "  IPRINT =" + fld(IPRINT, 3) + "   ISTOR =" + fld(ISTOR, 3) +
                 "   IPMPAC =" + fld(IPMPAC, 8));
  }
  IERR = 0;
  if (safe.NWORK() < 16062) return fail(-26);
  if (IELTYP < 36 || IELTYP > 38) return fail(-2);
  // The types 36, 37, 38 become 1, 2, 3, and k is the index into the tables below.
  const Int type = IELTYP - 35, k = type - 1;
  constexpr Int kNodes[3] = {18, 15, 12}, kDofTr[3] = {57, 54, 51}, kWords[3] = {24, 20, 16};
  constexpr Int kPoints[3] = {1, 3, 5};
  // Condensed and own freedoms add up to 59: type 36 has 57 and 2, type 37 has 54 and 5, type 38
  // has 51 and 8. ndofre is one above the element's own count, so 58, 55 or 52.
  const Int nnod = kNodes[k], ndoftr = kDofTr[k], ndofin = 59 - ndoftr, ndofre = ndoftr + 1;
  const Int L = kWords[k];

  // Nodes; thicknesses of the shell points from their GELTH records.
  static thread_local StressFrameElement e;
  // The frame element is kept between calls, so it must be emptied before frameNodes fills it for
  // this element.
  e.clear();
  if (const Int f = frameNodes(c, nnod, e); f < 0) return fail(f);
  Real TH[5] = {0, 0, 0, 0, 0};
  // A positive word L + 9 is one GELTH reference for the whole element. With -1 each thickness
  // point has its own reference from word L + 13 on: type 38 has L = 16 and reads words 29 to 33
  // for its 5 points.
  const Int g = gelmInteger(c, L + 9);
  if (g == 0 || g < -1) return fail(-4);
  for (Int j = 1; j <= (g > 0 ? 1 : kPoints[k]); ++j) {
    const Int number = g > 0 ? g : gelmInteger(c, L + 12 + j);
    std::array<Real, 4> rec{};
    Int idtype = 0, f = 0;
    FREF80(IELT, 6, number, 4, rec, idtype, f);
    if (f < 0) return fail(-3);
    if (idtype != kGelth) return fail(-4);
    // All five entries are filled, even for a type with fewer points, because the whole TH array
    // is handed to TRSI31 and TRSI32.
    if (g > 0) std::fill(TH, TH + 5, rec[1]);
    else TH[j - 1] = rec[1];
  }
  // Written as a negated comparison so that a NaN thickness fails as well as zero or a negative
  // one.
  for (Int j = 0; j < kPoints[k]; ++j)
    if (!(TH[j] > 0)) return fail(-4);
  Real D[36] = {}, Tm[9] = {};
  {
    Int f = 0;
    DMAT86(D, Tm, IELT, ISE, gelmInteger(c, L + 2), safe.IW(), safe.IPSW03(), f);
    if (f < 0) return fail(-3);
  }
  // The element's axes and T, and its stored condensation arrays.
  static thread_local std::array<Real, 45> vector;
  static thread_local std::vector<Real> T;
  // 416 is 52 times 8 and 64 is 8 times 8, the sizes of type 38. The smaller types need less (58
  // times 2 is 116, 55 times 5 is 275), yet every type's stored arrays must have the full 416 and
  // 64 rows.
  static thread_local std::array<Real, 416> ekir;
  static thread_local std::array<Real, 64> ekiinv;
  T.assign(static_cast<std::size_t>(ndofre * ndoftr), 0.0);
  {
    Int f = 0;
    // T and vector from this call are used again by TRSI32 for every result column, so they must
    // not change inside the loop.
    TRSI31(e.X.data(), e.Y.data(), e.Z.data(), TH, type, ndoftr, ndofin, ndofre, D, ISE, 3,
           0.0, 1, safe.IW(), safe.IPSW03(), nullptr, vector.data(), nullptr,
           nullptr, T.data(), f);
    if (f < 0) return fail(-3);
  }
  {
    const Int p14 = readMplcdSlot(e.ipmplc, 14);
    const Int entry = ICDR00(14, p14 + ISE - 1);
    if (safe.IERR() < 0) return fail(-1);
    // The positions of the two arrays depend on words 2 and 3 of the element's entry: with s2 = 20
    // and s3 = 3 they are slots 38 and 39. Both words must be read without error before they are
    // used as offsets.
    const Int s2 = elementSlot(entry, 2), s3 = elementSlot(entry, 3);
    if (safe.IERR() < 0) return fail(-1);
    if (const Int f = storedArray(elementSlot(entry, s2 + 3 * s3 + 9), 416, ekir.data()); f < 0)
      return fail(f);
    if (const Int f = storedArray(elementSlot(entry, s2 + 3 * s3 + 10), 64, ekiinv.data()); f < 0)
      return fail(f);
  }
  // Stress points: a transition always takes the 2 by 2 by 2 grid; a GELSTRP reference only
  // brings ICGP74's warning.
  Int ni = 2, nj = 2, nk = 2, icoref = IELTYP;
  if (const Int istrpo = gelmInteger(c, L + 8); istrpo >= 1) {
    Int flag = 0;
    ICGP74(IELT, ISE, IELTYP, istrpo, ISTOR, icoref, ni, nj, nk, flag);
    if (ni > 3 || nj > 3 || nk > 3) return fail(-5);
    if (flag > 0) IERR = flag;
  }
  const Int nsp = ni * nj * nk;
  // The buffers sig, xs, ys and zs are laid out for 64 points.
  if (nsp > 64) return fail(-55);
  // Holds ICGP74's warning, or 0, which is what a call that succeeds returns in IERR.
  const Int keep = IERR;

  // The element's matrices: displacements, loads on the condensed freedoms, initial values of
  // the brick's 20 nodes (6 rows each).
  e.nnod = 20;
  if (const Int f = frameMatrices(c, e); f < 0) return fail(f == -6 ? -7 : f);
  e.nnod = nnod;
  const Int nres = e.V.columns();
  FrameMatrix fim;
  {
    Int macd[15] = {};
    Int at = ICDR00(kPacArray, IPMPAC + ISE - 1);
    if (safe.IERR() < 0) return fail(-1);
    NCDR01(retrackArray::MACD, at, 15, macd);
    if (safe.IERR() < 0) return fail(-1);
    // Word 13 of MACD points to the loads on the condensed freedoms. Below 1 there are none, and
    // fi stays zero for all columns.
    if (macd[12] >= 1) {
      if (const Int f = frameMatrix(macd[12], fim); f < 0) return fail(f == -1 ? -1 : -7);
      // One row per condensed freedom and one column per result column of V are required, for type
      // 37 thus 5 rows.
      if (fim.rows() != ndofin || fim.columns() != nres) return fail(-7);
      if (e.V.controlWords() + e.eps.controlWords() + e.sig.controlWords() + fim.controlWords() >
          safe.NIWORK())
        return fail(-25);
    }
  }

  static thread_local std::vector<Real> column, record;
  static thread_local std::array<Real, 6 * 64> sig;
  static thread_local std::array<Real, 64> xs, ys, zs;
  static thread_local std::array<Real, 120> epsoi, sigoi;
  static thread_local std::array<Real, 60> uhex;
  static thread_local std::array<Real, 20> xh, yh, zh;
  std::array<Real, 8> fi{};
  // Sized for the larger of the two row counts, so a V of the wrong height can still be read and
  // is then refused with -6 in the loop.
  column.assign(static_cast<std::size_t>(std::max<Int>(e.V.rows(), ndoftr)), 0.0);
  // Record room for the points and a complex pair of values (never cut).
  record.assign(static_cast<std::size_t>(9 + 4 * nsp + 5 + 12 * nsp), 0.0);
  const Int nrec = static_cast<Int>(record.size());
  std::vector<Int> ipoint(static_cast<std::size_t>(nsp)), ixpos(static_cast<std::size_t>(nsp));
  for (Int i = 0; i < nsp; ++i) ipoint[static_cast<std::size_t>(i)] = i + 1, ixpos[static_cast<std::size_t>(i)] = 4 * i + 1;
  std::vector<Real> xyz(static_cast<std::size_t>(3 * nsp));
  const Int user = gelmInteger(c, 1);
  // realPart and ires are declared outside the loop because the second column of a complex pair
  // depends on what the first one left in them.
  bool realPart = false, pointsWritten = false;
  Int ires = 0, handled = 0;
  for (Int kc = 1; kc <= nres; ++kc) {
    ++handled;
    Int icplx = 0;
    if (ISTOR > 0) {
      frameResultCase(c, kc, nres, realPart, ires, icplx);
      if (safe.IERR() < 0) return fail(-1);
    }
    bool nonzero = false;
    const Int got = frameColumn(e.V, kc, column.data(), static_cast<Int>(column.size()), nonzero);
    if (got == -1) return fail(-1);
    if (got != ndoftr) return fail(-6);
    fi.fill(0.0);
    if (fim.present) {
      const Int n = frameColumn(fim, kc, fi.data(), 8, nonzero);
      if (n == -1) return fail(-1);
      if (n != ndofin) return fail(-7);
    }
    bool strains = false, stresses = false;
    // The arrays are cleared for each column, so an absent matrix counts as zero initial values
    // and nothing is left over from the column before.
    epsoi.fill(0.0), sigoi.fill(0.0);
    if (e.eps.present) {
      const Int n = frameColumn(e.eps, kc, epsoi.data(), 120, strains);
      if (n == -1) return fail(-1);
      if (n < 0) return fail(-7);
    }
    if (e.sig.present) {
      const Int n = frameColumn(e.sig, kc, sigoi.data(), 120, stresses);
      if (n == -1) return fail(-1);
      if (n < 0) return fail(-6);
    }
    if (ipsw > 2) PRRM30(column.data(), ndoftr, 1, "DISG", ISE);
    Int f = 0;
    // Takes the column's freedoms, loads and initial values and gives six stresses per point in
    // sig, with the point coordinates in xs, ys and zs.
    TRSI32(e.X.data(), e.Y.data(), e.Z.data(), TH, type, ndoftr, ndofin, ndofre, column.data(),
           initialStateFlag(strains, stresses), epsoi.data(), sigoi.data(), D, ISE, ni, nj, nk,
           safe.IW(), safe.IPSW03(), vector.data(), ekiinv.data(), ekir.data(), T.data(),
           fi.data(), uhex.data(), xh.data(), yh.data(), zh.data(), sig.data(), xs.data(),
           ys.data(), zs.data(), f);
    if (f < 0) return fail(-3);
    if (ipsw > 2) PRRM30(sig.data(), 6, nsp, " SIG", ISE);
    // The coordinates are first known after TRSI32 has run, so the point record is written in the
    // first pass, ahead of the first stress record, and not again. A V without columns writes
    // neither.
    if (ISTOR > 0 && !pointsWritten) {
      for (Int i = 0; i < nsp; ++i) {
        const auto q = static_cast<std::size_t>(i);
        // Coordinates are regrouped point by point: point 2 goes to xyz[3], xyz[4] and xyz[5].
        xyz[3 * q] = xs[q], xyz[3 * q + 1] = ys[q], xyz[3 * q + 2] = zs[q];
      }
      Int r = 0;
      DPOI74(ISE, IELTYP, ni, nj, nk, nsp, 0, 0, icoref, ipoint.data(), ixpos.data(), xyz.data(),
             nullptr, nrec, record.data(), r);
      if (r < 0) return fail(-3);
      pointsWritten = true;
    }
    if (IPRINT > 1)
      printSolidStressBlock(ILOOP, user, kc, nsp, xs.data(), ys.data(), zs.data(), sig.data(),
                            "TRSI");
    if (ISTOR > 0) {
      Int r = 0;
      VSTR74("RVSTRESS", ires, ISE, IELTYP, icplx, -1, nsp, 6, ipoint.data(), sig.data(), nrec,
             record.data(), r);
      if (r < 0) return fail(-3);
    }
  }
  if (handled != nres) return fail(-8);
  if (safe.IERR() < 0) return fail(-1);
  IERR = keep;
  if (ipsw > 3) writeMessage(" LEAVING SVTR78");
}

}  // namespace pelmox
