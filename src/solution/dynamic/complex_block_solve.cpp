// Complex block factorisation and substitution: see the header. The descriptions of all
// supermatrices are copied into /IWORK/ (word 2 of each copy the MD file, for GETS20 and
// PUTS20); one pivot vector follows them at ITOP. W1..W6 are the six MAXSUB² arrays at the
// start of /WORK/. In CDEC26 block (K, I) of the work pair V holds D_K·U_KI (n_K x n_I): the
// updated block of row K before its substitution with the factors of D_K, kept as it is formed.
// Since D_K is symmetric, V_KI' = U_KI'·D_K, the left factor of every update of block row I, so
// no product with D_K is ever formed. The updates accumulate straight into the block being
// reduced, each one real product of twice the order on the interleaved parts (see
// FactorColumns), over the rows and columns where the two blocks hold something: one call
// packs each operand once where the four products of the split form pack each twice, and the
// zeros that the blocks of a sparse matrix keep (most of the work of a full product) are never
// multiplied. CDEC26 keeps the U and V blocks it writes in memory, in those forms, for its own
// later reads while they fit in largeAreaCacheBound() bytes: block (K, J) serves steps K+1..J
// only and is dropped after step J, so that a factor whose active part fits is read from the
// data handling system not once per block row but never, and a kept V block is never written.
// Blocks past the bound go to the file and are read back and formed as they are needed; the
// products see the same values in the same order either way.
#include "solution/dynamic/complex_block_solve.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/work_arrays.hpp"
#include "deps/blas_lapack.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "platform/large_memory.hpp"
#include "solution/dynamic/complex_block_kernels.hpp"

namespace pelmox {

namespace {

constexpr Int kMdi = 41, kMa = 42, kPivotArray = 86, kFactorFileWord = 30;

// A complex supermatrix as two MDI copies in /IWORK/.
struct ComplexCopy {
  const Int* re = nullptr;
  const Int* im = nullptr;
};

// The block work of both routines.
class BlockWork {
 public:
  explicit BlockWork(Int maxsub) : words_(maxsub * maxsub) {}
  Real* w(int k) const { return WORK() + (k - 1) * words_; }
  // Reads block (I, J) of C into (WR, WI) as R x K values (absent parts zero). Returns 1 when
  // a part is present, 0 when both are absent, -1 on a failure.
  Int read(const ComplexCopy& c, Int I, Int J, Real* wr, Real* wi, Int r, Int k) const {
    Int present = 0;
    for (int part = 0; part < 2; ++part) {
      Real* w = part == 0 ? wr : wi;
      Int nrow = 0, ncol = 0, idiag = 0, ierr = 0, id = 0;
      GETS20(I, J, part == 0 ? c.re : c.im, nrow, ncol, w, idiag, ierr, id);
      if (ierr == 1) {
        std::fill(w, w + r * k, 0.0);
      } else if (ierr == 0 && nrow * ncol == r * k) {
        present = 1;
      } else {
        return -1;
      }
    }
    return present;
  }
  // Writes (WR, WI) as block (I, J) of C, R x K values.
  static bool write(const ComplexCopy& c, Int I, Int J, const Real* wr, const Real* wi, Int r,
                    Int k) {
    for (int part = 0; part < 2; ++part) {
      Int ierr = 0, id = 0;
      PUTS20(I, J, part == 0 ? c.re : c.im, r, k, part == 0 ? wr : wi, 0, ierr, id);
      if (ierr < 0) return false;
    }
    return !dhsFailed();
  }
  // Whether both parts of block (I, J) of C are absent (MA entry 0 or below).
  static bool absent(const ComplexCopy& c, Int I, Int J) {
    for (const Int* m : {c.re, c.im}) {
      const MdiCopy d{m};
      const Int k = d.type() == 4 ? J * (J - 1) / 2 + I : (J - 1) * d.NRP() + I;
      if (ICDR00(d.IAMA(), d.IPMA() + 1 + k) > 0) return false;
    }
    return true;
  }

 private:
  Int words_;
};

// The rows and columns of a block that hold its non-zero values: R0, C0 the first, NR, NC how
// many (both 0 for a block of zeros).
struct NonzeroSpan {
  Int r0 = 0, nr = 0, c0 = 0, nc = 0;
};

// The span of the R x C block with parts (XR, XI).
NonzeroSpan nonzeroSpan(const Real* xr, const Real* xi, Int r, Int c) {
  Int rFirst = r, rLast = -1, cFirst = c, cLast = -1;
  for (Int j = 0; j < c; ++j) {
    const Real *pr = xr + j * r, *pi = xi + j * r;
    Int first = 0;
    while (first < r && pr[first] == 0.0 && pi[first] == 0.0) ++first;
    if (first == r) continue;
    Int last = r - 1;
    while (pr[last] == 0.0 && pi[last] == 0.0) --last;
    rFirst = std::min(rFirst, first);
    rLast = std::max(rLast, last);
    cFirst = std::min(cFirst, j);
    cLast = j;
  }
  if (cLast < 0) return {};
  return {rFirst, rLast - rFirst + 1, cFirst, cLast - cFirst + 1};
}

// The memory of the kept forms: large chunks handed out from the front, each given back (to
// the large-area store, which keeps it for the next factorisation) once every form in it is
// dropped. A sweep over many frequencies then works in memory it has touched before, with no
// page faults and no heap traffic per block; the chunks held stay within the bound.
class FormArena {
 public:
  explicit FormArena(std::size_t boundWords) : bound_(boundWords) {}
  FormArena(const FormArena&) = delete;
  FormArena& operator=(const FormArena&) = delete;
  ~FormArena() {
    for (Chunk& c : chunks_) releaseReals(c.base);
  }
  // W words (W at least 1) in the current chunk or a new one, CHUNK its number; null when a new
  // chunk would pass the bound or cannot be had.
  Real* take(std::size_t w, std::size_t& chunk) {
    w = std::max<std::size_t>(w, 1);
    // The current chunk starts afresh once every form in it is dropped.
    if (!chunks_.empty() && chunks_.back().live == 0) chunks_.back().used = 0;
    if (chunks_.empty() || chunks_.back().used + w > chunks_.back().words) {
      // Chunks at the back with nothing in them go (a given-back one has no memory left).
      while (!chunks_.empty() && chunks_.back().live == 0) {
        if (chunks_.back().base != nullptr) {
          held_ -= chunks_.back().words;
          releaseReals(chunks_.back().base);
        }
        chunks_.pop_back();
      }
      const std::size_t words = std::min(kChunkWords, bound_ - std::min(bound_, held_));
      if (words < w) return nullptr;
      std::size_t capacity = 0;
      Real* base = takeLargeArea(words, capacity);
      if (base == nullptr) return nullptr;
      chunks_.push_back({base, words, 0, 0});
      held_ += words;
    }
    Chunk& c = chunks_.back();
    chunk = chunks_.size() - 1;
    Real* p = c.base + c.used;
    c.used += w;
    ++c.live;
    return p;
  }
  // Gives back one form of chunk CHUNK; a chunk not in use any longer goes back, but for the
  // current one, which keeps being filled.
  void give(std::size_t chunk) {
    Chunk& c = chunks_[chunk];
    if (--c.live > 0 || chunk + 1 == chunks_.size()) return;
    held_ -= c.words;
    releaseReals(c.base);
    c.base = nullptr;
  }

 private:
  // Words of a chunk: 32 MiB.
  static constexpr std::size_t kChunkWords = std::size_t{4} << 20;
  struct Chunk {
    Real* base;
    std::size_t words, used, live;
  };
  std::vector<Chunk> chunks_;
  std::size_t bound_, held_ = 0;
};

// The factorisation's record of the U blocks present, by block column in ascending block row,
// and the copies of the U and V blocks it keeps in memory, in the forms its products take: one
// real product C -= V'·U of a real N x 2N' block C, the real and imaginary parts of each
// column side by side (column 2j the real part of column j, 2j+1 its imaginary part), forms the
// complex update, with V as the 2K x N block of interleaved rows (row 2k the real part of row
// k, 2k+1 its imaginary part) and U as the 2K x 2N' block whose 2 x 2 cell (k, j) is
// [U_R U_I; -U_I U_R] of entry (k, j), so that the real product of a column of V with the
// cell's columns is the complex product. Interleaving keeps the two rows of a row of V, and
// the two columns of a column of U, next to each other, so that the non-zero span of a block
// is one sub-block of its form: the products run over the rows of V that hold something (V_KI
// is the updated block before its substitution and keeps the sparsity of the matrix) and only
// onto the rows and columns of C that the two blocks reach. The forms hold the spans alone:
// V its rows and columns that hold something, U its columns that do (all rows, since V's
// span picks them). Block (K, J) of a column is present once CDEC26 wrote it with something
// in it; its forms are kept while the words kept stay within the bound.
class FactorColumns {
 public:
  FactorColumns(Int np, std::size_t boundWords)
      : columns_(static_cast<std::size_t>(np)), arena_(boundWords) {}
  struct Entry {
    Int K;
    NonzeroSpan v, u;        // of V_KJ and U_KJ
    Real* forms = nullptr;   // the kept forms of V and U, one after the other; null: not kept
    std::size_t chunk = 0;   // of the arena, that holds them
    const Real* vForm() const { return forms; }
    const Real* uForm() const { return forms + vWords(v); }
  };
  // The words of the forms of a block of R rows with spans SV of V and SU of U.
  static std::size_t vWords(const NonzeroSpan& sv) {
    return static_cast<std::size_t>(2 * sv.nr * sv.nc);
  }
  static std::size_t uWords(Int r, const NonzeroSpan& su) {
    return static_cast<std::size_t>(4 * r * su.nc);
  }
  // The present blocks of column J, ascending K.
  std::vector<Entry>& column(Int J) { return columns_[static_cast<std::size_t>(J - 1)]; }
  // Notes block (K, J), R x C, as present, K above every block row noted in column J so far,
  // with the spans of V (VR, VI; span SV) and U (UR, UI); keeps their forms while they fit.
  // Whether kept.
  bool add(Int K, Int J, const NonzeroSpan& sv, const Real* vr, const Real* vi, const Real* ur,
           const Real* ui, Int r, Int c) {
    Entry& e = column(J).emplace_back(Entry{K, sv, nonzeroSpan(ur, ui, r, c), nullptr, 0});
    e.forms = arena_.take(vWords(e.v) + uWords(r, e.u), e.chunk);
    if (e.forms == nullptr) return false;
    stackParts(vr, vi, r, e.v, e.forms);
    expandParts(ur, ui, r, e.u, e.forms + vWords(e.v));
    return true;
  }
  // Gives up the copies of column J (its step is done).
  void drop(Int J) {
    for (Entry& e : column(J)) {
      if (e.forms != nullptr) arena_.give(e.chunk);
      e.forms = nullptr;
    }
  }
  // The form of V: the 2·NR x NC block of interleaved rows of span S of the parts (R rows):
  // row 2i the real part of row R0 + i, 2i+1 its imaginary part, over columns C0 .. C0+NC-1.
  static void stackParts(const Real* xr, const Real* xi, Int r, const NonzeroSpan& s, Real* to) {
    for (Int j = s.c0; j < s.c0 + s.nc; ++j, to += 2 * s.nr)
      for (Int i = 0; i < s.nr; ++i) {
        to[2 * i] = xr[s.r0 + i + j * r];
        to[2 * i + 1] = xi[s.r0 + i + j * r];
      }
  }
  // The form of U: the 2R x 2·NC block whose cell (i, j), rows 2i and 2i+1 and columns 2j and
  // 2j+1, is [XR XI; -XI XR] of entry (i, C0 + j) of the parts (R rows), over the columns of
  // span S and all rows.
  static void expandParts(const Real* xr, const Real* xi, Int r, const NonzeroSpan& s,
                          Real* to) {
    for (Int j = s.c0; j < s.c0 + s.nc; ++j, to += 4 * r) {
      Real* second = to + 2 * r;
      for (Int i = 0; i < r; ++i) {
        to[2 * i] = xr[i + j * r];
        to[2 * i + 1] = -xi[i + j * r];
        second[2 * i] = xi[i + j * r];
        second[2 * i + 1] = xr[i + j * r];
      }
    }
  }

 private:
  std::vector<std::vector<Entry>> columns_;
  FormArena arena_;
};

// C -= V'·U on the spans alone: C the N x 2N' block of the update (leading dimension N, parts
// side by side by column), V the form of V_KL with span SV, U the form of U_KJ (K rows) with
// span SU (see FactorColumns). The rows of V outside its span are zero, and so are the columns
// of V and of U outside theirs: what is left out adds nothing.
void subtractFormProduct(Int N, Int K, const Real* v, const NonzeroSpan& sv, const Real* u,
                         const NonzeroSpan& su, Real* c) {
  if (sv.nr <= 0 || sv.nc <= 0 || su.nc <= 0) return;
  const int m = static_cast<int>(sv.nc), n = static_cast<int>(2 * su.nc),
            l = static_cast<int>(2 * sv.nr), ldu = static_cast<int>(2 * K),
            ldc = static_cast<int>(N);
  const Real one = 1.0, minus = -1.0;
  dgemm_("T", "N", &m, &n, &l, &minus, v, &l, u + 2 * sv.r0, &ldu, &one,
         c + sv.c0 + su.c0 * 2 * N, &ldc, 1, 1);
}

// The R x 2C block of parts side by side by column (see FactorColumns) of the R x C parts
// (XR, XI), and back.
void interleaveColumns(const Real* xr, const Real* xi, Int r, Int c, Real* to) {
  for (Int j = 0; j < c; ++j) {
    std::copy(xr + j * r, xr + (j + 1) * r, to + 2 * j * r);
    std::copy(xi + j * r, xi + (j + 1) * r, to + (2 * j + 1) * r);
  }
}
void splitColumns(const Real* from, Int r, Int c, Real* xr, Real* xi) {
  for (Int j = 0; j < c; ++j) {
    std::copy(from + 2 * j * r, from + (2 * j + 1) * r, xr + j * r);
    std::copy(from + (2 * j + 1) * r, from + (2 * j + 2) * r, xi + j * r);
  }
}

// (TR, TI) = rows IPIV(r) of (SR, SI), R x K with leading dimension R.
void permuteRows(const Real* sr, const Real* si, Real* tr, Real* ti, const Int* ipiv, Int r,
                 Int k) {
  for (Int c = 0; c < k; ++c)
    for (Int q = 0; q < r; ++q) {
      tr[q + c * r] = sr[ipiv[q] - 1 + c * r];
      ti[q + c * r] = si[ipiv[q] - 1 + c * r];
    }
}

// (CR, CI) -= op(A)·B, M x N over L terms; op(A) = A' (A L x M) when TRANSA, else A (M x L);
// B L x N, C M x N, all with their row counts as leading dimensions (CMUL16's product,
// subtracted in place). An empty product leaves C.
void subtractProduct(bool transA, Int M, Int N, Int L, const Real* ar, const Real* ai,
                     const Real* br, const Real* bi, Real* cr, Real* ci) {
  if (M <= 0 || N <= 0 || L <= 0) return;
  const int m = static_cast<int>(M), n = static_cast<int>(N), l = static_cast<int>(L);
  complexSplitProduct(transA ? 'T' : 'N', 'N', m, n, l, ar, ai, transA ? l : m, br, bi, l, cr, ci, true);
}

// Copies the MDIs of IPS (array 41) into /IWORK/ one after another; COPIES receive their
// first words, ITOP the word behind them. Copies of matrices made elsewhere (the first EXTERNAL
// ones) get the file of their MA area in word 2. False when they do not fit.
template <std::size_t N>
bool copyDescriptions(const std::array<Int, N>& ips, std::size_t external,
                      std::array<Int*, N>& copies, Int& ITOP) {
  Int pos = 1;
  for (std::size_t k = 0; k < N; ++k) {
    Int next = 0;
    if (!copyMdi(kMdi, ips[k], pos, next)) return false;
    copies[k] = IWORK() + pos - 1;
    if (k < external) {
      const MdiCopy d{copies[k]};
      copies[k][1] = ICDR00(d.IAMA(), d.IPMA());
    }
    pos = next;
  }
  ITOP = pos;
  return !dhsFailed();
}

}  // namespace

void CDEC26(Int IPAR, Int IPAI, Real EPSGLO, Real EPSLOC, Int& IPUR, Int& IPUI, Int& IPDDR,
            Int& IPDDI, Int& IPPIV, Int& IERR) {
  const bool trace = safe.IPSW02() > 0;
  if (trace) writeMessage(" ENTERING SUBROUTINE CDEC26");
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessage(" *** ERROR RETURN FROM CDEC26 ***");
    writeMessage("     ERROR FLAG =" + intField(flag, 5));
    writeMessage("     WITH INPUT PARAMETERS: ");
    writeMessage("     IPAR =" + intField(IPAR, 10) + "   IPAI =" + intField(IPAI, 10) +
                 "   EPSGLO =" + realField("(1P,E14.6)", EPSGLO));
    writeMessage("     EPSLOC =" + realField("(1P,E14.6)", EPSLOC));
  };
  IERR = 0;
  IPUR = IPUI = IPDDR = IPDDI = IPPIV = 0;
  if (IPAR < 1 || IPAI < 1 || !(EPSLOC > 0.0 && EPSLOC <= 1.0)) return fail(-2);
  const Int file = ICDR00(58, kFactorFileWord);
  if (dhsFailed() || file < 1 || file > storageControl.NMDF() || safe.NCDA() < kPivotArray)
    return fail(-5);
  const Int maxsub = safe.MAXSUB();
  if (maxsub > kComplexBlockBound) {
    writeMessage("     MAXSUB ABOVE THE BOUND OF THE COMPLEX BLOCK KERNELS:" +
                 intField(kComplexBlockBound, 5));
    return fail(-3);
  }
  auto make = [&](Int type) -> Int {
    const Int ip = MPAR03(kMdi, IPAR, kMdi, IPAR, kMdi, kMa, type, -1);
    if (ip < 1 || dhsFailed()) return 0;
    Int f = file;
    ALSZ03(kMdi, ip, f);
    return dhsFailed() ? 0 : ip;
  };
  IPUR = make(4), IPUI = make(4), IPDDR = make(3), IPDDI = make(3);
  const Int vR = make(4), vI = make(4);
  if (IPUR == 0 || IPUI == 0 || IPDDR == 0 || IPDDI == 0 || vR == 0 || vI == 0) return fail(-1);
  std::array<Int*, 8> c{};
  Int ITOP = 0;
  auto iworkMessage = [&] {
    writeMessage(" ERROR: IWORK too smaal, try to increase MAXSUB on DHSP");
    writeMessage(" command");
    writeMessage(" ITOP=" + intField(ITOP, 10));
    writeMessage(" NIWORK=" + intField(safe.NIWORK(), 10));
  };
  if (!copyDescriptions(std::array<Int, 8>{IPAR, IPAI, IPUR, IPUI, IPDDR, IPDDI, vR, vI}, 2, c,
                        ITOP)) {
    iworkMessage();
    return fail(-4);
  }
  const ComplexCopy A{c[0], c[1]}, U{c[2], c[3]}, DD{c[4], c[5]}, V{c[6], c[7]};
  const MdiCopy a{c[0]};
  const Int NP = a.NRP();
  if (safe.NWORK() < 6 * maxsub * maxsub || safe.NIWORK() < ITOP + std::max<Int>(8, maxsub))
    return fail(-3);
  if (safe.NIWORK() < ITOP + NP + maxsub) {
    iworkMessage();
    return fail(-4);
  }
  IPPIV = IACD03(kPivotArray, maxsub * NP);
  if (dhsFailed()) return fail(-1);
  Int* ipiv = IWORK() + ITOP - 1;
  const BlockWork bw(maxsub);
  Real *W1 = bw.w(1), *W2 = bw.w(2), *W3 = bw.w(3), *W4 = bw.w(4), *W5 = bw.w(5), *W6 = bw.w(6);
  auto n = [&](Int I) { return a.rows(I); };
  // U and V start with every block zero (MPAR03 with -1): a block is present once written.
  keepHeapPages();
  FactorColumns columns(
      NP, cdec26KeptWords ? cdec26KeptWords() : largeAreaCacheBound() / sizeof(Real));
  // The forms of block (K, J) of U (V) of entry E of column J, nJ columns: the kept ones, else
  // read through (W5, W6) ((W3, W4)) and formed in UX (VS); null on a failed read.
  std::vector<Real> ux(static_cast<std::size_t>(4 * maxsub * maxsub)), vs(ux.size() / 2);
  auto uForm = [&](const FactorColumns::Entry& e, Int J, Int nJ) -> const Real* {
    if (e.forms) return e.uForm();
    if (bw.read(U, e.K, J, W5, W6, n(e.K), nJ) < 0) return nullptr;
    FactorColumns::expandParts(W5, W6, n(e.K), e.u, ux.data());
    return ux.data();
  };
  auto vForm = [&](const FactorColumns::Entry& e, Int J, Int nJ) -> const Real* {
    if (e.forms) return e.vForm();
    if (bw.read(V, e.K, J, W3, W4, n(e.K), nJ) < 0) return nullptr;
    FactorColumns::stackParts(W3, W4, n(e.K), e.v, vs.data());
    return vs.data();
  };
  // The block being reduced, its parts side by side by column, and the factors of P_I·D_I while
  // block row I is; the block's parts apart in (W1, W2) before and after its updates.
  std::vector<Real> acc(static_cast<std::size_t>(2 * maxsub * maxsub)), dd(acc.size());
  Int f = 0;
  for (Int I = 1; I <= NP; ++I) {
    const Int nI = n(I);
    std::vector<FactorColumns::Entry>& rowI = columns.column(I);
    // D_I = A_II - sum over K of U_KI'·D_K·U_KI = A_II - sum of V_KI'·U_KI.
    Real* c = acc.data();
    if (bw.read(A, I, I, W1, W2, nI, nI) < 0) return fail(-1);
    interleaveColumns(W1, W2, nI, nI, c);
    for (const FactorColumns::Entry& e : rowI) {
      const Real* v = vForm(e, I, nI);
      const Real* u = v ? uForm(e, I, nI) : nullptr;
      if (u == nullptr) return fail(-1);
      subtractFormProduct(nI, n(e.K), v, e.v, u, e.u, c);
    }
    // The pivots are judged against A_II before the updates.
    if (bw.read(A, I, I, W5, W6, nI, nI) < 0) return fail(-1);
    splitColumns(c, nI, nI, W1, W2);
    CTRI16(W1, W2, nI, EPSLOC, W3, W4, ipiv, f, W5, W6);
    if (f == -2) return fail(-6);
    if (f < 0) return fail(-1);
    if (!BlockWork::write(DD, I, I, W3, W4, nI, nI)) return fail(-1);
    Real *ddr = dd.data(), *ddi = ddr + nI * nI;
    std::copy(W3, W3 + nI * nI, ddr);
    std::copy(W4, W4 + nI * nI, ddi);
    Int at = IPPIV + (I - 1) * maxsub;
    NCDW01(kPivotArray, at, nI, ipiv);
    if (dhsFailed()) return fail(-1);
    for (Int J = I + 1; J <= NP; ++J) {
      const Int nJ = n(J);
      std::vector<FactorColumns::Entry>& colJ = columns.column(J);
      // Without a term, an absent A_IJ leaves U_IJ absent: nothing to read.
      if ((rowI.empty() || colJ.empty()) && BlockWork::absent(A, I, J)) continue;
      const Int present = bw.read(A, I, J, W1, W2, nI, nJ);
      if (present < 0) return fail(-1);
      if (I == 1 && present == 0) continue;
      interleaveColumns(W1, W2, nI, nJ, c);
      bool subtracted = false;
      // K from I-1 down over the blocks present in both columns: V_KI is zero where U_KI is
      // absent (no term), and U_IJ stays absent without others.
      auto pi = rowI.rbegin();
      auto pj = colJ.rbegin();
      while (pi != rowI.rend() && pj != colJ.rend()) {
        if (pi->K > pj->K) {
          ++pi;
        } else if (pj->K > pi->K) {
          ++pj;
        } else {
          const Real* v = vForm(*pi, I, nI);
          const Real* u = v ? uForm(*pj, J, nJ) : nullptr;
          if (u == nullptr) return fail(-1);
          subtractFormProduct(nI, n(pi->K), v, pi->v, u, pj->u, c);
          subtracted = true;
          ++pi, ++pj;
        }
      }
      if (present == 0 && !subtracted) continue;
      splitColumns(c, nI, nJ, W1, W2);
      // The columns of S that hold nothing stay zero in U_IJ: only the others are solved.
      const NonzeroSpan sv = nonzeroSpan(W1, W2, nI, nJ);
      permuteRows(W1, W2, W3, W4, ipiv, nI, nJ);
      CSUB16(ddr, ddi, nI, sv.nc, W3 + sv.c0 * nI, W4 + sv.c0 * nI, 1, f);
      if (f < 0) return fail(-1);
      if (!BlockWork::write(U, I, J, W3, W4, nI, nJ)) return fail(-1);
      // V_IJ (still in W1, W2) is read only where U_IJ is present, and from the file only when
      // it is not kept.
      if (!BlockWork::absent(U, I, J) && !columns.add(I, J, sv, W1, W2, W3, W4, nI, nJ) &&
          !BlockWork::write(V, I, J, W1, W2, nI, nJ))
        return fail(-1);
    }
    columns.drop(I);
  }
  for (Int ip : {vI, vR}) RESM03(kMdi, ip);
  if (dhsFailed()) return fail(-1);
  if (trace) writeMessage(" LEAVING  SUBROUTINE CDEC26");
}

void CSUB26(Int IPBR, Int IPBI, Int IPUR, Int IPUI, Int IPDDR, Int IPDDI, Int IPPIV, Int& IPXR,
            Int& IPXI, Int& IERR) {
  const bool trace = safe.IPSW02() > 0;
  if (trace) writeMessage(" ENTERING SUBROUTINE CSUB26");
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessage(" *** ERROR RETURN FROM CSUB26 ***");
    writeMessage("     ERROR FLAG =" + intField(flag, 5));
    writeMessage("     WITH INPUT PARAMETERS: ");
    writeMessage("     IPBR =" + intField(IPBR, 10) + "   IPBI =" + intField(IPBI, 10) +
                 "   IPUR =" + intField(IPUR, 10) + "   IPUI =" + intField(IPUI, 10));
    writeMessage("     IPDDR =" + intField(IPDDR, 10) + "   IPDDI =" + intField(IPDDI, 10) +
                 "   IPPIV =" + intField(IPPIV, 10));
  };
  IERR = 0;
  IPXR = IPXI = 0;
  if (IPBR < 1 || IPBI < 1 || IPUR < 1 || IPUI < 1 || IPDDR < 1 || IPDDI < 1 || IPPIV < 1)
    return fail(-2);
  const Int file = ICDR00(58, kFactorFileWord);
  if (dhsFailed() || file < 1 || file > storageControl.NMDF() || safe.NCDA() < kPivotArray) {
    fail(-4);
    writeMessage("   NECESSARY NUMBER OF CD-ARRAYS: 86 ");
    writeMessage("   IFILE =" + intField(file, 5));
    return;
  }
  const Int maxsub = safe.MAXSUB();
  auto workLines = [&](Int itop) {
    fail(-3);
    writeMessage("   NECESSARY DIMENSION OF COMMON /WORK/ :" + intField(6 * maxsub * maxsub, 10));
    writeMessage("   NECESSARY DIMENSION OF COMMON /IWORK/ :" + intField(itop + maxsub, 10));
  };
  if (maxsub > kComplexBlockBound) {
    writeMessage("     MAXSUB ABOVE THE BOUND OF THE COMPLEX BLOCK KERNELS:" +
                 intField(kComplexBlockBound, 5));
    return workLines(0);
  }
  auto make = [&]() -> Int {
    const Int ip = MPAR03(kMdi, IPBR, kMdi, IPBR, kMdi, kMa, 5, -1);
    if (ip < 1 || dhsFailed()) return 0;
    Int f = file;
    ALSZ03(kMdi, ip, f);
    return dhsFailed() ? 0 : ip;
  };
  IPXR = make(), IPXI = make();
  if (IPXR == 0 || IPXI == 0) return fail(-1);
  std::array<Int*, 8> c{};
  Int ITOP = 0;
  if (!copyDescriptions(std::array<Int, 8>{IPBR, IPBI, IPUR, IPUI, IPDDR, IPDDI, IPXR, IPXI}, 2,
                        c, ITOP))
    return fail(-4);
  if (safe.NWORK() < 6 * maxsub * maxsub || safe.NIWORK() < ITOP + maxsub) return workLines(ITOP);
  const ComplexCopy B{c[0], c[1]}, U{c[2], c[3]}, DD{c[4], c[5]}, X{c[6], c[7]};
  const MdiCopy b{c[0]};
  const Int NP = b.NRP(), NCP = b.NCP();
  Int* ipiv = IWORK() + ITOP - 1;
  const BlockWork bw(maxsub);
  Real *W1 = bw.w(1), *W2 = bw.w(2), *W3 = bw.w(3), *W4 = bw.w(4), *W5 = bw.w(5), *W6 = bw.w(6);
  auto n = [&](Int I) { return b.rows(I); };
  // The blocks of X of the column partition being solved, as they are written, kept in memory
  // while the partition's words fit a sixteenth of the large-area bound: every product then
  // takes them from there instead of reading them back. First rows of the blocks in FIRST.
  const std::size_t keptBound =
      csub26KeptWords ? csub26KeptWords() : largeAreaCacheBound() / sizeof(Real) / 16;
  std::vector<Int> first(static_cast<std::size_t>(NP) + 1, 0);
  for (Int I = 1; I <= NP; ++I) first[std::size_t(I)] = first[std::size_t(I - 1)] + n(I);
  std::vector<Real> xKept;
  // Block (K, J) of X (nK x mJ): the kept copy, else read into (WR, WI); false on a failure.
  auto xBlock = [&](Int K, Int J, Int mJ, Real* wr, Real* wi, const Real*& xr,
                    const Real*& xi) {
    if (!xKept.empty()) {
      xr = xKept.data() + 2 * first[std::size_t(K - 1)] * mJ;
      xi = xr + n(K) * mJ;
      return true;
    }
    xr = wr, xi = wi;
    return bw.read(X, K, J, wr, wi, n(K), mJ) >= 0;
  };
  // Writes (WR, WI) as block (I, J) of X, and into the kept copy.
  auto writeX = [&](Int I, Int J, Int mJ, const Real* wr, const Real* wi) {
    if (!xKept.empty()) {
      Real* to = xKept.data() + 2 * first[std::size_t(I - 1)] * mJ;
      std::copy(wr, wr + n(I) * mJ, to);
      std::copy(wi, wi + n(I) * mJ, to + n(I) * mJ);
    }
    return BlockWork::write(X, I, J, wr, wi, n(I), mJ);
  };
  Int f = 0;
  for (Int J = 1; J <= NCP; ++J) {
    const Int mJ = b.cols(J);
    const auto words = static_cast<std::size_t>(2 * first[std::size_t(NP)] * mJ);
    xKept.clear();
    if (words <= keptBound) xKept.resize(words);
    for (Int I = 1; I <= NP; ++I) {  // forward: Y = U'⁻¹ B
      const Int nI = n(I);
      if (bw.read(B, I, J, W1, W2, nI, mJ) < 0) return fail(-1);
      for (Int K = 1; K < I; ++K) {
        if (BlockWork::absent(U, K, I)) continue;
        const Int nK = n(K);
        const Real *yr = nullptr, *yi = nullptr;
        if (bw.read(U, K, I, W3, W4, nK, nI) < 0 || !xBlock(K, J, mJ, W5, W6, yr, yi))
          return fail(-1);
        subtractProduct(true, nI, mJ, nK, W3, W4, yr, yi, W1, W2);
      }
      if (!writeX(I, J, mJ, W1, W2)) return fail(-1);
    }
    for (Int I = 1; I <= NP; ++I) {  // diagonal: Z = D⁻¹ Y
      const Int nI = n(I);
      const Real *yr = nullptr, *yi = nullptr;
      if (bw.read(DD, I, I, W1, W2, nI, nI) < 0 || !xBlock(I, J, mJ, W5, W6, yr, yi))
        return fail(-1);
      Int at = IPPIV + (I - 1) * maxsub;
      NCDR01(kPivotArray, at, nI, ipiv);
      if (dhsFailed()) return fail(-1);
      permuteRows(yr, yi, W3, W4, ipiv, nI, mJ);
      CSUB16(W1, W2, nI, mJ, W3, W4, 1, f);
      if (f < 0) return fail(-1);
      if (!writeX(I, J, mJ, W3, W4)) return fail(-1);
    }
    for (Int I = NP - 1; I >= 1; --I) {  // backward: X = U⁻¹ Z
      const Int nI = n(I);
      const Real *zr = nullptr, *zi = nullptr;
      if (!xBlock(I, J, mJ, W1, W2, zr, zi)) return fail(-1);
      if (zr != W1) {
        std::copy(zr, zr + nI * mJ, W1);
        std::copy(zi, zi + nI * mJ, W2);
      }
      for (Int K = I + 1; K <= NP; ++K) {
        if (BlockWork::absent(U, I, K)) continue;
        const Int nK = n(K);
        const Real *xr = nullptr, *xi = nullptr;
        if (bw.read(U, I, K, W3, W4, nI, nK) < 0 || !xBlock(K, J, mJ, W5, W6, xr, xi))
          return fail(-1);
        subtractProduct(false, nI, mJ, nK, W3, W4, xr, xi, W1, W2);
      }
      if (!writeX(I, J, mJ, W1, W2)) return fail(-1);
    }
  }
  if (trace) writeMessage(" LEAVING  SUBROUTINE CSUB26");
}

}  // namespace pelmox
