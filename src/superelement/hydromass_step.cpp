// Hydrodynamic added mass of a panel superelement (HYDM91). The matrices live in control-data
// array 41 (descriptions) and 42 (addresses): AM on the mass file, the work matrices on the
// work file. One symmetry plane doubles every panel matrix into two cases; a wetted node on
// the plane is its own mirror image, so its two case copies are coupled (the symmetric
// solution keeps it free, the antisymmetric one has neither flux nor potential there), which
// keeps B and Kf regular. Scratch matrices are listed as they are made and released together
// on every exit.
#include "superelement/hydromass_step.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "control/command_lookups.hpp"
#include "control/control_matrix_print.hpp"
#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "loads/added_mass.hpp"
#include "matrix/block_lu.hpp"
#include "matrix/element_access.hpp"
#include "matrix/supermatrix_additions.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_copy.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_prints.hpp"
#include "matrix/supermatrix_products.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "matrix/supermatrix_views.hpp"
#include "shell/print_module.hpp"
#include "shell/text_utilities.hpp"
#include "superelement/factorisation_diagnosis.hpp"
#include "superelement/reduction_lines.hpp"
#include "superelement/static_condensation.hpp"

namespace pelmox {

namespace {

constexpr Int kMdi = 41, kMa = 42, kPivotArray = 45;
constexpr Int kDescriptionWords = 3500, kPivotWords = 500;
constexpr Int kCsta = 3, kLqua = 9;

// A failed step: its flag for HYDM91.
struct Failure {
  Int flag;
};

// The matrices made during one call; whatever is still listed at the end is released.
class ScratchMatrices {
 public:
  ScratchMatrices() = default;
  ScratchMatrices(const ScratchMatrices&) = delete;
  ScratchMatrices& operator=(const ScratchMatrices&) = delete;
  ~ScratchMatrices() {
    // Error exits too: a flag standing in /SAFE/ would make every release return at once.
    const Int standing = safe.IERR();
    if (standing < 0) safe.IERR() = 0;
    for (auto it = list_.rbegin(); it != list_.rend(); ++it) RESM03(kMdi, *it);
    if (standing < 0) safe.IERR() = standing;
  }
  Int keep(Int ip) {
    list_.push_back(ip);
    return ip;
  }
  // Releases IP now.
  void release(Int ip) {
    const auto it = std::find(list_.begin(), list_.end(), ip);
    if (it == list_.end()) return;
    list_.erase(it);
    RESM03(kMdi, ip);
    if (safe.IERR() < 0) throw Failure{-1};
  }
  // IP is the result: it outlives the call.
  void hand(Int ip) { list_.erase(std::remove(list_.begin(), list_.end(), ip), list_.end()); }

 private:
  std::vector<Int> list_;
};

void check(Int flag, Int onFailure) {
  if (flag < 0 || safe.IERR() < 0) throw Failure{safe.IERR() < 0 && flag >= 0 ? -1 : onFailure};
}

// A new matrix of type IT partitioned for operation IOP on (A, B), with space on FILE.
Int newMatrix(ScratchMatrices& s, Int A, Int B, Int IT, Int IOP, Int file) {
  const Int ip = MPAR03(kMdi, A, kMdi, B, kMdi, kMa, IT, IOP);
  if (ip <= 0 || safe.IERR() < 0) throw Failure{safe.IERR() < 0 ? -1 : -2};
  s.keep(ip);
  Int use = file;
  ALSM03(kMdi, ip, use);
  if (safe.IERR() < 0) throw Failure{-1};
  return ip;
}

// C := op(A, B) into a new matrix of type IT on FILE.
Int product(ScratchMatrices& s, Int A, Int B, Int IT, Int IOP, Int file) {
  const Int c = newMatrix(s, A, B, IT, IOP, file);
  Int f = 0;
  MULT21(kMdi, A, kMdi, B, kMdi, c, IOP, f);
  check(f, -2);
  return c;
}

std::vector<Int> description(Int ip) {
  std::vector<Int> mdi;
  if (!readMdi(kMdi, ip, mdi)) throw Failure{-1};
  return mdi;
}

// The description as the block LU routines take it (word 2 the file), at most 3500 words.
std::vector<Int> luDescription(Int ip, const char* name) {
  std::vector<Int> mdi = description(ip);
  const Int length = static_cast<Int>(mdi.size());
  if (length > kDescriptionWords) {
    const std::string which = std::string("MDI") + name;
    CHGLIN(3);
    WRLINE(std::string_view(""));
    WRLINE(std::string_view(" *** " + which + "-ARRAY TOO SMALL *** "));
    WRLINE(std::string_view(" IDIMT= " + intField(kDescriptionWords, 6) + " Size of " + which +
                            " = " + intField(length, 6)));
    writeMessage(" *** ERROR *** Size of " + which + " = " + intField(length, 6) +
                 " MUST BE LARGER THAN " + intField(kDescriptionWords, 6));
    throw Failure{-9};
  }
  mdi[1] = ICDR00(mdi[3], mdi[4]);
  if (safe.IERR() < 0) throw Failure{-1};
  return mdi;
}

// Element-wise access to one matrix through TRAW21 and a one-submatrix buffer. A run of
// fetches does not write its submatrix back: fetches and additions are never mixed in a run
// that changes the matrix.
class Elements {
 public:
  explicit Elements(Int ip) : mdi_(description(ip)), buf_(static_cast<std::size_t>(safe.MAXSUB() * safe.MAXSUB())) {}
  Real get(Int i, Int j) {
    Real v = 0.0;
    call(-1, v, i, j);
    return v;
  }
  void add(Int i, Int j, Real v) { call(0, v, i, j); }
  void flush() {
    Real none = 0.0;
    old_[0] = 1;
    call(0, none, 1, 1);
  }

 private:
  void call(Int op, Real& v, Int i, Int j) {
    Int f = 0;
    TRAW21(op, v, mdi_.data(), i, j, old_, buf_, f);
    check(f, -2);
  }
  std::vector<Int> mdi_;
  std::vector<Real> buf_;
  Int old_[5] = {0, 0, 0, 0, 0};
};

// Couples the two case copies (i, j) of every pair with weight W: W·(e_i - e_j)(e_i - e_j)'.
void couple(Int ip, const std::vector<std::array<Int, 2>>& pairs, Real w) {
  if (pairs.empty()) return;
  Elements m(ip);
  for (const auto& [i, j] : pairs) {
    m.add(i, i, w);
    m.add(i, j, -w);
    m.add(j, i, -w);
    m.add(j, j, w);
  }
  m.flush();
}

// Negates the columns of freedom DIR (1..3) of every node of the type-5 matrix IP, block by
// block.
void mirrorColumns(Int ip, Int dir) {
  const std::vector<Int> mdi = description(ip);
  const MdiCopy m{mdi.data()};
  const Int sub = safe.MAXSUB() * safe.MAXSUB();
  std::vector<Real> block(static_cast<std::size_t>(sub)), wsub(static_cast<std::size_t>(sub));
  for (Int q = 1; q <= m.NCP(); ++q) {
    for (Int p = 1; p <= m.NRP(); ++p) {
      const Int r0 = m.rowStart(p), nr = m.rowStart(p + 1) - r0;
      const Int c0 = m.colStart(q), nc = m.colStart(q + 1) - c0;
      Int f = 0;
      TRAM82(block.data(), kMdi, ip, r0, c0, nr, nc, wsub, -1, f);
      check(f, -2);
      for (Int j = 0; j < nc; ++j) {
        if ((c0 + j - 1) % 3 != dir - 1) continue;
        for (Int i = 0; i < nr; ++i) block[static_cast<std::size_t>(j * nr + i)] *= -1.0;
      }
      TRAM82(block.data(), kMdi, ip, r0, c0, nr, nc, wsub, 1, f);
      check(f, -2);
    }
  }
}

Real largestDiagonal(Int ip, Int n) {
  Elements m(ip);
  Real big = 0.0;
  for (Int i = 1; i <= n; ++i) big = std::max(big, std::abs(m.get(i, i)));
  m.flush();
  return big;
}

// Factorises the square matrix IP (order N) in place and solves it for RHS in place. A zero or
// negligible pivot (below N·eps of the largest diagonal element before the factorisation)
// fills RECORD (-1002, 0, block, row) and returns -4; a failed solution returns -5.
Int factoriseAndSolve(Int ip, Int rhs, Int n, const char* nameA, const char* nameB,
                      Int* RECORD, const char* factorText, const char* solveText) {
  const std::vector<Int> a = luDescription(ip, nameA);
  const std::vector<Int> b = luDescription(rhs, nameB);
  const Real scale = largestDiagonal(ip, n);
  const Int maxsub = safe.MAXSUB(), lw = maxsub * maxsub;
  std::vector<Real> work(static_cast<std::size_t>(4 * lw));
  std::vector<Int> ipvt(static_cast<std::size_t>(std::max<Int>(maxsub, kPivotWords)));
  const Int pivots = IACD03(kPivotArray, n);
  if (pivots < 1 || safe.IERR() < 0) throw Failure{-1};
  struct GiveBack {
    Int p, n;
    ~GiveBack() {
      if (safe.IERR() >= 0) RECD03(kPivotArray, p, n);
    }
  } giveBack{pivots, n};
  StepTimer t;
  t.start();
  std::fill(RECORD, RECORD + kFactorisationErrorWords, 0);
  GAUS25(a.data(), ipvt.data(), work.data(), lw, kPivotArray, pivots, RECORD);
  if (RECORD[0] != 0) return -4;
  // dgetrf stops only at an exact zero: a pivot at the level of rounding is as singular.
  const MdiCopy m{a.data()};
  const Real tiny = static_cast<Real>(n) * std::numeric_limits<Real>::epsilon() * scale;
  std::span<Real> wsub(work.data(), static_cast<std::size_t>(lw));
  std::vector<Real> block(static_cast<std::size_t>(lw));
  for (Int p = 1; p <= m.NRP(); ++p) {
    const Int r0 = m.rowStart(p), nb = m.rowStart(p + 1) - r0;
    Int f = 0;
    TRAM82(block.data(), kMdi, ip, r0, r0, nb, nb, wsub, -1, f);
    check(f, -2);
    for (Int k = 0; k < nb; ++k) {
      const Real u = block[static_cast<std::size_t>(k * nb + k)];
      if (!(std::abs(u) > tiny)) {
        RECORD[0] = -1002, RECORD[2] = p, RECORD[3] = k + 1;
        return -4;
      }
    }
  }
  t.stop();
  writeMessage(padded(factorText, 43) + t.times(" CPU TIME:"));
  t.start();
  SUBS25(a.data(), b.data(), ipvt.data(), work.data(), lw, kPivotArray, pivots, RECORD);
  if (RECORD[0] != 0) return -5;
  t.stop();
  writeMessage(padded(solveText, 43) + t.times(" CPU TIME:"));
  return 0;
}

// The failed factorisation of MATRIX ("B" or "Kf", order rows of NIGW wet nodes per case, P
// their selection) explained: the Part's lines, then the diagnosis of the failing equation's
// node (its external number, coordinates and panels) from the factorisation record.
void factorisationFailure(Int IELT, const char* matrix, Int ip, Int P, Int nigw, Int nig,
                          Int* RECORD) {
  const std::string line = std::string(" *** Error in factorisation of ") + matrix + "-matrix.";
  CHGLIN(1);
  WRLINE(std::string_view(line));
  PRTTXT(static_cast<int>(safe.IW()), line);
  CHGLIN(2);
  WRLINE(std::string_view(" The matrix is not positive definite."));
  WRLINE(std::string_view(" Hydrodynamic mass cannot be computed."));
  writeMessage("     Submatrix no:" + intField(RECORD[2], 6) + " Row:" + intField(RECORD[3], 8));
  // The failing row's wet node, as the node list of the record (node, -freedom, 0).
  const std::vector<Int> mdi = description(ip);
  const MdiCopy m{mdi.data()};
  const Int row = m.rowStart(RECORD[2]) + RECORD[3] - 1;
  const Int w = (row - 1) % nigw + 1;
  std::vector<Real> column(static_cast<std::size_t>(nig));
  std::vector<Real> wsub(static_cast<std::size_t>(safe.MAXSUB() * safe.MAXSUB()));
  Int f = 0;
  TRAM82(column.data(), kMdi, P, 1, w, nig, 1, wsub, -1, f);
  check(f, -2);
  const auto it = std::find(column.begin(), column.end(), 1.0);
  RECORD[4] = it == column.end() ? 0 : static_cast<Int>(it - column.begin()) + 1;
  RECORD[5] = -1;
  RECORD[6] = 0;
  RMSG90(IELT, RECORD);
}

void inputError(std::initializer_list<std::string_view> lines, std::string_view message) {
  CHGLIN(static_cast<Int4>(lines.size() + 2));
  WRLINE(std::string_view(""));
  WRLINE(std::string_view(" *** INPUT ERROR *** "));
  for (std::string_view l : lines) WRLINE(l);
  writeMessage(message);
}

// Row of freedom D (1..3) of node J in the superelement's retained freedoms, for every node:
// empty when the retained freedoms are the three translations of each node in node order.
// A node of more freedoms keeps its first three (the translations); refused (-8) when a node
// has fewer than three or freedoms are not all retained.
std::vector<Int> retainedTranslations(const SuperelementRecords& r, Int nig) {
  const Int msfig = r.slot(mplcdSlot::MSFIG);
  const Int nrf = r.par(mparWord::NRF);
  if (r.par(mparWord::NSF) + r.par(mparWord::NIF) > 0) {
    inputError({"     - All degrees of freedom must be retained (super)."},
               " *** ERROR *** HYDROMASS SUPERELEMENT HAS FREEDOMS THAT ARE NOT RETAINED");
    throw Failure{-8};
  }
  if (msfig < 1) return {};
  std::vector<Int> first(static_cast<std::size_t>(nig + 1));
  Int at = msfig;
  NCDR01(mplcdSlot::MSFIG, at, nig + 1, first.data());
  if (safe.IERR() < 0) throw Failure{-1};
  bool identity = true;
  std::vector<Int> rows;
  for (Int j = 0; j < nig; ++j) {
    const Int nf = first[static_cast<std::size_t>(j + 1)] - first[static_cast<std::size_t>(j)];
    if (nf < 3 || first[static_cast<std::size_t>(j + 1)] - 1 > nrf) {
      inputError({"     Three (translational) dofs at each node is required."},
                 " *** ERROR *** NODE" + intField(j + 1, 8) +
                     " OF THE HYDROMASS SUPERELEMENT HAS NOT THREE RETAINED FREEDOMS");
      throw Failure{-8};
    }
    identity = identity && nf == 3;
    for (Int d = 0; d < 3; ++d) rows.push_back(first[static_cast<std::size_t>(j)] + d);
  }
  if (identity && nrf == 3 * nig) return {};
  rows.push_back(nrf);  // the order of the retained set
  return rows;
}

}  // namespace

void HYDM91(Int IELT, const Int* KCTRH, const Int* KCTRS, Int& IERR) {
  IERR = 0;
  const Int print = safe.IPSW09();
  auto triples = [&] {
    writeMessage("     WITH INPUT PARAMETERS: ");
    writeMessage("     IELT = " + intField(IELT, 8));
    PRIM80(KCTRH, 1, 3, "KCTR", 0);
    PRIM80(KCTRS, 1, 3, "KSCTR", 0);
  };
  if (print > 1) {
    writeMessage(" ENTERING HYDM91");
    triples();
  }
  StepTimer total, step;
  total.start();
  step.start();
  Int nel = 0;
  auto leaving = [&] {
    if (print > 1) writeMessage(" LEAVING HYDM91 ");
    if (print > 3) {
      writeMessage("     SOME CONTROL PARAMETERS:");
      writeMessage("     NSE =" + intField(nel, 8));
    }
  };
  const Int maxsub = safe.MAXSUB();
  try {
    if (maxsub > kPivotWords) {
      CHGLIN(3);
      WRLINE(std::string_view(""));
      WRLINE(std::string_view(" *** IPVT-ARRAY TOO SMALL *** "));
      WRLINE(std::string_view(" Maxsub= " + intField(maxsub, 6) + " Size of IPVT = " +
                              intField(kPivotWords, 6)));
      writeMessage(" *** ERROR *** Size of IPVT = " + intField(kPivotWords, 6) +
                   " MUST BE LARGER THAN " + intField(maxsub, 6));
      throw Failure{-9};
    }
    SuperelementRecords r;
    if (!r.read(IELT)) throw Failure{-1};
    const Int nig = r.par(mparWord::NIG);
    nel = r.word(mpcdWord::NSE);
    const Int p54 = r.slot(54);
    StatusSegment hyd, sav;
    if (!hyd.read(KCTRH)) throw Failure{-1};
    if (print > 1) PRIM80(hyd.words.data(), 1, hyd.N, "LCTR", 0);
    const bool saving = KCTRS[2] > 0;
    if (saving && !sav.read(KCTRS)) throw Failure{-1};
    if (hyd(1) >= 0) {
      if (saving)
        saveFileLine(" ALL DATA TAKEN FROM SAVE-FILE, HYDRODYNAMIC MASS MATRIX IS NOT COMPUTED");
    } else {
      // What the panel method cannot take: a superelement above the first level, one
      // without panels.
      if (r.word(mpcdWord::NLEVEL) > 1) {
        inputError({"     - The superelement must be a first level element."},
                   " *** ERROR *** HYDROMASS SUPERELEMENT IELT =" + intField(IELT, 8) +
                       " IS NOT ON THE FIRST LEVEL");
        throw Failure{-8};
      }
      if (nel < 1 || nig < 1 || p54 < 1) {
        inputError({"     - Basic elements are not specified."},
                   " *** ERROR *** HYDROMASS SUPERELEMENT IELT =" + intField(IELT, 8) +
                       " HAS NO PANELS");
        throw Failure{-8};
      }
      // Step 5: the command and its symmetry.
      std::array<Real, 12> card{};
      if (readHydmCard(IELT, card) < 0) throw Failure{-2};
      const Int xs = nearestInt(card[3]), ys = nearestInt(card[5]);
      if (std::abs(xs) > 1 || std::abs(ys) > 1) {
        inputError({"       A symmetry switch must be -1, 0 or 1."},
                   " *** ERROR *** SYMMETRY SWITCHES" + intField(xs, 6) + intField(ys, 6) +
                       " ARE NOT ALLOWED IN HYDROMASS SUPERELEMENT");
        throw Failure{-8};
      }
      if (xs != 0 && ys != 0) {
        inputError({"       Two symmetry planes are not allowed."},
                   " *** ERROR *** TWO SYMMETRY PLANES ARE NOT ALLOWED IN HYDROMASS SUPERELEMENT");
        throw Failure{-8};
      }
      const Real rho = card[2];
      if (!(rho > 0.0)) {
        inputError({"       The water density RHO is less than or equal to zero."},
                   " *** ERROR *** RHO =" + realField("(1P,E12.4)", rho) +
                       " IS NOT ALLOWED IN HYDROMASS SUPERELEMENT");
        throw Failure{-8};
      }
      const Int ixy[2] = {xs != 0 ? 1 : 0, ys != 0 ? 1 : 0};
      const Real rxy[2] = {card[4], card[6]};
      const Int ksym = xs != 0 ? xs : ys;
      const Int ncase = Int{1} << (ixy[0] + ixy[1]);
      const std::vector<Int> translations = retainedTranslations(r, nig);
      const Int massFile = fileTableWord(8), workFile = fileTableWord(36);
      if (safe.IERR() < 0) throw Failure{-1};
      ScratchMatrices s;
      auto show = [&](Int ip, const char* name) {
        if (print <= 2) return;
        writeMessage(std::string("    MATRIX ") + name);
        PRSM05(kMdi, ip, 3);
      };
      // Step 6: AM.
      Int am = MCDE03(4, 3 * nig, 3 * nig, maxsub, maxsub, kMdi, kMa);
      if (am <= 0 || safe.IERR() < 0) throw Failure{-1};
      s.keep(am);
      Int use = massFile;
      ALSM03(kMdi, am, use);
      if (safe.IERR() < 0) throw Failure{-1};
      // Steps 7 and 8: templates and the panel matrices.
      Int m1 = 0, m2 = 0, p1 = 0, p2 = 0, f = 0;
      HMAL80(3 * nig, ncase, kMdi, m1, p1, f);
      check(f, -2);
      HMAL80(nig, ncase, kMdi, m2, p2, f);
      check(f, -2);
      Int A = newMatrix(s, m2, m2, 5, 1, workFile), B = newMatrix(s, m2, m2, 5, 1, workFile);
      Int C = newMatrix(s, m2, m2, 5, 1, workFile), L = newMatrix(s, m1, m2, 5, 1, workFile);
      // Step 9: the element types; A and B of all elements in one pass, which adds each
      // element's values in element order as element-by-element calls would; then C and L
      // element by element.
      std::vector<Int> vertices(static_cast<std::size_t>(nel));
      for (Int k = 1; k <= nel; ++k) {
        const Int type = ICDR00(54, p54 + k - 1);
        if (safe.IERR() < 0) throw Failure{-1};
        if (type != kCsta && type != kLqua) {
          inputError({"     Element type" + intField(type, 5) + " is not allowed in" +
                      " hydromass superement."},
                     " *** ERROR *** ELTYP =" + intField(type, 5) + " FOR ISE =" +
                         intField(k, 6) + " IS NOT ALLOWED IN HYDROMASS SUPERELEMENT");
          throw Failure{-8};
        }
        vertices[static_cast<std::size_t>(k - 1)] = type == kCsta ? 3 : 4;
      }
      Int failed = 0;
      hullDipoleSourceMatrices(IELT, vertices, kMdi, A, B, ixy, rxy, failed, f);
      check(f, failed > 0 && vertices[static_cast<std::size_t>(failed - 1)] == 3 ? -61 : -6);
      for (Int k = 1; k <= nel; ++k) {
        if (vertices[static_cast<std::size_t>(k - 1)] == 3) {
          SETCTR(IELT, k, kMdi, C, L, ixy, nig, f);
          check(f, -31);
        } else {
          SETCQU(IELT, k, kMdi, C, L, ixy, nig, f);
          check(f, -3);
        }
      }
      // Step 10: the block-symmetric completion.
      if (ncase >= 2) {
        HTRA80(A, B, ncase, f);
        check(f, -2);
      }
      // Step 11: the free terms, 4·pi less the interior solid angle of the hull at each node
      // (2·pi where the hull is smooth).
      {
        std::vector<Real> free(static_cast<std::size_t>(nig * ncase));
        hullFreeTerms(IELT, ixy, rxy, card[1], free.data(), f);
        check(f, -2);
        Elements a(A);
        for (Int i = 1; i <= nig * ncase; ++i) a.add(i, i, free[static_cast<std::size_t>(i - 1)]);
        a.flush();
      }
      show(A, "A");
      show(B, "B");
      show(C, "C");
      show(L, "L");
      // Step 13: area and volume, then C halved.
      HYAV80(IELT, C, L, ixy, rxy, nig, f);
      check(f, -2);
      SCAL21(kMdi, C, 0.5, f);
      check(f, -2);
      step.stop();
      writeMessage(padded(" SET UP A,B,C AND L", 43) + step.times(" CPU TIME:"));
      // Step 15: the wetted nodes.
      Int P = 0, Q = 0, nigw = 0;
      HPAK80(IELT, ncase, P, Q, nigw, f);
      if (P > 0) s.keep(P);
      if (Q > 0) s.keep(Q);
      check(f, -2);
      writeMessage("     NIG =" + intField(nig, 8) + " NIGW =" + intField(nigw, 8));
      const Int nw = nigw * ncase;
      // Step 16: the dry nodes dropped from A, B and C.
      if (nigw < nig) {
        for (Int* X : {&A, &B, &C}) {
          const Int T = product(s, *X, P, 5, 1, workFile);
          const Int Y = product(s, P, T, 5, 2, workFile);
          s.release(*X);
          s.release(T);
          *X = Y;
        }
      }
      // The wetted nodes on the symmetry plane and their two case copies.
      std::vector<std::array<Int, 2>> pairs;
      if (ncase == 2) {
        std::vector<Int> onPlane;
        symmetryPlaneNodes(IELT, ixy, rxy, onPlane, f);
        check(f, -2);
        if (!onPlane.empty()) {
          Elements p(P);
          for (Int w = 1; w <= nigw; ++w) {
            for (Int node : onPlane) {
              if (p.get(node, w) == 1.0) pairs.push_back({w, nigw + w});
            }
          }
          p.flush();
        }
      }
      // Step 17: X = B⁻¹A in place of A.
      std::array<Int, kFactorisationErrorWords> record{};
      step.start();
      couple(B, pairs, largestDiagonal(B, nw));
      f = factoriseAndSolve(B, A, nw, "B", "A", record.data(), " FACTOR B", " SOLVE BX=A");
      if (f == -4) factorisationFailure(IELT, "B", B, P, nigw, nig, record.data());
      check(f, f);
      // Step 18: Kf = C·X + (C·X)'.
      const Int Kf = newMatrix(s, A, A, 5, 1, workFile);
      MULT21(kMdi, C, kMdi, A, kMdi, B, 1, f);
      check(f, -2);
      TRAM21(kMdi, B, kMdi, A, 2, f);
      check(f, -2);
      ADDM21(kMdi, A, kMdi, B, kMdi, Kf, 1, f);
      check(f, -2);
      couple(Kf, pairs, 1.0E6 * largestDiagonal(Kf, nw));
      show(Kf, "KF");
      s.release(A);
      s.release(B);
      s.release(C);
      // Step 19: L on the wetted nodes.
      if (nigw < nig) {
        const Int T = product(s, L, P, 5, 1, workFile);
        const Int Y = product(s, Q, T, 5, 2, workFile);
        s.release(T);
        s.release(L);
        L = Y;
      }
      // Step 20: Lt = L'.
      const Int Lt = newMatrix(s, L, L, 5, 4, workFile);
      TRAM21(kMdi, L, kMdi, Lt, 2, f);
      check(f, -2);
      show(Lt, "LT");
      // Step 21: Kf⁻¹·Lt in place of Lt.
      step.start();
      f = factoriseAndSolve(Kf, Lt, nw, "B", "A", record.data(), " FACTOR Kf", " SOLVE Kf*X=Lt");
      if (f == -4) factorisationFailure(IELT, "Kf", Kf, P, nigw, nig, record.data());
      check(f, f);
      s.release(Kf);
      s.release(P);
      // Step 22: AW = L·Kf⁻¹·L'.
      const bool direct = ncase == 1 && nigw >= nig;
      Int AW = am;
      if (!direct) AW = newMatrix(s, L, Lt, 4, 1, workFile);
      MULT21(kMdi, L, kMdi, Lt, kMdi, AW, 1, f);
      check(f, -2);
      s.release(L);
      s.release(Lt);
      // Step 23: times the density.
      if (readHydmCard(IELT, card) < 0) throw Failure{-2};
      SCAL21(kMdi, AW, card[2], f);
      check(f, -2);
      show(AW, "AM");
      // Step 24: the symmetry cases combined.
      Int AF = AW;
      if (ncase == 2) {
        AF = s.keep(MCDE03(4, 3 * nigw, 3 * nigw, maxsub, maxsub, kMdi, kMa));
        if (AF <= 0 || safe.IERR() < 0) throw Failure{-1};
        use = massFile;
        ALSM03(kMdi, AF, use);
        if (safe.IERR() < 0) throw Failure{-1};
        const Int per = MdiCopy{description(AW).data()}.NRP() / 2;
        Int e1 = 0, e2 = 0;
        EXSU60(kMdi, AW, kMdi, e1, 1, 1, per, per, 4, f);
        check(f, -2);
        EXSU60(kMdi, AW, kMdi, e2, 1, per + 1, per, per, 5, f);
        check(f, -2);
        // The mirror case's displacements normal to the plane point the other way: its
        // columns of those freedoms change sign, which makes the combination symmetric.
        mirrorColumns(e2, ixy[0] != 0 ? 1 : 2);
        ADDM21(kMdi, e1, kMdi, e2, kMdi, AF, ksym, f);
        check(f, -2);
      }
      // Step 25: the global added masses.
      HYGM80(IELT, AW, AF, nigw, ncase, ksym, f);
      check(f, -2);
      if (ncase == 2 && AW != am) s.release(AW);
      // Step 26: back to all nodes.
      Int result = AF;
      if (nigw < nig) {
        Int Q1 = Q;
        if (ncase == 2) {
          const std::vector<Int> q = description(Q);
          const MdiCopy qc{q.data()};
          EXSU60(kMdi, Q, kMdi, Q1, 1, 1, qc.NRP() / 2, qc.NCP() / 2, 5, f);
          check(f, -2);
        }
        const Int T = product(s, Q1, AF, 5, 1, workFile);
        MULT21(kMdi, T, kMdi, Q1, kMdi, am, 3, f);
        check(f, -2);
        s.release(T);
        if (AF != am) s.release(AF);
        result = am;
      } else if (AF != am) {
        s.release(am);
      }
      s.release(Q);
      // Onto the retained freedoms: a node of more than three keeps its translations.
      if (!translations.empty()) {
        const Int nrf = translations.back();
        Int sel = s.keep(MCDE03(5, nrf, 3 * nig, maxsub, maxsub, kMdi, kMa));
        if (sel <= 0 || safe.IERR() < 0) throw Failure{-1};
        use = workFile;
        ALSZ03(kMdi, sel, use);
        if (safe.IERR() < 0) throw Failure{-1};
        {
          ElementStore put(sel);
          for (Int k = 0; k < 3 * nig; ++k) put.put(translations[static_cast<std::size_t>(k)], k + 1, 1.0);
          if (!put.finish()) throw Failure{-2};
        }
        const Int T = product(s, sel, result, 5, 1, workFile);
        const Int R = s.keep(MCDE03(4, nrf, nrf, maxsub, maxsub, kMdi, kMa));
        if (R <= 0 || safe.IERR() < 0) throw Failure{-1};
        use = massFile;
        ALSM03(kMdi, R, use);
        if (safe.IERR() < 0) throw Failure{-1};
        MULT21(kMdi, T, kMdi, sel, kMdi, R, 3, f);
        check(f, -2);
        s.release(T);
        s.release(sel);
        s.release(result);
        result = R;
      }
      // A panel superelement has no structural stiffness: its reduced stiffness is a zero
      // matrix of the same freedoms, so that the parent's merge finds one.
      if (r.word(mpcdWord::IPMDIK) < 1) {
        const std::vector<Int> am = description(result);
        const Int n = MdiCopy{am.data()}.rowStart(MdiCopy{am.data()}.NRP() + 1) - 1;
        const Int k = s.keep(MCDE03(4, n, n, maxsub, maxsub, kMdi, kMa));
        if (k <= 0 || safe.IERR() < 0) throw Failure{-1};
        use = massFile;
        ALSZ03(kMdi, k, use);
        if (safe.IERR() < 0 || !r.writeWord(mpcdWord::IPMDIK, k)) throw Failure{-1};
        s.hand(k);
      }
      s.hand(result);
      if (!r.writeWord(mpcdWord::IPMDIM, result)) throw Failure{-1};
      hyd(1) = 1;
      sav(5) = -1;
      stepStatusLine("- COMPUTATION OF HYDRODYNAMIC MASS PERFORMED");
      if (!hyd.write() || (saving && !sav.write())) throw Failure{-1};
    }
  } catch (const Failure& failure) {
    IERR = failure.flag;
    writeMessage(" *** ERROR RETURN FROM HYDM91");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    triples();
    CHGLIN(1);
    WRLINE(std::string_view(
        " *** Error occurred during computation of hydrodynamic added mass matrix."));
    return leaving();
  }
  total.stop();
  writeMessage(padded(" TIME CONSUMED IN HYDM91", 43) + total.times());
  leaving();
}

}  // namespace pelmox
