// SSQU79, SSCT79, SSFT79, SSFQ79 and SSSE79 share one frame: the element's entry, its node
// coordinates, a kernel that fills the global matrix, and the hand-over of the matrix. Stress
// stiffening marks the element's entry with the stiffness matrix it has stiffened (MPCD word
// 11), so that a second pass over the same stiffness does not add the geometric stiffness again.
#include "retracking/geometric_stiffness.hpp"

#include <algorithm>
#include <array>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/work_arrays.hpp"
#include "elements/allocate_stiffness.hpp"
#include "elements/element_thickness.hpp"
#include "elements/flat_element_axes.hpp"
#include "elements/freedom_blocks.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "elements/property_lookup.hpp"
#include "elements/solid_section_beam_properties.hpp"
#include "elements/zorvu/curved_shell_geometric_stiffness.hpp"
#include "elements/zorvu/curved_shell_matrices.hpp"
#include "elements/zorvu/flat_triangle_shell.hpp"
#include "elements/zorvu/flat_quad_shell.hpp"
#include "elements/zorvu/solid_section_beam_stresses.hpp"
#include "matrix/incore_products.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

namespace {

constexpr Int kMaxNodes = 8;

// What the frame has read of the element: its entry number and node coordinates.
struct GeometricElement {
  Int entry = 0, nnod = 0;
  std::array<Real, kMaxNodes> X{}, Y{}, Z{};
};

// Forms EKG (N x N, global axes) for the element; returns 0 or the routine's flag.
using GeometricKernel = std::function<Int(GeometricElement& g, std::vector<Real>& EKG)>;

}  // namespace

Int stiffen(Int E, const Real* A, Int N) {
  const Int base = safe.NMPCD() * (E - 1);
  const Int ipk = ICDR00(kMpcdArray, base + mpcdWord::IPMDIK);
  const Int mark = ICDR00(kMpcdArray, base + mpcdWord::STIFFENED);
  if (safe.IERR() < 0) return -1;
  if (ipk > 0 && mark == ipk) return 0;
  std::vector<Real> block(static_cast<std::size_t>(std::max<Int>(safe.MAXSUB() * safe.MAXSUB(), 1)));
  Int f = 0;
  ADSK80(41, ipk, A, N, block.data(), f);
  if (f < 0) return f;
  Int ip = base + mpcdWord::STIFFENED;
  SCDW00(kMpcdArray, ip, ipk);
  return safe.IERR() < 0 ? -1 : 0;
}

Int applyGeometricStiffness(Int E, Int IFILE, Real* EKG, Int N) {
  if (IFILE < 1) return stiffen(E, EKG, N);
  for (Int k = 0; k < N * N; ++k) EKG[k] = -EKG[k];
  Int f = 0;
  ALKG83(E, IFILE, N, EKG, IWORK(), WORK(), f);
  return f;
}

namespace {

// The frame of routine NAME for an element of NNOD nodes and N freedoms.
void geometricFrame(const char* name, Int IELT, Int ISE, const Real* GELM, Int NGELM, Int IFILE,
                    Int nnod, Int N, const GeometricKernel& kernel, Int& IERR) {
  IERR = 0;
  const Int trace = safe.IPSW07();
  auto parameters = [&] {
    writeMessage("     WITH INPUT PARAMETERS:");
    writeMessage("     IELT =" + intField(IELT, 6) + " ISE =" + intField(ISE, 6) + " NGELM =" +
                 intField(NGELM, 4));
    PRRM30(GELM, 1, std::max<Int>(NGELM, 1), "GELM", ISE);
  };
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessageBlanks(1);
    writeMessage(std::string(" *** ERROR RETURN FROM ") + name);
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    parameters();
  };
  if (trace >= 3) writeMessage(std::string(" ENTERING ") + name);
  if (trace >= 4) parameters();
  const Int ipmplc = mplcdStart(IELT);
  if (safe.IERR() < 0) return fail(-1);
  const Int s14 = readMplcdSlot(ipmplc, 14), s57 = readMplcdSlot(ipmplc, 57);
  Int table[3] = {};
  Int at = s57 + 15;
  NCDR01(57, at, 3, table);
  GeometricElement g;
  g.nnod = nnod;
  g.entry = ICDR00(14, s14 + ISE - 1);
  if (safe.IERR() < 0) return fail(-1);
  if (NGELM < 2 || nearestInt(GELM[1]) != ISE) return fail(-2);
  if (NGELM < 4 + nnod) return fail(-2);
  for (Int i = 0; i < nnod; ++i) {
    const Int n = nearestInt(GELM[4 + i]);
    if (n < 1 || table[0] < 1 || 5 * (n - 1) > table[2] - 5) return fail(-2);
    Real w[5] = {};
    Int a = table[1] + 5 * (n - 1);
    MARD02(table[0], a, 5, w);
    if (safe.IERR() < 0) return fail(-1);
    const auto k = static_cast<std::size_t>(i);
    g.X[k] = w[2], g.Y[k] = w[3], g.Z[k] = w[4];
  }
  std::vector<Real> EKG(static_cast<std::size_t>(N * N), 0.0);
  if (const Int f = kernel(g, EKG); f < 0) return fail(f);
  if (trace >= 4) PRRM30(EKG.data(), N, N, " EKG", ISE);
  if (applyGeometricStiffness(g.entry, IFILE, EKG.data(), N) < 0) return fail(-3);
  if (trace >= 3) writeMessage(std::string(" LEAVING ") + name);
}

// The upper triangle of A (N x N) copied onto the lower one.
void symmetrise(Real* A, Int N) {
  for (Int c = 0; c < N; ++c)
    for (Int r = c + 1; r < N; ++r) A[r + N * c] = A[c + N * r];
}

// A record of reference type TYPE, number REF (N words) into REC: 0, -3 lookup failed, or
// the record type in IDTYPE for the caller to judge.
Int fetchRecord(Int IELT, Int type, Int ref, std::span<Real> rec, Int& idtype) {
  std::fill(rec.begin(), rec.end(), 0.0);
  Int e = 0;
  FREF80(IELT, type, ref, static_cast<Int>(rec.size()), rec, idtype, e);
  return e < 0 ? -3 : 0;
}

// The curved shells: thicknesses, the integration choice of GELM word 20, the kernel on 5
// freedoms a node, the widening to 6 and the turn from the nodal axes T to global axes.
void curvedShell(bool triangle, const char* name, Int IELT, Int ISE, const Real* GELM, Int NGELM,
                 const Real* T, const Real* SIG, Int IFILE, Int& IERR) {
  const Int nnod = triangle ? 6 : 8, nk = 5 * nnod, n6 = 6 * nnod;
  auto kernel = [&](GeometricElement& g, std::vector<Real>& EKG) -> Int {
    Real TH[kMaxNodes] = {};
    std::array<Real, 10> arr{};
    Int igeopt = 0, f = 0;
    GTHI80(IELT, GELM, NGELM, arr.data(), 10, nnod, TH, igeopt, f);
    if (f < 0) return -3;
    Int rule = 3, nze = 2;
    const Int ref = NGELM >= 20 ? nearestInt(GELM[19]) : 0;
    if (ref != 0) {
      std::array<Real, 8> rec{};
      Int idtype = 0;
      if (fetchRecord(IELT, 11, ref, std::span<Real>(rec.data(), triangle ? 4 : 8), idtype) < 0) return -3;
      if (nearestInt(rec[1]) != 1) return -4;
      if (triangle) {
        // Points of the in-plane rules 1 to 6.
        constexpr Int kPoints[6] = {1, 3, 3, 4, 6, 6};
        rule = nearestInt(rec[2]), nze = nearestInt(rec[3]);
        if (rule < 1 || rule > 6 || nze < 1 || nze > 4 || kPoints[rule - 1] * nze > 28) return -5;
      } else {
        nze = nearestInt(rec[4]);
        if (nze < 1 || nze > 4) return -5;
      }
    }
    // The kernel's 5N x 5N matrix ends at the last word of the area, where ESBL80 reads it from
    // when it widens it to 6N x 6N from word 1 on.
    std::vector<Real> ek(static_cast<std::size_t>(n6 * n6), 0.0);
    Real* kernelArea = ek.data() + (n6 * n6 - nk * nk);
    if (triangle) {
      SCTS36(kernelArea, SIG, g.X.data(), g.Y.data(), g.Z.data(), TH, ISE, 0, rule, nze, 0,
             safe.IW(), safe.IPSW03(), f);
    } else {
      SCQS36(kernelArea, SIG, g.X.data(), g.Y.data(), g.Z.data(), TH, ISE, 0, nze, safe.IW(),
             safe.IPSW03(), f);
    }
    if (f < 0) return -3;
    symmetrise(kernelArea, nk);
    ESBL80(ek.data(), n6 * n6, ISE, nnod, nk, nk, 1, f);
    if (f < 0) return -3;
    std::vector<Real> ttx(static_cast<std::size_t>(n6 * n6));
    ESTR80(ek.data(), ttx.data(), T, ISE, nnod, n6, n6, 1, f);
    if (f < 0) return -3;
    EKG = std::move(ek);
    return 0;
  };
  geometricFrame(name, IELT, ISE, GELM, NGELM, IFILE, nnod, n6, kernel, IERR);
}

// The flat shells: the element plane from COPL80, the kernel there, EKG = T^T·EKGL·T.
using FlatKernel = void (*)(const Real*, const Real*, const Real*, Real*, Int, Int, Int&);

Int flatShell(GeometricElement& g, Int nnod, FlatKernel kernel, const Real* SIG,
              std::vector<Real>& EKG, Int ISE) {
  const Int n = 6 * nnod;
  std::vector<Real> T(static_cast<std::size_t>(n * n), 0.0), local(static_cast<std::size_t>(n * n), 0.0);
  Int f = 0;
  COPL80(nnod, g.X.data(), g.Y.data(), g.Z.data(), n, T.data(), f);
  if (f < 0) return -3;
  kernel(g.X.data(), g.Y.data(), SIG, local.data(), safe.IPSW03(), safe.IW(), f);
  if (f < 0) return -3;
  MCON11(T.data(), local.data(), EKG.data(), n, n, f);
  if (f < 0) return -3;
  if (safe.IPSW07() >= 5) {
    PRRM30(local.data(), n, n, "EKGL", ISE);
    PRRM30(T.data(), n, n, "T", ISE);
    PRRM30(EKG.data(), n, n, "EKGG", ISE);
  }
  return 0;
}

}  // namespace

void SSQU79(Int IELT, Int ISE, const Real* GELM, Int NGELM, const Real* T, const Real* SIG,
            Int IFILE, Int& IERR) {
  curvedShell(false, "SSQU79", IELT, ISE, GELM, NGELM, T, SIG, IFILE, IERR);
}

void SSCT79(Int IELT, Int ISE, const Real* GELM, Int NGELM, const Real* T, const Real* SIG,
            Int IFILE, Int& IERR) {
  curvedShell(true, "SSCT79", IELT, ISE, GELM, NGELM, T, SIG, IFILE, IERR);
}

void SSFT79(Int IELT, Int ISE, const Real* GELM, Int NGELM, const Real* SIG, Int IFILE,
            Int& IERR) {
  auto kernel = [&](GeometricElement& g, std::vector<Real>& EKG) {
    return flatShell(g, 3, FTRS36, SIG, EKG, ISE);
  };
  geometricFrame("SSFT79", IELT, ISE, GELM, NGELM, IFILE, 3, 18, kernel, IERR);
}

void SSFQ79(Int IELT, Int ISE, const Real* GELM, Int NGELM, const Real* SIG, Int IFILE,
            Int& IERR) {
  auto kernel = [&](GeometricElement& g, std::vector<Real>& EKG) -> Int {
    // The thickness reference must name GELTH records (one, or one per node from word 21).
    const Int ref = NGELM >= 17 ? nearestInt(GELM[16]) : 0;
    if (ref == 0) return -4;
    // Other negative values pass without a record fetched.
    const Int records = ref > 0 ? 1 : ref == -1 ? 4 : 0;
    for (Int k = 0; k < records; ++k) {
      const Int r = ref > 0 ? ref : (NGELM >= 21 + k ? nearestInt(GELM[20 + k]) : 0);
      std::array<Real, 4> rec{};
      Int idtype = 0;
      if (fetchRecord(IELT, 6, r, rec, idtype) < 0) return -3;
      if (idtype != 9) return -4;
    }
    return flatShell(g, 4, FQUS36, SIG, EKG, ISE);
  };
  geometricFrame("SSFQ79", IELT, ISE, GELM, NGELM, IFILE, 4, 24, kernel, IERR);
}

void SSSE79(Int IELT, Int ISE, const Real* GELM, Int NGELM, const Real* SIG, Int IFILE,
            Int& IERR) {
  auto kernel = [&](GeometricElement& g, std::vector<Real>& EKG) -> Int {
    std::array<Real, 9> coord{};
    for (std::size_t k = 0; k < 3; ++k) coord[3 * k] = g.X[k], coord[3 * k + 1] = g.Y[k], coord[3 * k + 2] = g.Z[k];
    SecbProperties p;
    if (const Int f = secbProperties(IELT, GELM, NGELM, coord, p); f < 0) return f;
    const Real alfa[3] = {90.0, 90.0, 90.0};
    Int f = 0;
    SECB36(EKG.data(), SIG, coord.data(), p.aid.data(), alfa, p.th.data(), p.rex.data(), ISE,
           safe.IW(), safe.IPSW03(), f);
    if (f < 0) return -3;
    symmetrise(EKG.data(), 18);
    return 0;
  };
  geometricFrame("SSSE79", IELT, ISE, GELM, NGELM, IFILE, 3, 18, kernel, IERR);
}

}  // namespace pelmox
