// HIHB80, HIHU80, STEP80, ERVE80, SHIF80, DVAT80 and RELA80: see the header. Every vector is
// a one-column rectangular supermatrix streamed through /WORK/ by the column-vector operations;
// the effective matrix M + (τ/2)C + βτ²K (τ = θH) is formed block by block (ADDB80) and
// factorised in place (CHOL22) only when the step changes. Step lengths are compared relative
// to the step, so that a step near HMIN never reuses the factor of another step.
#include "solution/dynamic/time_integration.hpp"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <cmath>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/work_arrays.hpp"
#include "matrix/block_cholesky.hpp"
#include "matrix/block_substitution.hpp"
#include "matrix/column_vectors.hpp"
#include "matrix/dense_matrix_print.hpp"
#include "matrix/diagonal_operations.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_copy.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_products.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "solution/dynamic/chebyshev_iteration.hpp"
#include "solution/dynamic/column_storage.hpp"
#include "solution/dynamic/effective_matrix_update.hpp"
#include "solution/dynamic/load_interpolation.hpp"

namespace pelmox {

namespace {

constexpr Int kMdi = 41, kMa = 42, kMdfi = 58, kWorkFileWord = 44;
constexpr Int kStiffWord = 146, kViscousWord = 148, kMassWord = 150;
constexpr Int kMassLocation = 122, kEffectiveLocation = 1001;
constexpr Int kRecordWords = 21;
// Relative difference of two step lengths below which they count as equal.
constexpr Real kSameStep = 1.0e-7;

TimeIntegratorState& S = timeIntegrator;

bool sameStep(Real a, Real h) { return std::abs(a - h) <= kSameStep * std::abs(h); }

// Level-1 operations on the integrator's vectors, through the descriptors ID1 and ID2.
struct Vectors {
  Int* id1;
  Int* id2;
  Int& err;
  void set(Int x, Int y) {
    for (Int* id : {id1, id2}) {
      id[0] = kMdi;
      id[2] = 1;
      id[3] = 1;
    }
    id1[1] = x;
    id2[1] = y;
  }
  // y := x.
  bool copy(Int x, Int y) {
    set(x, y);
    COPYS(S.NROW, id1, 1, id2, 1, safe.NWORK(), WORK(), err);
    return err >= 0;
  }
  // y := a·x + y.
  bool axpy(Real a, Int x, Int y) {
    set(x, y);
    AXPYS(S.NROW, a, id1, 1, id2, 1, safe.NWORK(), WORK(), err);
    return err >= 0;
  }
  // x := a·x.
  bool scal(Real a, Int x) {
    set(x, x);
    SCALS(S.NROW, a, id1, 1, safe.NWORK(), WORK(), err);
    return err >= 0;
  }
  // √(x·x / NROW), negative on failure.
  Real norm(Int x) {
    set(x, x);
    const Real d = DOTS(S.NROW, id1, 1, id2, 1, safe.NWORK(), WORK(), err);
    if (err < 0) return -1.0;
    return std::sqrt(d / static_cast<Real>(std::max<Int>(S.NROW, 1)));
  }
};

// The block pattern of a symmetric matrix formed from the symmetric or diagonal matrices
// PARTS (same partitions) and of its block Cholesky factor: the blocks where any part is not a
// zero block, every diagonal block, and the fill of the elimination (U(k,i) and U(k,j) not zero
// make U(i,j) not zero). Upper triangle by columns, entry j(j-1)/2 + i; empty on failure.
std::vector<char> factorPattern(std::initializer_list<Int> parts, Int& nrp) {
  std::vector<char> pattern;
  nrp = 0;
  for (const Int ip : parts) {
    std::vector<Int> w;
    if (ip < 1) continue;
    if (!readMdi(kMdi, ip, w)) return {};
    if (w.size() < 7) continue;  // a zero or unit matrix adds no block
    const MdiCopy m{w.data()};
    if (nrp == 0) {
      nrp = m.NRP();
      pattern.assign(static_cast<std::size_t>(nrp * (nrp + 1) / 2), 0);
    }
    if (m.NRP() != nrp) return {};
    if (m.type() != kSymmetric) continue;
    MaWalker walk(m.IAMA(), m.IPMA(), nrp * (nrp + 1) / 2);
    Int entry = 0;
    for (std::size_t k = 0; walk.next(entry); ++k)
      if (entry != 0) pattern[k] = 1;
    if (dhsFailed()) return {};
  }
  auto at = [&](Int i, Int j) -> char& { return pattern[static_cast<std::size_t>(j * (j - 1) / 2 + i - 1)]; };
  for (Int j = 1; j <= nrp; ++j) at(j, j) = 1;
  // Row k of the factor passes its columns beyond the first, p, on to row p.
  for (Int k = 1; k <= nrp; ++k) {
    Int p = 0;
    for (Int j = k + 1; j <= nrp; ++j) {
      if (!at(k, j)) continue;
      if (p == 0) p = j;
      else at(p, j) = 1;
    }
  }
  return pattern;
}

// A type-4 supermatrix with the partitions of PARTS' first matrix whose blocks are those of
// factorPattern, given space on FILE. Returns its first word, 0 on failure.
Int factorMatrix(std::initializer_list<Int> parts, Int file) {
  Int nrp = 0;
  const std::vector<char> pattern = factorPattern(parts, nrp);
  if (pattern.empty()) return 0;
  const Int ip = MPAR03(kMdi, *parts.begin(), 0, 0, kMdi, kMa, kSymmetric, -1);
  std::vector<Int> w;
  if (ip < 1 || !readMdi(kMdi, ip, w) || w.size() < 7) return 0;
  const MdiCopy m{w.data()};
  MaWalker walk(m.IAMA(), m.IPMA(), static_cast<Int>(pattern.size()));
  Int entry = 0;
  for (std::size_t k = 0; walk.next(entry); ++k) walk.set(pattern[k] ? -1 : 0);
  walk.flush();
  if (dhsFailed()) return 0;
  ALSM03(kMdi, ip, file);
  return dhsFailed() ? 0 : ip;
}

void errorLines(const char* name, Int flag) {
  writeMessage(std::string(" *** ERROR RETURN FROM ") + name);
  writeMessage("     ERROR FLAG =" + intField(flag, 5));
}

// Rows that one chunk of N vectors moved through /WORK/ may hold; 0 when none.
Int chunkRows(Int n) { return std::max<Int>(safe.NWORK() / std::max<Int>(n, 1), 0); }

// The message of a step that cannot go on.
void cannotContinue(Real T, Real HMIN) {
  writeMessageBlanks(2);
  writeMessage(" INTEGRATION CANNOT CONTINUE PAST" + realField("(E12.5)", T));
  writeMessage(" WITH STEPLENGTH GREATER THAN" + realField("(E12.5)", HMIN));
}

// Forms IPMDIN = M + (τ/2)C + βτ²K for the step H. Returns 0 or a negative flag.
Int formEffective(Real BETA, Real THETA, Real H) {
  Int f = 0;
  const Real tau = THETA * H;
  TRAM21(kMdi, S.IPMIIG, kMdi, S.IPMDIN, 1, f);
  if (f < 0) return -4;
  if (S.IPCIIG > 0) ADDB80(kMdi, S.IPMDIN, kMdi, S.IPCIIG, 0.5 * tau, f);
  if (f < 0) return -4;
  ADDB80(kMdi, S.IPMDIN, kMdi, S.IPKIIG, BETA * tau * tau, f);
  if (f < 0) return -4;
  S.HMDIN = H;
  return 0;
}

// Factorises IPMDIN (formed for H) with FACTOR and makes it the factor in use. IERR as HIHU80's.
void factoriseEffective(Real H, Real FACTOR, Int* IERR) {
  CHOL22(kMdi, S.IPMDIN, FACTOR, IERR);
  ++S.factorisations;
  if (IERR[0] < -1000) {
    IERR[1] = kEffectiveLocation;
    return;
  }
  if (IERR[0] < 0) {
    IERR[0] = -5;
    return;
  }
  IERR[0] = 0;
  std::swap(S.IPMDIN, S.IPMDIG);
  S.HFACT = H;
  S.HMDIN = -1.0;
}

// The start of a history: initial acceleration and the first factor. IERR as HIHU80's.
void startHistory(Real BETA, Real THETA, Real T, Real H, Real FACTOR, Int MDI, const Int* IDT,
                  const Int* IDR, Int* IERR) {
  Int f = 0;
  INLO80(T, S.IPA, MDI, IDT, IDR, f);
  if (f < 0) {
    IERR[0] = -2;
    return;
  }
  MULT21(kMdi, S.IPKIIG, kMdi, S.IPU, kMdi, S.IPA, -11, f);
  if (f >= 0 && S.IPCIIG > 0) MULT21(kMdi, S.IPCIIG, kMdi, S.IPV, kMdi, S.IPA, -11, f);
  if (f < 0) {
    IERR[0] = -3;
    return;
  }
  TRAM21(kMdi, S.IPMIIG, kMdi, S.IPMINV, 1, f);
  if (f < 0) {
    IERR[0] = -4;
    return;
  }
  std::vector<Int> w;
  if (!readMdi(kMdi, S.IPMINV, w) || w.size() < 3) {
    IERR[0] = -1;
    return;
  }
  if (MdiCopy{w.data()}.type() == 4) {
    CHOL22(kMdi, S.IPMINV, FACTOR, IERR);
    if (IERR[0] < -1000) {
      IERR[1] = kMassLocation;
      return;
    }
    if (IERR[0] < 0) {
      IERR[0] = -5;
      return;
    }
    IERR[0] = 0;
    SUBS22(kMdi, S.IPMINV, kMdi, S.IPA, 0, f);
    if (f < 0) {
      IERR[0] = -6;
      return;
    }
  } else {
    DINV28(kMdi, S.IPMINV, f);
    if (f == -1) {
      IERR[0] = -10;
      return;
    }
    if (f < 0) {
      IERR[0] = -6;
      return;
    }
    Int id1[4] = {}, id2[4] = {};
    Vectors v{id1, id2, f};
    if (!v.copy(S.IPA, S.IPAX)) {
      IERR[0] = -6;
      return;
    }
    MULT21(kMdi, S.IPMINV, kMdi, S.IPAX, kMdi, S.IPA, 1, f);
    if (f < 0) {
      IERR[0] = -6;
      return;
    }
  }
  // The first effective matrix.
  if (const Int g = formEffective(BETA, THETA, H); g < 0) {
    IERR[0] = g;
    return;
  }
  factoriseEffective(H, FACTOR, IERR);
  if (IERR[0] == -5) IERR[0] = -7;
}

// ETOL = ATOL + RTOL·max(‖u‖, ‖v‖) of the current level; false on failure.
bool tolerance(Real ATOL, Real RTOL, Vectors& v) {
  const Real nu = v.norm(S.IPU), nv = v.norm(S.IPV);
  if (nu < 0.0 || nv < 0.0) return false;
  S.ETOL = ATOL + RTOL * std::max(nu, nv);
  return true;
}

}  // namespace

void resetTimeIntegrator() { timeIntegrator = TimeIntegratorState{}; }

void HIHB80(Int IELT, Int NCOL, Int IPRNOR, Int IPU0, Int IPV0, Int* IDR, Int& IERR) {
  IERR = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    errorLines("HIHB80", flag);
    writeMessage("     IELT, NCOL, IPRNOR =" + intField(IELT, 10) + intField(NCOL, 10) +
                 intField(IPRNOR, 10));
  };
  const Int p = mplcdStart(IELT);
  if (p < 1 || dhsFailed()) return fail(-1);
  S.IPKIIG = readMplcdSlot(p, kStiffWord);
  S.IPCIIG = readMplcdSlot(p, kViscousWord);
  S.IPMIIG = readMplcdSlot(p, kMassWord);
  Int file = ICDR00(kMdfi, kWorkFileWord);
  if (dhsFailed()) return fail(-1);
  if (S.IPKIIG < 1 || S.IPMIIG < 1 || NCOL < 1 || IPU0 < 1 || IPV0 < 1) return fail(-2);
  S.factorisations = 0;
  S.chebyshevSolutions = 0;
  S.HMDIN = -1.0;
  S.startPair = false;
  S.started = false;
  // The effective matrices and the copy of M.
  std::vector<Int> w;
  if (!readMdi(kMdi, S.IPMIIG, w) || w.size() < 3) return fail(-1);
  const Int massType = MdiCopy{w.data()}.type();
  // A consistent M and the effective matrices keep the blocks of M, C and K and the fill of
  // their factors: every other block stays a zero block without space (a band stays a band).
  if (massType == kSymmetric) {
    S.IPMINV = factorMatrix({S.IPMIIG}, file);
  } else {
    S.IPMINV = MPAR03(kMdi, S.IPMIIG, 0, 0, kMdi, kMa, massType, 1);
    if (S.IPMINV > 0) ALSM03(kMdi, S.IPMINV, file);
  }
  if (S.IPMINV < 1) return dhsFailed() ? fail(-1) : fail(-3);
  S.IPMDIN = factorMatrix({S.IPMIIG, S.IPKIIG, S.IPCIIG}, file);
  if (S.IPMDIN < 1) return dhsFailed() ? fail(-1) : fail(-3);
  S.IPMDIG = factorMatrix({S.IPMIIG, S.IPKIIG, S.IPCIIG}, file);
  if (S.IPMDIG < 1) return dhsFailed() ? fail(-1) : fail(-3);
  if (dhsFailed()) return fail(-1);
  // The load columns, column j of IPRNOR into column j (zero without loads).
  Int f = 0;
  ORNOS(kMdi, S.IPKIIG, NCOL, kMdi, kMa, file, IPRNOR > 0 ? 0 : 1, S.IPLCOL, f);
  if (f < 0) return fail(-4);
  if (!readMdi(kMdi, S.IPLCOL, w) || w.size() < 8) return fail(-1);
  const MdiCopy lc{w.data()};
  S.NROW = lc.rowStart(lc.NRP() + 1) - 1;
  std::vector<Int> ma(3);
  Int at = lc.IPMA();
  NCDR01(lc.IAMA(), at, 3, ma.data());
  if (dhsFailed()) return fail(-1);
  IDR[0] = ma[0];
  IDR[1] = ma[2];
  IDR[2] = S.NROW;
  if (IPRNOR > 0) {
    const Int rows = std::min(chunkRows(1), S.NROW);
    if (rows < 1) {
      writeMessage("     /WORK/ HOLDS NO ROW OF THE LOAD COLUMNS, NWORK NEEDED =" +
                   intField(1, 10));
      return fail(-2);
    }
    Real* W = WORK();
    for (Int j = 1; j <= NCOL; ++j)
      for (Int r = 1; r <= S.NROW; r += rows) {
        const Int n = std::min(rows, S.NROW - r + 1);
        const Int id[4] = {kMdi, IPRNOR, r, j};
        GCOL20(n, id, W, f);
        if (f < 0) return fail(-5);
        Int to = IDR[1] + (j - 1) * S.NROW + r - 1;
        MAWT02(IDR[0], to, n, W);
        if (dhsFailed()) return fail(-1);
      }
  }
  S.IPU = IPU0;
  S.IPV = IPV0;
  // The twelve work vectors, zero-filled.
  for (Int* ip : {&S.IPUP, &S.IPVP, &S.IPAP, &S.IPRP, &S.IPA, &S.IPR, &S.IPUX, &S.IPVX, &S.IPAX,
                  &S.IPRX, &S.IPERRU, &S.IPERRV}) {
    ORNOS(kMdi, S.IPKIIG, 1, kMdi, kMa, file, 1, *ip, f);
    if (f < 0) return fail(-6);
  }
  if (dhsFailed()) return fail(-1);
}

void SHIF80(Int M, Int& IERR) {
  IERR = 0;
  if (dhsFailed()) {
    IERR = -1;
    return;
  }
  std::array<Int*, 4> l0{&S.IPUP, &S.IPVP, &S.IPAP, &S.IPRP};
  std::array<Int*, 4> l1{&S.IPU, &S.IPV, &S.IPA, &S.IPR};
  std::array<Int*, 4> l2{&S.IPUX, &S.IPVX, &S.IPAX, &S.IPRX};
  for (std::size_t k = 0; k < 4; ++k) {
    const Int a = *l0[k], b = *l1[k], c = *l2[k];
    if (M >= 0) {
      *l0[k] = b;
      *l1[k] = c;
      *l2[k] = a;
    } else {
      *l2[k] = b;
      *l1[k] = a;
      *l0[k] = c;
    }
  }
}

void ERVE80(Int IPA, Int IPAP, Int IPAX, Real HP, Real H, Int IPERRU, Int IPERRV, Real BETA,
            Real THETA, Int* ID1, Int* ID2, Int& IERR) {
  IERR = 0;
  Int f = 0;
  Vectors v{ID1, ID2, f};
  if (!v.copy(IPAX, IPERRU) || !v.axpy(-1.0, IPA, IPERRU) ||
      !v.scal((BETA - 1.0 / 6.0) * H * H, IPERRU)) {
    IERR = -2;
    return;
  }
  const Real r = H / HP, c = (THETA * (THETA - 1.0) + 1.0 / 6.0) * H / (HP / H + 1.0);
  if (!v.copy(IPAX, IPERRV) || !v.scal(c, IPERRV)) {
    IERR = -3;
    return;
  }
  if (!v.axpy(-c * (1.0 + r), IPA, IPERRV) || !v.axpy(c * r, IPAP, IPERRV)) IERR = -4;
}

void STEP80(Real BETA, Real THETA, Real T, Real H, Int CNTRL, Int IDIRIT, Real FACTOR, Int MDI,
            const Int* IDT, const Int* IDR, Int* ID1, Int* ID2, Int* IERR) {
  IERR[0] = 0;
  Int f = 0;
  Vectors v{ID1, ID2, f};
  const Real tau = THETA * H;
  // R̂ = R(T + τ) − C(v + (τ/2)a) − K(u + τv + (1/2 − β)τ²a).
  INLO80(T + tau, S.IPRX, MDI, IDT, IDR, f);
  if (f < 0) {
    IERR[0] = -2;
    return;
  }
  if (S.IPCIIG > 0) {
    if (!v.copy(S.IPV, S.IPUX) || !v.axpy(0.5 * tau, S.IPA, S.IPUX)) {
      IERR[0] = -3;
      return;
    }
    MULT21(kMdi, S.IPCIIG, kMdi, S.IPUX, kMdi, S.IPRX, -11, f);
    if (f < 0) {
      IERR[0] = -3;
      return;
    }
  }
  if (!v.copy(S.IPU, S.IPUX) || !v.axpy(tau, S.IPV, S.IPUX) ||
      !v.axpy((0.5 - BETA) * tau * tau, S.IPA, S.IPUX)) {
    IERR[0] = -4;
    return;
  }
  MULT21(kMdi, S.IPKIIG, kMdi, S.IPUX, kMdi, S.IPRX, -11, f);
  if (f < 0) {
    IERR[0] = -4;
    return;
  }
  bool solved = false;
  if (!sameStep(S.HFACT, H)) {
    // A new step: IPMDIN must hold this step's matrix before anything uses it.
    if (S.HMDIN < 0.0 || !sameStep(S.HMDIN, H)) {
      if (const Int g = formEffective(BETA, THETA, H); g < 0) {
        IERR[0] = -5;
        return;
      }
    }
    if ((CNTRL & 1) != 0) {
      // The old factor as preconditioner: its solution, and Chebyshev iteration when the
      // predicted count is small.
      if (!v.copy(S.IPRX, S.IPAX)) {
        IERR[0] = -6;
        return;
      }
      SUBS22(kMdi, S.IPMDIG, kMdi, S.IPAX, 0, f);
      if (f < 0 || !v.copy(S.IPRX, S.IPUX)) {
        IERR[0] = -6;
        return;
      }
      MULT21(kMdi, S.IPMDIN, kMdi, S.IPAX, kMdi, S.IPUX, -11, f);
      const Real rho = f < 0 ? -1.0 : v.norm(S.IPUX);
      if (rho < 0.0) {
        IERR[0] = -6;
        return;
      }
      const Real target = 0.1 * S.ETOL;
      const Real q = (H - S.HFACT) / (S.HFACT + H);
      if (rho <= target || std::abs(q) < kSameStep) {
        solved = true;
      } else if (std::abs(q) < 1.0) {
        // Clamped before it becomes an integer: the logarithms may be large.
        const Real predicted = 1.5 * std::log(target / rho) / std::log(std::abs(q));
        const Int n = static_cast<Int>(
            std::clamp(predicted, 0.0, static_cast<Real>(std::max<Int>(IDIRIT, 0) + 1)));
        if (n < IDIRIT) {
          Int ipr = 0;
          Real rnorm = 0.0;
          const Real ratio = (H / S.HFACT) * (H / S.HFACT);
          PCIS80(S.IPMDIN, S.IPMDIG, S.IPAX, S.IPRX, S.IPUX, S.IPVX, target, IDIRIT,
                 std::max(1.0, ratio), std::min(1.0, ratio), ipr, rnorm, kMdi, ID1, ID2, f);
          if (f < 0) {
            IERR[0] = -7;
            return;
          }
          if (ipr > 0) {
            solved = true;
            ++S.chebyshevSolutions;
          }
        }
      }
    }
    if (!solved) {
      factoriseEffective(H, FACTOR, IERR);
      if (IERR[0] < 0) {
        if (IERR[0] > -1000) IERR[0] = -8;
        return;
      }
    }
  }
  if (!solved) {
    if (!v.copy(S.IPRX, S.IPAX)) {
      IERR[0] = -9;
      return;
    }
    SUBS22(kMdi, S.IPMDIG, kMdi, S.IPAX, 0, f);
    if (f < 0) {
      IERR[0] = -9;
      return;
    }
  }
  // The state at T + H from the acceleration at T + τ.
  if (!v.scal(1.0 / THETA, S.IPAX) || !v.axpy(1.0 - 1.0 / THETA, S.IPA, S.IPAX) ||
      !v.copy(S.IPV, S.IPVX) || !v.axpy(0.5 * H, S.IPA, S.IPVX) ||
      !v.axpy(0.5 * H, S.IPAX, S.IPVX) || !v.copy(S.IPU, S.IPUX) || !v.axpy(H, S.IPV, S.IPUX) ||
      !v.axpy((0.5 - BETA) * H * H, S.IPA, S.IPUX) || !v.axpy(BETA * H * H, S.IPAX, S.IPUX)) {
    IERR[0] = -9;
    return;
  }
  INLO80(T + H, S.IPRX, MDI, IDT, IDR, f);
  if (f < 0) IERR[0] = -2;
}

namespace {

// The trace of HIHU80 on the message unit: its parameters at entry and exit (IPSW08 above 2)
// and, above 3, the current level's vectors U, V, A and R at time T, read column by column into
// an area of their own (the integrator's /WORK/ is left as it is).
void traceParameters(const char* where, Real T, Real TTERM, Real H, Int NSTP) {
  if (safe.IPSW08() <= 2) return;
  writeMessage(std::string(" ") + where + " HIHU80");
  writeMessage("     T, TTERM, H =" + realField("(1P,3E14.6)", T) + realField("(1PE14.6)", TTERM) +
               realField("(1PE14.6)", H) + "   NSTP =" + intField(NSTP, 8));
}

void traceVectors(Real T) {
  if (safe.IPSW08() <= 3 || S.NROW < 1) return;
  writeMessage(" +++ VECTORS AT TIME =" + realField("(1PE14.6)", T));
  std::vector<Real> v(static_cast<std::size_t>(4 * S.NROW), 0.0);
  const Int vectors[4] = {S.IPU, S.IPV, S.IPA, S.IPR};
  for (Int k = 0; k < 4; ++k) {
    if (vectors[k] < 1) continue;
    const Int from[4] = {kMdi, vectors[k], 1, 1};
    Int f = 0;
    GCOL20(S.NROW, from, v.data() + k * S.NROW, f);
    if (f < 0) return;
  }
  PRMA05(v.data(), S.NROW, 4, 80);
}

}  // namespace

void HIHU80(Real BETA, Real THETA, Real& T, Real TTERM, Real& H, Int& NSTP, Int CNTRL, Real ATOL,
            Real RTOL, Int IDIRIT, Real HMIN, Real HMAX, Real FACTOR, Int MDI, const Int* IDT,
            const Int* IDR, Int* IERR) {
  traceParameters("ENTERING", T, TTERM, H, NSTP);
  struct Leaving {
    const Real &t, &h;
    const Int& nstp;
    Real tterm;
    const Int* ierr;
    ~Leaving() {
      if (ierr[0] == 0) traceVectors(t);
      traceParameters("LEAVING", t, tterm, h, nstp);
    }
  } leaving{T, H, NSTP, TTERM, IERR};
  for (Int k = 0; k < kRecordWords; ++k) IERR[k] = 0;
  auto fail = [&](Int flag) {
    IERR[0] = flag;
    errorLines("HIHU80", flag);
    writeMessage("     T, TTERM, H =" + realField("(1P,3E14.6)", T) +
                 realField("(1PE14.6)", TTERM) + realField("(1PE14.6)", H));
  };
  const bool variable = (CNTRL & 1) != 0;
  if (ATOL <= 0.0) ATOL = 0.001;
  if (RTOL <= 0.0) RTOL = 0.001;
  Int id1[4] = {}, id2[4] = {}, f = 0;
  Vectors v{id1, id2, f};
  bool stepping = true;
  if (NSTP == 0) {
    if (!S.started) {
      startHistory(BETA, THETA, T, H, FACTOR, MDI, IDT, IDR, IERR);
      if (IERR[0] < -1000 || IERR[0] == -10) return;
      if (IERR[0] < 0) return fail(IERR[0]);
      S.started = true;
      S.TEND = T;
      S.HLAST = H;
      traceVectors(T);
    }
    // An output at the start is the initial state, its acceleration included.
    if (TTERM <= T) return;
  } else {
    S.HP = S.HLAST;
    T = S.TEND;
    for (auto [a, b] : {std::pair{&S.IPU, &S.IPUX}, std::pair{&S.IPV, &S.IPVX},
                        std::pair{&S.IPA, &S.IPAX}, std::pair{&S.IPR, &S.IPRX}})
      std::swap(*a, *b);
    stepping = T < TTERM;
  }
  if (stepping && variable && !tolerance(ATOL, RTOL, v)) return fail(-3);
  while (stepping) {
    // A step that no longer advances T, or one below HMIN, cannot go on.
    if (!(H >= HMIN) || T + H == T) {
      cannotContinue(T, HMIN);
      IERR[0] = -9;
      return;
    }
    STEP80(BETA, THETA, T, H, CNTRL, IDIRIT, FACTOR, MDI, IDT, IDR, id1, id2, IERR);
    if (IERR[0] < -1000) return;
    if (IERR[0] < 0) return fail(-2);
    bool pair = false;
    if (variable) {
      if (NSTP == 0) {
        // The estimator needs three levels: a second step at once.
        SHIF80(1, f);
        S.TPREV = T;
        S.HP = H;
        T += H;
        STEP80(BETA, THETA, T, H, CNTRL, IDIRIT, FACTOR, MDI, IDT, IDR, id1, id2, IERR);
        if (IERR[0] < -1000) return;
        if (IERR[0] < 0) return fail(-2);
        pair = true;
      }
      ERVE80(S.IPA, S.IPAP, S.IPAX, S.HP, H, S.IPERRU, S.IPERRV, BETA, THETA, id1, id2, f);
      if (f < 0) return fail(-4);
      const Real eu = v.norm(S.IPERRU), ev = v.norm(S.IPERRV);
      if (eu < 0.0 || ev < 0.0) return fail(-4);
      const Real s = 0.5 * H * ev, y = eu + s, E = std::max(ev, y);
      // z with Y·z³ + S·z⁴ = 0.7·ETOL, by Newton from 10.
      Real z = 10.0;
      for (Int it = 0; it < 10; ++it) {
        const Real fz = y * z * z * z + s * z * z * z * z;
        if (fz < S.ETOL) break;
        z -= (fz - 0.7 * S.ETOL) / (3.0 * y * z * z + 4.0 * s * z * z * z);
      }
      const Real cap = S.ETOL < 1000.0 * ev ? std::cbrt(0.7 * S.ETOL / ev) : 10.0;
      S.SFAC = std::min(z, cap);
      if (!(E <= S.ETOL)) {
        if (pair) {
          SHIF80(-1, f);
          T = S.TPREV;
        }
        H *= S.SFAC;
        if (!(H >= HMIN) || T + H == T) {
          cannotContinue(T, HMIN);
          IERR[0] = -9;
          return;
        }
        continue;
      }
    }
    SHIF80(1, f);
    if (f < 0) return fail(-1);
    S.TPREV = T;
    S.HP = H;
    T += H;
    S.TEND = T;
    S.HLAST = H;
    NSTP = std::max<Int>(NSTP, 1) + 1;
    S.startPair = pair;
    if (variable) {
      if (S.SFAC >= FACTOR) H *= S.SFAC;
      H = std::min(H, HMAX);
      if (!tolerance(ATOL, RTOL, v)) return fail(-3);
    }
    stepping = T < TTERM;
  }
  // The output at TTERM from the states at TPREV and T.
  if (TTERM < S.TPREV && S.startPair) {
    SHIF80(-1, f);
    T = S.TPREV;
    S.TPREV -= S.HP;
    NSTP = 1;
    S.TEND = T;
    S.startPair = false;
  }
  const Real s1 = (T - TTERM) / S.HP, s2 = (TTERM - S.TPREV) / S.HP,
             s3 = 0.5 * (TTERM - S.TPREV);
  if (!v.copy(S.IPAP, S.IPAX) || !v.scal(s1, S.IPAX) || !v.axpy(s2, S.IPA, S.IPAX) ||
      !v.copy(S.IPVP, S.IPVX) || !v.axpy(s3, S.IPAP, S.IPVX) || !v.axpy(s3, S.IPAX, S.IPVX) ||
      !v.copy(S.IPUP, S.IPUX) || !v.axpy(s3, S.IPVP, S.IPUX) || !v.axpy(s3, S.IPVX, S.IPUX))
    return fail(-6);
  for (auto [a, b] : {std::pair{&S.IPU, &S.IPUX}, std::pair{&S.IPV, &S.IPVX},
                      std::pair{&S.IPA, &S.IPAX}, std::pair{&S.IPR, &S.IPRX}})
    std::swap(*a, *b);
  if (dhsFailed()) return fail(-1);
}

void DVAT80(Int MDI, Int IPX, Int ICOL, Int& IERR) {
  IERR = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    errorLines("DVAT80", flag);
    writeMessage("     IPX, ICOL =" + intField(IPX, 10) + intField(ICOL, 10));
  };
  if (dhsFailed()) return fail(-1);
  // Rows through the front of /WORK/, the last MAXSUB² words the transfer scratch.
  const Int scratch = safe.MAXSUB() * safe.MAXSUB();
  const Int rows = std::min(safe.NWORK() - scratch, S.NROW);
  if (rows < 1) {
    writeMessage("     /WORK/ HOLDS NO ROW OF THE VECTORS, NWORK NEEDED =" +
                 intField(scratch + 1, 10));
    return fail(-2);
  }
  Real* W = WORK();
  const std::span<Real> wsub(W + safe.NWORK() - scratch, static_cast<std::size_t>(scratch));
  const Int vectors[3] = {S.IPU, S.IPV, S.IPA};
  Int f = 0;
  for (Int k = 0; k < 3; ++k)
    for (Int r = 1; r <= S.NROW; r += rows) {
      const Int n = std::min(rows, S.NROW - r + 1);
      const Int from[4] = {kMdi, vectors[k], r, 1};
      GCOL20(n, from, W, f);
      if (f >= 0) TRAM82(W, MDI, IPX, r, ICOL + k, n, 1, wsub, 1, f);
      if (f < 0) return fail(-2);
    }
  if (dhsFailed()) return fail(-1);
}

void RELA80(Int& IERR) {
  IERR = 0;
  for (Int* ip : {&S.IPUP, &S.IPVP, &S.IPAP, &S.IPRP, &S.IPU, &S.IPV, &S.IPA, &S.IPR, &S.IPUX,
                  &S.IPVX, &S.IPAX, &S.IPRX, &S.IPMDIN, &S.IPMDIG, &S.IPERRU, &S.IPERRV,
                  &S.IPMINV, &S.IPLCOL}) {
    if (*ip <= 0) continue;
    Int f = 0;
    RENOS(kMdi, *ip, f);
    if (f < 0 && f != -4) {
      IERR = -1;
      errorLines("RELA80", IERR);
      return;
    }
    *ip = 0;
  }
}

}  // namespace pelmox
