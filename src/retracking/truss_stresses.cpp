// Truss stresses. V, the initial strains and the added stresses are read block by block
// straight from their files (a zero block reads as zeros); the freedom values of a result
// column are gathered over all row partitions of V. Nothing is printed or written for a bar
// that fails its checks (zero length, bad node, bad material, bad matrices).
#include "retracking/truss_stresses.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "elements/property_lookup.hpp"
#include "elements/zorvu/truss.hpp"
#include "matrix/supermatrix_control.hpp"
#include "retracking/stress_point_records.hpp"
#include "shell/print_module.hpp"
#include "superelement/retrack_store.hpp"

namespace pelmox {
namespace {

constexpr Int kMdiArray = 41, kTrussType = 10, kRecordWords = 100, kMisosel = 18;
constexpr Int kMaxFreedoms = 12;

// A supermatrix's MDI and its MA address array, held for block reads.
struct HeldMatrix {
  std::vector<Int> mdi;  // MDI words
  std::vector<Int> ma;   // MA words: file, 0, one address per stored block
  MdiCopy view() const { return MdiCopy{mdi.data()}; }
  Int file() const { return ma[0]; }
  // Address of block (row partition M, column partition L) of a rectangular matrix.
  Int address(Int m, Int l) const {
    const MdiCopy v = view();
    return ma[static_cast<std::size_t>(2 + (l - 1) * v.NRP() + (m - 1))];
  }
};

// Reads the MDI at IP of array 41 and its MA; false on a data-handling failure or an MDI that
// is not rectangular.
bool holdMatrix(Int ip, HeldMatrix& m) {
  Int head[7] = {};
  Int at = ip;
  NCDR01(kMdiArray, at, 7, head);
  if (safe.IERR() < 0 || head[2] != kRectangular || head[5] < 1 || head[6] < 1) return false;
  const Int n = 7 + head[5] + 1 + head[6] + 1;
  m.mdi.assign(head, head + 7);
  m.mdi.resize(static_cast<std::size_t>(n));
  NCDR01(kMdiArray, at, n - 7, m.mdi.data() + 7);
  const MdiCopy v = m.view();
  const Int nma = 2 + v.NRP() * v.NCP();
  m.ma.resize(static_cast<std::size_t>(nma));
  Int pa = v.IPMA();
  NCDR01(v.IAMA(), pa, nma, m.ma.data());
  return safe.IERR() >= 0;
}

// Reads block (M, L) of N words into OUT, or zeros for a zero block; false on a read failure.
bool readBlock(const HeldMatrix& h, Int m, Int l, Int n, Real* out) {
  const Int a = h.address(m, l);
  if (a <= 0) {
    std::fill(out, out + n, 0.0);
    return true;
  }
  Int at = a;
  MARD02(h.file(), at, n, out);
  return safe.IERR() >= 0;
}

std::string fld(Int v, int w) { return intField(v, w); }

// The file and data address of the MISOSEL record listed for reference MREF of type 1 in the
// reference index at IP63 (files by record type in the MLADI at IP57); false when not listed.
bool materialRecordPlace(Int ip63, Int ip57, Int mref, Int& file, Int& address) {
  Int dir[3] = {};
  Int at = ip63;
  NCDR01(63, at, 3, dir);
  if (safe.IERR() < 0) return false;
  std::vector<Int> list(static_cast<std::size_t>(std::max<Int>(dir[2] - dir[2] % 3, 0)));
  at = dir[1];
  if (!list.empty()) NCDR01(dir[0], at, static_cast<Int>(list.size()), list.data());
  if (safe.IERR() < 0) return false;
  for (std::size_t k = 0; k + 2 < list.size(); k += 3)
    if (list[k] == mref) {
      if (list[k + 2] != kMisosel) return false;
      address = list[k + 1];
      file = ICDR00(57, ip57 + 3 * kMisosel - 3);
      return safe.IERR() >= 0 && file > 0 && address > 1;
    }
  return false;
}

}  // namespace

void resetTrussMaterialCache() { trussMaterialCache = {}; }

void TCOS78(Int IOP, const Real* X, const Real* Y, const Real* Z, Real* C, Int IPSW, Int LP,
            Int& IERR) {
  IERR = 0;
  const Real t = 1000.0 * DMCH00(1);
  auto fail = [&](Int flag) {
    IERR = flag;
    writeUnitLine(LP, " *** ERROR RETURN FROM TCOS78");
    writeUnitLine(LP, "     ERROR FLAG =" + fld(IERR, 5));
    writeUnitLine(LP, "IOP =" + fld(IOP, 5) + " IPSW =" + fld(IPSW, 5) + " LP =" + fld(LP, 5));
    writeUnitLine(LP, "X   =" + realField("(1PE14.5)", X[0]) + realField("(1PE14.5)", X[1]));
    writeUnitLine(LP, "Y   =" + realField("(1PE14.5)", Y[0]) + realField("(1PE14.5)", Y[1]));
    writeUnitLine(LP, "Z   =" + realField("(1PE14.5)", Z[0]) + realField("(1PE14.5)", Z[1]));
  };
  if (IPSW > 3) writeUnitLine(LP, "ENTERING TCOS78");
  const Real d[3] = {X[1] - X[0], Y[1] - Y[0], Z[1] - Z[0]};
  const Real len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  if ((IOP != 0 && IOP != 1) || !(len >= t)) return fail(-2);
  const Real x[3] = {d[0] / len, d[1] / len, d[2] / len};
  Real y[3];
  const Real D = std::sqrt(x[0] * x[0] + x[1] * x[1]);
  if (D > 0.1) {
    y[0] = -x[1] / D, y[1] = x[0] / D, y[2] = 0.0;
  } else {
    const Real G = std::sqrt(x[2] * x[2] + x[0] * x[0]);
    if (!(G >= t)) return fail(-3);
    y[0] = x[2] / G, y[1] = 0.0, y[2] = -x[0] / G;
  }
  Real z[3] = {x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2], x[0] * y[1] - x[1] * y[0]};
  const Real zn = std::sqrt(z[0] * z[0] + z[1] * z[1] + z[2] * z[2]);
  if (!(zn >= t)) return fail(-4);
  for (Real& v : z) v /= zn;
  const Real* axes[3] = {x, y, z};
  for (int a = 0; a < 3; ++a)
    for (int i = 0; i < 3; ++i) {
      if (IOP == 1)
        C[i + 3 * a] = axes[a][i];  // column a
      else
        C[a + 3 * i] = axes[a][i];  // row a
    }
  if (IPSW > 3) {
    Int iw = safe.IW();
    safe.IW() = LP;
    PRRM30(C, 3, 3, "C", 0);
    safe.IW() = iw;
    writeUnitLine(LP, "LEAVING TCOS78");
  }
}

void STRU78(Int IELT, Int ISE, Int IPRINT, Int ISTOR, Int IPMPAC, const Real* GELM, Int NGELM,
            Int IPMRES, Int ILOOP, Int& IERR) {
  IERR = 0;
  const Int ipsw = safe.IPSW07();
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessageBlanks(1);
    writeMessage(" *** ERROR RETURN FROM STRU78");
    writeMessage("     ERROR FLAG =" + fld(IERR, 5));
    writeMessage("     WITH INPUT PARAMETERS: ");
    writeMessage("IELT =" + fld(IELT, 8) + " ISE =" + fld(ISE, 8) + " IPRINT =" + fld(IPRINT, 4) +
                 " ISTOR =" + fld(ISTOR, 4) + " IPMPAC=" + fld(IPMPAC, 8));
    writeMessage("NGELM =" + fld(NGELM, 6) + " IPMRES =" + fld(IPMRES, 8) + " ILOOP =" +
                 fld(ILOOP, 4));
    PRRM30(GELM, std::max<Int>(std::min<Int>(NGELM, 100), 0), 1, "GELM", ISE);
  };
  if (ipsw > 2) writeMessage("ENTERING STRU78");
  if (ipsw > 3) {
    writeMessage("IELT =" + fld(IELT, 8) + " ISE =" + fld(ISE, 8) + " IPRINT =" + fld(IPRINT, 4) +
                 " ISTOR =" + fld(ISTOR, 4) + " IPMPAC=" + fld(IPMPAC, 8) + " IPMRES =" +
                 fld(IPMRES, 8) + " ILOOP =" + fld(ILOOP, 4));
    PRRM30(GELM, std::max<Int>(std::min<Int>(NGELM, 100), 0), 1, "GELM", ISE);
  }
  if (NGELM < 10) return fail(-2);
  // Node table: MLADI words 16-18 (file, first address, length; 5 words per node).
  const Int ipmplc = mplcdStart(IELT);
  Int slots[63] = {};
  Int at = ipmplc;
  NCDR01(12, at, 63, slots);
  const Int ip57 = slots[56], ip63 = slots[62];
  Int table[3] = {};
  at = ip57 + 15;
  NCDR01(57, at, 3, table);
  if (safe.IERR() < 0) return fail(-1);
  if (std::llround(GELM[1]) != ISE) return fail(-2);
  const Int node[2] = {std::llround(GELM[4]), std::llround(GELM[5])};
  Real X[2], Y[2], Z[2];
  for (int k = 0; k < 2; ++k)
    if (node[k] < 1 || 5 * node[k] > table[2] || table[0] < 1) return fail(-2);
  {
    // Records of neighbouring nodes lie side by side: one read serves both.
    Real w[10];
    const Int lo = std::min(node[0], node[1]);
    const bool adjacent = std::abs(node[1] - node[0]) == 1;
    for (int k = 0; k < (adjacent ? 1 : 2); ++k) {
      Int a = table[1] + 5 * ((adjacent ? lo : node[k]) - 1);
      MARD02(table[0], a, adjacent ? 10 : 5, w + 5 * k);
    }
    if (safe.IERR() < 0) return fail(-1);
    for (int k = 0; k < 2; ++k) {
      const Real* r = w + 5 * (adjacent ? node[k] - lo : k);
      X[k] = r[2], Y[k] = r[3], Z[k] = r[4];
    }
  }
  const Real d[3] = {X[1] - X[0], Y[1] - Y[0], Z[1] - Z[0]};
  if (!(d[0] * d[0] + d[1] * d[1] + d[2] * d[2] > 0.0)) {
    fail(-2);
    return writeMessage("     THE TRUSS HAS ZERO LENGTH");
  }
  // Freedom positions of the translations of both nodes, as IBLO80 lays them out (the first-
  // freedom table of MPLCD slot 15; neighbouring nodes share one read).
  Int iblo[6] = {}, ndoft = 0, f = 0;
  {
    Int first[4] = {};
    const Int p0 = slots[14], lo = std::min(node[0], node[1]);
    const bool adjacent = std::abs(node[1] - node[0]) == 1;
    for (int k = 0; k < (adjacent ? 1 : 2); ++k) {
      Int a = p0 + (adjacent ? lo : node[k]) - 1;
      NCDR01(15, a, adjacent ? 3 : 2, first + 2 * k);
    }
    if (safe.IERR() < 0) return fail(-1);
    Int count[2];
    for (int k = 0; k < 2; ++k) {
      const Int* w = adjacent ? first + (node[k] - lo) : first + 2 * k;
      count[k] = w[1] - w[0];
      if (count[k] < 3) {
        fail(-3);
        return writeMessage("     NODE" + fld(node[k], 8) + " HAS FEWER THAN 3 FREEDOMS");
      }
    }
    for (int q = 0; q < 3; ++q) iblo[q] = q + 1, iblo[3 + q] = count[0] + q + 1;
    ndoft = count[0] + count[1];
  }
  if (ndoft < 6 || ndoft > kMaxFreedoms) return fail(-65);
  // Material: MISOSEL, word 2 the modulus. The trusses of a superelement mostly share one
  // material: the record found last is read again directly when its reference number still
  // stands in its first word; any other reference goes through the property lookup.
  const Int mref = std::llround(GELM[9]);
  if (mref == 0) return fail(-4);
  Real E = 0.0;
  TrussMaterialCache& mc = trussMaterialCache;
  bool known = false;
  if (mc.IELT == IELT && mc.IP63 == ip63 && mc.IP57 == ip57 && mc.IREFNO == mref &&
      mc.file > 0) {
    Real head[2] = {};
    Int a = mc.address;
    MARD02(mc.file, a, 2, head);
    if (safe.IERR() < 0) return fail(-1);
    known = std::llround(head[0]) == mref;
    E = head[1];
  }
  if (!known) {
    std::array<Real, 12> mat{};
    Int idtype = 0;
    FREF80(IELT, 1, mref, 12, mat, idtype, f);
    if (f < 0) return fail(-3);
    if (idtype != kMisosel) return fail(-4);
    E = mat[1];
    mc = {};
    Int address = 0, file = 0;
    if (std::llround(mat[0]) == mref && materialRecordPlace(ip63, ip57, mref, file, address))
      mc = {IELT, ip63, ip57, mref, file, address};
  }
  // MACD, V and the optional initial strains (word 15) and added stresses (word 14).
  Int macd[15] = {};
  at = ICDR00(66, IPMPAC + ISE - 1);
  NCDR01(retrackArray::MACD, at, 15, macd);
  if (safe.IERR() < 0) return fail(-1);
  // Work buffers kept between calls (their capacity is reused; nothing is kept in them).
  static thread_local HeldMatrix V, eps, sig;
  if (macd[4] < 1 || !holdMatrix(macd[4], V)) {
    if (safe.IERR() < 0) return fail(-1);
    fail(-6);
    return writeMessage("     V IS NOT A RECTANGULAR SUPERMATRIX");
  }
  const MdiCopy vm = V.view();
  const Int ncolV = vm.colStart(vm.NCP() + 1) - 1, nrowV = vm.rowStart(vm.NRP() + 1) - 1;
  HeldMatrix* extra[2] = {nullptr, nullptr};  // initial strains, added stresses
  const Int extraWord[2] = {macd[14], macd[13]};
  HeldMatrix* held[2] = {&eps, &sig};
  Int controlWords = static_cast<Int>(V.mdi.size() + V.ma.size());
  for (int e = 0; e < 2; ++e) {
    if (extraWord[e] < 1) continue;
    if (!holdMatrix(extraWord[e], *held[e])) {
      if (safe.IERR() < 0) return fail(-1);
      return fail(-6);
    }
    const MdiCopy m = held[e]->view();
    if (m.NRP() != 1) return fail(-5);
    if (m.colStart(m.NCP() + 1) - 1 != ncolV) return fail(-6);
    extra[e] = held[e];
    controlWords += static_cast<Int>(held[e]->mdi.size() + held[e]->ma.size());
  }
  if (controlWords > safe.NIWORK()) return fail(-8);
  if (nrowV > kMaxFreedoms) return fail(-7);

  const Real mid[3] = {(X[0] + X[1]) / 2, (Y[0] + Y[1]) / 2, (Z[0] + Z[1]) / 2};
  const Int userNumber = std::llround(GELM[0]);
  if (IPRINT > 1) {
    CHGPAG(3);
    std::string head = ILOOP <= 4 ? " ELEMENT DDVECTOR POINT    X          Y          Z"
                                  : " ELEMENT LOADCASE POINT    X          Y          Z";
    WRLINE(std::string_view(head + std::string(9, ' ') + "SIGX"));
  }
  std::array<Real, kRecordWords> buffer{};
  const Int ipoint[1] = {1}, ixpos[1] = {1};
  if (ISTOR > 0) {
    Real C[9];
    TCOS78(1, X, Y, Z, C, ipsw, safe.IW(), f);
    if (f < 0) return fail(-3);
    DPOI74(ISE, kTrussType, 1, 1, 1, 1, 1, 0, kTrussType, ipoint, ixpos, mid, C, kRecordWords,
           buffer.data(), f);
    if (f < 0) return fail(-3);
  }
  // Column partitions of V: the rows of every row partition, then the extra rows.
  static thread_local std::vector<Real> values, extraValues[2], part;
  bool realPartBefore = false;
  Int ires = 0, handled = 0;
  for (Int cp = 1; cp <= vm.NCP(); ++cp) {
    const Int c0 = vm.colStart(cp), nc = vm.cols(cp);
    values.assign(static_cast<std::size_t>(nrowV * nc), 0.0);
    for (Int rp = 1; rp <= vm.NRP(); ++rp) {
      const Int r0 = vm.rowStart(rp), nr = vm.rows(rp);
      part.resize(static_cast<std::size_t>(nr * nc));
      if (!readBlock(V, rp, cp, nr * nc, part.data())) return fail(-1);
      for (Int j = 0; j < nc; ++j)
        for (Int r = 0; r < nr; ++r)
          values[static_cast<std::size_t>((r0 - 1 + r) + nrowV * j)] =
              part[static_cast<std::size_t>(r + nr * j)];
    }
    // The extra matrices' values for the columns c0.. of this partition (zeros when absent).
    for (int e = 0; e < 2; ++e) {
      extraValues[e].assign(static_cast<std::size_t>(nc), 0.0);
      if (extra[e] == nullptr) continue;
      const MdiCopy m = extra[e]->view();
      for (Int l = 1; l <= m.NCP(); ++l) {
        const Int a0 = m.colStart(l), an = m.cols(l);
        if (a0 + an <= c0 || a0 >= c0 + nc) continue;
        part.resize(static_cast<std::size_t>(m.rows(1) * an));
        if (!readBlock(*extra[e], 1, l, m.rows(1) * an, part.data())) return fail(-1);
        for (Int c = std::max(a0, c0); c < std::min(a0 + an, c0 + nc); ++c)
          extraValues[e][static_cast<std::size_t>(c - c0)] =
              part[static_cast<std::size_t>(m.rows(1) * (c - a0))];
      }
    }
    for (Int jj = 0; jj < nc; ++jj) {
      const Int j = c0 + jj;
      ++handled;
      Int icplx = 0;
      if (ISTOR > 0) {
        if (realPartBefore) {
          icplx = 1;
          realPartBefore = false;
        } else {
          ires = ICDR00(80, IPMRES + j);
          // The last column of V cannot be followed by its imaginary part.
          icplx = j < ncolV && ICDR00(80, IPMRES + j + 1) < 0 ? -1 : 0;
          realPartBefore = icplx == -1;
        }
        if (safe.IERR() < 0) return fail(-1);
      }
      const Real* col = values.data() + nrowV * jj;
      Real disg[6];
      for (int q = 0; q < 6; ++q) {
        const Int row = iblo[q];
        disg[q] = row <= nrowV ? col[row - 1] : 0.0;
      }
      Real sigx = 0.0;
      TESS32(sigx, disg, extraValues[0][static_cast<std::size_t>(jj)],
             extraValues[1][static_cast<std::size_t>(jj)], X, Y, Z, E);
      if (ipsw > 2) {
        PRRM30(disg, 6, 1, "DISG", ISE);
        writeMessage(" ELEMENT LOADCASE POINT");
        writeMessage(fld(userNumber, 7) + fld(j, 7) + fld(1, 7) + realField("(1PE11.3)", sigx));
      }
      if (IPRINT > 1) {
        std::string line = fld(userNumber, 7) + fld(j, 7) + fld(1, 7) + " ";
        for (Real v : mid) line += realField("(1PE11.3)", v);
        line += " " + realField("(1PE11.3)", sigx) + std::string(56, ' ') + " TESS";
        WRLINE(std::string_view(line));
      }
      if (ISTOR > 0) {
        VSTR74("RVSTRESS", ires, ISE, kTrussType, icplx, -1, 1, 1, ipoint, &sigx, kRecordWords,
               buffer.data(), f);
        if (f < 0) return fail(-3);
      }
    }
  }
  if (handled != ncolV) return fail(-6);
  if (safe.IERR() < 0) return fail(-1);
  if (ipsw > 2) writeMessage("LEAVING STRU78");
}

}  // namespace pelmox
