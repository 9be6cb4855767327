// SSSE78 and XYZ3. Result columns are gathered into batches of at most ten across column
// partitions; the kernel turns the rotations of its batch into nodal components, so each batch
// is gathered afresh. The stress points are stored before the first result case, so that an
// element without result cases still has them.
#include "retracking/curved_beam_stresses.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "elements/solid_section_beam_properties.hpp"
#include "elements/zorvu/solid_section_beam_stresses.hpp"
#include "retracking/stress_frame.hpp"
#include "retracking/stress_point_records.hpp"
#include "shell/print_module.hpp"
#include "superelement/retrack_store.hpp"

namespace pelmox {

namespace {

// The constants are tied together: kBatch cases of kNsp points give the 20 rows of the stress and
// moment buffers in SSSE78, and kRows is three nodes of six displacement words. Changing one means
// changing the buffers too.
constexpr Int kType = 23, kNsv = 7, kNsp = 2, kBatch = 10, kRows = 18, kRecordWords = 100;
constexpr Real kPoint = 0.5773502691896257;

void parameterLines(const StressCall& c) {
  writeMessage("     IELT =" + intField(c.IELT, 6) + " ISE =" + intField(c.ISE, 5) + " IPRINT =" +
               intField(c.IPRINT, 3) + " ISTOR =" + intField(c.ISTOR, 3) + " IPMPAC=" +
               intField(c.IPMPAC, 8) + " NGELM =" + intField(c.NGELM, 3));
  writeMessage("     IPMRES =" + intField(c.IPMRES, 8) + " ILOOP =" + intField(c.ILOOP, 3));
}

// ILOOP from 5 on labels the second column LOADCASE, below that DDVECTOR; the columns line up with
// those of pointLine.
std::string heading(Int ILOOP) {
  return std::string(ILOOP >= 5 ? " ELEMENT LOADCASE POINT         X         Y         Z"
                                : " ELEMENT DDVECTOR POINT         X         Y         Z") +
         std::string(7, ' ') + "SIGMX     SIGBY" + std::string(6, ' ') +
         "SIGBZ    TAUBXY    TAUTXY    TAUBXZ    TAUTXZ";
}

// S must hold the kNsv stresses of one point consecutively, so the caller first gathers them out
// of the kernel's column-wise table.
std::string pointLine(Int user, Int v, Int p, Real x, Real y, Real z, const Real* s) {
  std::string line = intField(user, 5) + intField(v, 8) + intField(p, 8) + "    ";
  for (Real r : {x, y, z}) line += realField("(1PE10.3)", r);
  for (Int q = 0; q < kNsv; ++q) line += realField("(1PE10.3)", s[q]);
  return line + " SECB";
}

}  // namespace

void XYZ3(Real& X, Real& Y, Real& Z, const Real* XG, const Real* YG, const Real* ZG, Real XI) {
  // Quadratic shape functions for nodes at -1, 0 and +1, so the middle node must come second. At
  // XI = -0.57735 they are 0.4553, 0.6667 and -0.1220, which sum to 1.
  const Real n[3] = {-XI * (1.0 - XI) / 2.0, 1.0 - XI * XI, XI * (1.0 + XI) / 2.0};
  X = n[0] * XG[0] + n[1] * XG[1] + n[2] * XG[2];
  Y = n[0] * YG[0] + n[1] * YG[1] + n[2] * YG[2];
  Z = n[0] * ZG[0] + n[1] * ZG[1] + n[2] * ZG[2];
}

void SSSE78(Int IELT, Int ISE, Int IPRINT, Int ISTOR, Int IPMPAC, const Real* GELM, Int NGELM,
            Int ISTIF, Int IPMRES, Int ILOOP, Real* SIGT, Int& IERR) {
  IERR = 0;
  const StressCall c{IELT, ISE, IPRINT, ISTOR, IPMPAC, GELM, NGELM, IPMRES, ILOOP};
  const Int trace = safe.IPSW07();
  // Sets IERR and prints the call's arguments; since it returns nothing, "return fail(...)" leaves
  // the routine in one statement.
  auto fail = [&](Int flag) {
    IERR = flag;
    stressErrorBlock("SSSE78", IERR, c, parameterLines);
  };
  if (trace >= 3) {
    writeMessageBlanks(1);
    writeMessage(" ENTERING SSSE78");
  }
  if (trace >= 4) {
    writeMessage("     WITH INPUT PARAMETERS: ");
    parameterLines(c);
    PRRM30(GELM, 1, std::max<Int>(NGELM, 1), "GELM", ISE);
  }
  StressFrameElement e;
  if (const Int f = frameNodes(c, 3, e); f < 0) return fail(f);
  // The 0.1 guards the truncation: a number held as 41.99999 still gives 42. The printed table
  // shows this number, the trace lines show ISE.
  const Int user = static_cast<Int>(GELM[0] + 0.1);
  std::array<Real, 9> coord{};
  // Node by node, x, y, z: node k takes words 3k to 3k + 2.
  for (std::size_t k = 0; k < 3; ++k) coord[3 * k] = e.X[k], coord[3 * k + 1] = e.Y[k], coord[3 * k + 2] = e.Z[k];
  SecbProperties props;
  if (const Int f = secbProperties(IELT, GELM, NGELM, coord, props); f < 0) return fail(f);

  Real xs[kNsp] = {}, ys[kNsp] = {}, zs[kNsp] = {}, xyz[3 * kNsp] = {};
  for (Int p = 0; p < kNsp; ++p) {
    XYZ3(xs[p], ys[p], zs[p], e.X.data(), e.Y.data(), e.Z.data(), p == 0 ? -kPoint : kPoint);
    xyz[3 * p] = xs[p], xyz[3 * p + 1] = ys[p], xyz[3 * p + 2] = zs[p];
  }
  std::vector<Real> record(kRecordWords, 0.0);
  const Int ipoint[kNsp] = {1, 2}, ixpos[kNsp] = {1, 5};
  if (ISTOR > 0) {
    Int f = 0;
    DPOI74(ISE, kType, 2, 1, 1, kNsp, 0, 0, kType, ipoint, ixpos, xyz, nullptr, kRecordWords,
           record.data(), f);
    if (f < 0) return fail(-3);
  }

  // The displacement matrix V of the element control block.
  Int ipmacd = ICDR00(66, IPMPAC + ISE - 1);
  // The data handling reports through safe.IERR, so it is tested after each read, before the value
  // read is used as the next address.
  if (safe.IERR() < 0) return fail(-1);
  Int macd[6] = {};
  NCDR01(retrackArray::MACD, ipmacd, 6, macd);
  if (safe.IERR() < 0) return fail(-1);
  FrameMatrix V;
  if (macd[4] < 1) return fail(-7);
  // A -6 from the frame becomes -7, because here -6 is kept for a failure of SECB32.
  if (const Int f = frameMatrix(macd[4], V); f < 0) return fail(f == -6 ? -7 : f);
  const Int nres = V.columns();

  const Real alfa[3] = {90.0, 90.0, 90.0};
  std::vector<Real> disg(static_cast<std::size_t>(kRows * kBatch), 0.0);
  std::array<Real, 20 * kNsv> sigb{};
  std::array<Real, 20 * 6> mom{};
  std::array<Real, 24> fgeo{};
  // realPart and ires carry over from one result case to the next, so they live outside the batch
  // loop.
  bool realPart = false;
  Int ires = 0, handled = 0, inBatch = 0;
  for (Int v = 1; v <= nres; ++v) {
    bool nonzero = false;
    const Int n = frameColumn(V, v, disg.data() + kRows * inBatch, kRows, nonzero);
    if (n == -1) return fail(-1);
    if (n != kRows) return fail(-7);
    ++inBatch;
    // The kernel runs when the batch is full or the last column is in: 23 columns give batches of
    // 10, 10 and 3. Without columns the loop is skipped and SIGT stays untouched.
    if (inBatch < kBatch && v < nres) continue;
    Int f = 0;
    SECB32(disg.data(), e.X.data(), e.Y.data(), e.Z.data(), props.aid.data(), alfa, ISE, inBatch,
           props.E, props.th.data(), props.rex.data(), props.NY, sigb.data(), mom.data(),
           fgeo.data(), static_cast<Int4>(safe.IW()), safe.IPSW03(), f);
    if (f < 0) return fail(-6);
    if (trace >= 3) {
      // Printed after the kernel call, so the rotations appear already turned into nodal
      // components.
      PRRM30(disg.data(), kRows, inBatch, "DISG", ISE);
      PRRM30(sigb.data(), 20, kNsv, "SIG", ISE);
    }
    if (ISTIF == 1) {
      // Each symmetric tensor takes three words of FGEO, the two shears written twice and the
      // other four words zero. Every batch overwrites SIGT, so the last one remains.
      for (Int j = 0; j < 8; ++j) {
        Real* t = SIGT + 9 * j;
        const Real* s = fgeo.data() + 3 * j;
        std::fill(t, t + 9, 0.0);
        t[0] = s[0], t[1] = s[1], t[2] = s[2], t[3] = s[1], t[6] = s[2];
      }
    }
    if (IPRINT >= 2) {
      CHGPAG(static_cast<Int4>(2 * inBatch + 2));
      WRLINE(std::string_view(heading(ILOOP)));
    }
    if (trace >= 3) {
      writeMessageBlanks(1);
      writeMessage(heading(5));
    }
    for (Int b = 0; b < inBatch; ++b) {
      // Numbers the case across batches: the first case of the second batch is 10 + 0 + 1 = 11.
      // This needs handled to be raised only after the batch is finished.
      const Int V1 = handled + b + 1;
      Int icplx = 0;
      if (ISTOR > 0) {
        frameResultCase(c, V1, nres, realPart, ires, icplx);
        if (safe.IERR() < 0) return fail(-1);
      }
      for (Int p = 0; p < kNsp; ++p) {
        Real vals[kNsv];
        // Row 2b + p holds point p of case b, and each stress is a column of 20 rows: b = 3, p =
        // 1, q = 2 reads word 7 + 40 = 47.
        for (Int q = 0; q < kNsv; ++q) vals[q] = sigb[static_cast<std::size_t>((2 * b + p) + 20 * q)];
        if (IPRINT >= 2) WRLINE(std::string_view(pointLine(user, V1, p + 1, xs[p], ys[p], zs[p], vals)));
        if (trace >= 3) writeMessage(pointLine(ISE, V1, p + 1, xs[p], ys[p], zs[p], vals));
        if (ISTOR > 0) {
          VSTR74("RVSTRESS", ires, ISE, kType, icplx, p + 1, kNsp, kNsv, ipoint, vals, kRecordWords,
                 record.data(), f);
          if (f < 0) return fail(-3);
        }
      }
    }
    handled += inBatch;
    // The next batch fills DISG from its first column again.
    inBatch = 0;
  }
  if (handled != nres) return fail(-5);
  if (trace >= 3) writeMessage(" LEAVING SSSE78");
}

}  // namespace pelmox
