// SVLH78 and SVHI78 on the stress routine frame. The LHEX forms its condensation matrices A1
// and A2 with the integration order of its stiffness (its GELINT record, 2 by default), so that
// the mode amplitudes recovered are those the stiffness condensed.
#include "retracking/hexahedron_stresses.hpp"

#include <array>
#include <span>

#include "control/line_helpers.hpp"
#include "control/program_parameters.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "elements/property_lookup.hpp"
#include "elements/zorvu/hexahedron20.hpp"
#include "elements/solid_material.hpp"
#include "elements/zorvu/hexahedron8.hpp"
#include "retracking/stress_frame.hpp"
#include "retracking/stress_point_choices.hpp"
#include "retracking/stress_point_records.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

namespace {

// Gives the stresses of 8-node and 20-node hexahedra by handing solidStresses two functions, one
// that chooses the point grid and prepares the element and one that computes a result column. The
// 8-node element also has a split route: lhexStressReadAhead gathers the inputs, lhexStressCompute
// does the arithmetic on the job's own arrays, and lhexStressWrite prints and stores. The job
// carries all results between these steps, with the /MATDAT/ copies that keep the shared state as
// a one-by-one run would leave it. A job marked plain goes back through SVLH78.
constexpr Int kGelint = 53;
constexpr SolidStressKind kLhex{"SVLH78", 21, 8, "LHEX", 14, 48, -6, -7};
constexpr SolidStressKind kIhex{"SVHI78", 20, 20, "IHEX", 26, 120, -8, -7};

// Grid of a hexahedron: its GELSTRP choice (word ISTRPO of GELM) or 2 by 2 by 2.
Int hexahedronGrid(const StressCall& c, Int eltyp, Int strpoWord, SolidStressPoints& p) {
  // With a word of 0 or less the defaults stand and the flag is 0, giving 2 * 2 * 2 = 8 points. A
  // chosen grid of 3 by 2 by 2 gives 12.
  const Int istrpo = gelmInteger(c, strpoWord);
  Int flag = 0, ni = 2, nj = 2, nk = 2, icoref = eltyp;
  if (istrpo > 0) ICGP74(c.IELT, c.ISE, eltyp, istrpo, c.ISTOR, icoref, ni, nj, nk, flag);
  // A choice read without error brings its own reference in icoref; with nothing to store the
  // element type replaces it.
  if (flag == 0 && istrpo > 0 && c.ISTOR < 1) icoref = eltyp;
  p = {ni, nj, nk, ni * nj * nk, icoref};
  return flag;
}

}  // namespace

void SVLH78(Int IELT, Int ISE, Int IPRINT, Int ISTOR, Int IPMPAC, const Real* GELM, Int NGELM,
            Int IPMRES, Int ILOOP, Int& IERR) {
  const StressCall c{IELT, ISE, IPRINT, ISTOR, IPMPAC, GELM, NGELM, IPMRES, ILOOP};
  // choose fills A1 and A2 and kernel reads them, so choose must run first for the same element
  // and on the same thread. A1 is 24 freedoms by 9 modes, A2 is 9 by 9.
  static thread_local std::array<Real, 24 * 9> A1;
  static thread_local std::array<Real, 81> A2;
  Int points = 2;
  auto choose = [&](const StressFrameElement& e, const Real* D, SolidStressPoints& p) -> Int {
    const Int flag = hexahedronGrid(c, 21, 20, p);
    if (p.NOI > 3) return -55;
    points = p.NOI;
    // Integration order of the stiffness: GELINT word 3, else 2.
    Int nip = 2;
    if (const Int number = gelmInteger(c, 16); number > 0) {
      std::array<Real, 5> rec{};
      Int idtype = 0, f = 0;
      FREF80(IELT, 3, number, 5, std::span<Real>(rec), idtype, f);
      if (f < 0) return -3;
      // A record of another type, or one whose word 2 is not 1, leaves the order at 2. Type 53
      // with word 2 = 1 and word 3 = 3 makes it 3.
      if (idtype == kGelint && nearestInt(rec[1]) == 1) nip = nearestInt(rec[2]);
    }
    // f starts negative so that LHEX31 runs both when the short path is not allowed and when
    // lhexCondensation fails. Just a failure of LHEX31 itself then gives -3.
    Int f = -1;
    if (lhexStressesCondenseOnly && safe.IPSW03() < 2)
      lhexCondensation(A1.data(), A2.data(), D, e.X.data(), e.Y.data(), e.Z.data(), nip, f);
    static thread_local std::array<Real, 576> ek;
    static thread_local std::array<Real, 1089> ekk;
    static thread_local std::array<Real, 198> db;
    if (f < 0)
      LHEX31(ek.data(), A1.data(), A2.data(), D, e.X.data(), e.Y.data(), e.Z.data(), nip, 1,
             ekk.data(), db.data(), ISE, safe.IW(), safe.IPSW03(), f);
    if (f < 0) return -3;
    if (safe.IPSW07() > 5) {
      PRRM30(A1.data(), 24, 9, " A1 ", ISE);
      PRRM30(A2.data(), 9, 9, " A2 ", ISE);
    }
    return flag;
  };
  auto kernel = [&](const StressFrameElement& e, const Real* D, const Real* DISG, Int flag,
                    Real* EPSOI, const Real* SIGOI, Real* SIG, Real* XS, Real* YS, Real* ZS) {
    Int f = 0;
    LHEX32(SIG, XS, YS, ZS, A1.data(), A2.data(), D, e.X.data(), e.Y.data(), e.Z.data(), DISG,
           flag, EPSOI, SIGOI, 1, points, ISE, safe.IW(), safe.IPSW03(), f);
    return f;
  };
  IERR = solidStresses(c, kLhex, choose, kernel);
}

// The window's steps follow solidStresses for kLhex with the default 2 by 2 by 2 points: the
// reads up to the kernel, the kernel per column, then per column the result case, RDPOINTS
// with the first stored column, the print and RVSTRESS.
namespace {
// With 8 points this is 9 + 32 + 5 + 96 = 142 words, the room handed to both DPOI74 and VSTR74.
constexpr Int kLhexPoints = 8, kLhexRecordWords = 9 + 4 * kLhexPoints + 5 + 12 * kLhexPoints;
}  // namespace

bool lhexStressWindowElement(const Real* GELM, Int NGELM) {
  const StressCall c{0, 0, 0, 0, 0, GELM, NGELM, 0, 0};
  // Word 20 is the grid choice that SVLH78 passes to hexahedronGrid. The compute and write steps
  // have 2 points a direction written into them, so an element with a choice must not enter.
  return gelmInteger(c, 20) <= 0;
}

bool lhexStressReadAhead(LhexStressJob& job) {
  StressCall& c = job.c;
  c.GELM = job.gelm.data();
  // Taken before DMAT86 can change /MATDAT/, so that a plain job can start SVLH78 from the same
  // state.
  job.before = matdat;
  // Copied here because lhexStressCompute may run on another thread and takes job.IW instead of
  // asking safe.
  job.IW = safe.IW();
  StressFrameElement& e = job.e;
  e.clear();
  if (frameNodes(c, kLhex.nnod, e) < 0 || frameFreedoms(e) < 0) return false;
  // Three freedoms at 8 nodes make 24 the least; the upper limit of 48 is also the size of column
  // below.
  if (e.ndoft < 3 * kLhex.nnod || e.ndoft > kLhex.maxFreedoms) return false;
  Real T[9] = {};
  Int f = 0;
  DMAT86(job.D, T, c.IELT, c.ISE, gelmInteger(c, kLhex.materialWord), safe.IW(), safe.IPSW03(), f);
  job.after = matdat;
  if (f < 0) return false;
  job.nip = 2;
  if (const Int number = gelmInteger(c, 16); number > 0) {
    std::array<Real, 5> rec{};
    Int idtype = 0;
    FREF80(c.IELT, 3, number, 5, std::span<Real>(rec), idtype, f);
    if (f < 0) return false;
    if (idtype == kGelint && nearestInt(rec[1]) == 1) job.nip = nearestInt(rec[2]);
  }
  if (frameMatrices(c, e) < 0) return false;
  const Int nres = e.V.columns();
  job.nres = nres;
  const auto n = static_cast<std::size_t>(nres);
  job.disg.assign(24 * n, 0.0);
  // The zeros stay when the element has no initial strains or stresses, as those columns are then
  // not read.
  job.epsoi.assign(48 * n, 0.0);
  job.sigoi.assign(48 * n, 0.0);
  job.state.assign(n, 0);
  std::array<Real, 48> column{};
  for (Int k = 1; k <= nres; ++k) {
    const auto q = static_cast<std::size_t>(k - 1);
    bool nonzero = false;
    const Int got = frameColumn(e.V, k, column.data(), kLhex.maxFreedoms, nonzero);
    // A column must hold exactly ndoft values, because the positions in iblo index into it.
    if (got < 0 || got != e.ndoft) return false;
    // Picks the 24 element freedoms out of a column of up to 48 values. iblo counts from 1, so
    // iblo[m] = 4 takes column[3].
    for (std::size_t m = 0; m < 24; ++m)
      job.disg[24 * q + m] = column[static_cast<std::size_t>(e.iblo[m] - 1)];
    bool strains = false, stresses = false;
    if (e.eps.present && frameColumn(e.eps, k, job.epsoi.data() + 48 * q, 48, strains) < 0)
      return false;
    if (e.sig.present && frameColumn(e.sig, k, job.sigoi.data() + 48 * q, 48, stresses) < 0)
      return false;
    job.state[q] = initialStateFlag(strains, stresses);
  }
  return true;
}

void lhexStressCompute(LhexStressJob& job) {
  if (job.plain) return;
  const StressFrameElement& e = job.e;
  // Both tests come before the kernel, so an element that would fail is set aside here and SVLH78
  // gives its flag at its turn.
  if (!lhexCondensationQuietly(job.A1.data(), job.A2.data(), job.D, e.X.data(), e.Y.data(),
                               e.Z.data(), job.nip) ||
      !lhexStressPointsValid(e.X.data(), e.Y.data(), e.Z.data(), 2)) {
    job.plain = true;
    return;
  }
  const auto n = static_cast<std::size_t>(job.nres);
  job.sig.assign(48 * n, 0.0);
  job.xs.assign(8 * n, 0.0);
  job.ys = job.xs, job.zs = job.xs;
  const bool print = job.c.IPRINT > 1;
  job.lines.resize(print ? 8 * n : 0);
  const Int user = gelmInteger(job.c, 1);
  for (std::size_t q = 0; q < n; ++q) {
    Real* sig = job.sig.data() + 48 * q;
    Real *xs = job.xs.data() + 8 * q, *ys = job.ys.data() + 8 * q, *zs = job.zs.data() + 8 * q;
    Int f = 0;
    LHEX32(sig, xs, ys, zs, job.A1.data(), job.A2.data(), job.D, e.X.data(), e.Y.data(),
           e.Z.data(), job.disg.data() + 24 * q, job.state[q], job.epsoi.data() + 48 * q,
           job.sigoi.data() + 48 * q, 1, 2, job.c.ISE, job.IW, 0, f);
    if (f < 0) {
      // Columns already computed are dropped: lhexStressWrite looks at plain first and has SVLH78
      // redo the whole element, so no column is printed twice.
      job.plain = true;
      return;
    }
    // The lines are only formed here and printed later in element order. Cases and points are
    // numbered from 1, and point p has its six stresses from sig + 6 * p.
    if (print)
      for (std::size_t p = 0; p < 8; ++p)
        job.lines[8 * q + p] = solidStressLine(user, static_cast<Int>(q) + 1, static_cast<Int>(p) + 1,
                                               xs[p], ys[p], zs[p], sig + 6 * p, kLhex.tag);
  }
}

Int lhexStressWrite(LhexStressJob& job) {
  const StressCall& c = job.c;
  if (job.plain) {
    // SVLH78 reads everything again, so /MATDAT/ must first go back to its state before the
    // read-ahead.
    matdat = job.before;
    Int f = 0;
    SVLH78(c.IELT, c.ISE, c.IPRINT, c.ISTOR, c.IPMPAC, c.GELM, c.NGELM, c.IPMRES, c.ILOOP, f);
    return f;
  }
  // Reads of later elements may have moved /MATDAT/ on by now; this puts back what DMAT86 left for
  // this element.
  matdat = job.after;
  auto fail = [&](Int flag) {
    stressErrorBlock(kLhex.name, flag, c, kLhex.parameterLines);
    return flag;
  };
  static thread_local std::vector<Real> record;
  record.assign(static_cast<std::size_t>(kLhexRecordWords), 0.0);
  Int ipoint[kLhexPoints], ixpos[kLhexPoints];
  // ixpos is the first word of each point when a point takes four words: 1, 5, 9 and so on up to
  // 29.
  for (Int i = 0; i < kLhexPoints; ++i) ipoint[i] = i + 1, ixpos[i] = 4 * i + 1;
  const Int nres = job.nres;
  bool realPart = false, pointsWritten = false;
  Int ires = 0;
  for (Int k = 1; k <= nres; ++k) {
    const auto q = static_cast<std::size_t>(k - 1);
    Int icplx = 0;
    if (c.ISTOR > 0) {
      frameResultCase(c, k, nres, realPart, ires, icplx);
      if (safe.IERR() < 0) return fail(-1);
    }
    const Real* sig = job.sig.data() + 48 * q;
    if (c.ISTOR > 0 && !pointsWritten) {
      // Regroups the three coordinate arrays into x, y, z per point; point 2 fills xyz[3] to
      // xyz[5].
      Real xyz[3 * kLhexPoints];
      for (std::size_t p = 0; p < kLhexPoints; ++p)
        xyz[3 * p] = job.xs[8 * q + p], xyz[3 * p + 1] = job.ys[8 * q + p],
        xyz[3 * p + 2] = job.zs[8 * q + p];
      Int g = 0;
      DPOI74(c.ISE, kLhex.eltyp, 2, 2, 2, kLhexPoints, 0, 0, kLhex.eltyp, ipoint, ixpos, xyz,
             nullptr, kLhexRecordWords, record.data(), g);
      if (g < 0) return fail(-3);
      pointsWritten = true;
    }
    if (c.IPRINT > 1) {
      CHGPAG(static_cast<Int4>(kLhexPoints + 2));
      WRLINE(std::string_view(solidStressHeading(c.ILOOP)));
      for (std::size_t p = 0; p < kLhexPoints; ++p) WRLINE(std::string_view(job.lines[8 * q + p]));
    }
    if (c.ISTOR > 0) {
      Int g = 0;
      VSTR74("RVSTRESS", ires, c.ISE, kLhex.eltyp, icplx, -1, kLhexPoints, 6, ipoint, sig,
             kLhexRecordWords, record.data(), g);
      if (g < 0) return fail(-3);
    }
  }
  // Catches a data handling error left by the printing or storing. Otherwise the flag is 0, since
  // without a grid choice hexahedronGrid gives no positive flag either.
  if (safe.IERR() < 0) return fail(-1);
  return 0;
}

void SVHI78(Int IELT, Int ISE, Int IPRINT, Int ISTOR, Int IPMPAC, const Real* GELM, Int NGELM,
            Int IPMRES, Int ILOOP, Int& IERR) {
  const StressCall c{IELT, ISE, IPRINT, ISTOR, IPMPAC, GELM, NGELM, IPMRES, ILOOP};
  {
    // The nonlinear sibling's path needs program parameter 1 to be 2, which this program
    // never sets; the parameter is still read, as a failure to read it ends the element.
    Int value = 0, f = 0;
    GETP80(1, value, f);
    if (f < 0) {
      IERR = -3;
      return stressErrorBlock("SVHI78", IERR, c);
    }
  }
  // Set by choose and read by kernel, both through the reference capture.
  Int grid[3] = {2, 2, 2};
  auto choose = [&](const StressFrameElement&, const Real*, SolidStressPoints& p) -> Int {
    const Int flag = hexahedronGrid(c, 20, 32, p);
    // Four points a direction is the limit because the kernel's buffers hold 4 * 4 * 4 = 64
    // points. The grid is taken over only after this test.
    if (p.NOI > 4 || p.NOJ > 4 || p.NOK > 4) return -5;
    grid[0] = p.NOI, grid[1] = p.NOJ, grid[2] = p.NOK;
    return flag;
  };
  auto kernel = [&](const StressFrameElement& e, const Real* D, const Real* DISG, Int flag,
                    Real* EPSOI, const Real* SIGOI, Real* SIG, Real* XS, Real* YS, Real* ZS) {
    Int f = 0;
    static thread_local std::array<Real, 6 * 64> sig;
    static thread_local std::array<Real, 64> x, y, z;
    IHEX32(sig.data(), x.data(), y.data(), z.data(), DISG, flag, EPSOI, SIGOI, e.X.data(),
           e.Y.data(), e.Z.data(), D, grid[0], grid[1], grid[2], ISE, safe.IW(), safe.IPSW03(), f);
    // IHEX32 writes into buffers sized for the largest grid; this hands over the chosen number of
    // points, 12 for a grid of 3 by 2 by 2.
    takeKernelPoints(grid[0] * grid[1] * grid[2], sig.data(), x.data(), y.data(), z.data(), SIG, XS, YS, ZS);
    return f;
  };
  IERR = solidStresses(c, kIhex, choose, kernel);
}

}  // namespace pelmox
