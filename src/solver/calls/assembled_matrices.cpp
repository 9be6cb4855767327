// Assembled matrices in sparse form (see the header). The entries are ordered by a counting
// pass over the columns, then each column by its rows; entries of one position are summed in
// the order in which the element steps delivered them.
#include "solver/calls/assembled_matrices.hpp"

#include "solver/factorisation/front_solve_kernels.hpp"
#include "solver/factorisation/front_team.hpp"

#include <algorithm>
#include <new>
#include <numeric>
#include <utility>

namespace pelmox {

namespace {

// The triples' arrays of the last collection summed, empty and with their capacity.
struct KeptTriples {
  std::vector<Int4> row, col;
  std::vector<Real> value;
};
KeptTriples& keptTriples() {
  static KeptTriples k;
  return k;
}

}  // namespace

// Assigning a fresh object gives the memory back; clear() would keep the capacity.
void qfxReleaseCollectionCapacity() { keptTriples() = KeptTriples{}; }

// Counted in array elements, not bytes, over the three arrays together: a capacity of 100 in each
// gives 300.
Int qfxKeptCollectionCapacity() {
  const KeptTriples& k = keptTriples();
  return Int(k.row.capacity() + k.col.capacity() + k.value.capacity());
}

// ENTRIES is reset before ACTIVE is looked at, so an inactive collection turns away every later
// group and the summing returns false.
void qfxStartCollecting(QfxAssembledEntries& ENTRIES, Int NGRP, bool ACTIVE, Int ENTRIESAHEAD) {
  ENTRIES = QfxAssembledEntries{};
  if (!ACTIVE) return;
  try {
    // One flag more than NGRP, so that group numbers 0 to NGRP index directly: NGRP = 3 gives four
    // flags.
    ENTRIES.seen.assign(std::size_t(std::max<Int>(NGRP, 0) + 1), 0);
    ENTRIES.active = true;
  } catch (const std::bad_alloc&) {
    ENTRIES.failed = true;
    return;
  }
  if (assembledEntriesKeepCapacity) {
    KeptTriples& k = keptTriples();
    ENTRIES.row = std::move(k.row);
    ENTRIES.col = std::move(k.col);
    ENTRIES.value = std::move(k.value);
    // A moved-from vector has no guaranteed content, so the store is reset explicitly. A second
    // collection started before this one is summed then simply begins without capacity.
    k = KeptTriples{};
    ENTRIES.row.clear();
    ENTRIES.col.clear();
    ENTRIES.value.clear();
  }
  // A failed reservation is no error, so the collection stays active.
  if (ENTRIESAHEAD > Int(ENTRIES.value.capacity())) {
    try {
      ENTRIES.row.reserve(std::size_t(ENTRIESAHEAD));
      ENTRIES.col.reserve(std::size_t(ENTRIESAHEAD));
      ENTRIES.value.reserve(std::size_t(ENTRIESAHEAD));
    } catch (const std::bad_alloc&) {
      // The arrays grow as the entries come.
    }
  }
}

// ELMATS holds the lower triangles of the element matrices packed by columns, one element after
// the other, while ELPTR counts from 1. With ELPTR = {1, 4, 6} the first element has 3 variables
// and 6 values; the second has 2 variables from ELVAR[3] and its values start at h = 6.
void qfxCollectElementGroup(QfxAssembledEntries& ENTRIES, Int K, Int NEL, const Int* ELPTR,
                            const Int4* ELVAR, const Real* ELMATS) {
  QfxAssembledEntries& e = ENTRIES;
  if (!e.active || e.failed) return;
  // A group delivered again is ignored, since its entries would otherwise be summed twice.
  if (K < 0 || K >= Int(e.seen.size()) || e.seen[std::size_t(K)]) return;
  e.seen[std::size_t(K)] = 1;
  try {
    Int h = 0;
    for (Int el = 1; el <= NEL; ++el) {
      const Int U = ELPTR[el] - ELPTR[el - 1];
      const Int4* vars = ELVAR + (ELPTR[el - 1] - 1);
      for (Int c = 0; c < U; ++c)
        for (Int r = c; r < U; ++r, ++h) {
          const Real v = ELMATS[h];
          // The loop header still advances h, so a skipped zero does not shift the values after
          // it.
          if (v == 0.0) continue;
          // An element may list its variables in any order. Variables 7 and 3 are stored as row 7,
          // column 3, which keeps every entry in the lower triangle.
          e.row.push_back(std::max(vars[r], vars[c]));
          e.col.push_back(std::min(vars[r], vars[c]));
          e.value.push_back(v);
        }
    }
  } catch (const std::bad_alloc&) {
    e.failed = true;
    // Fresh vectors free the memory at once. A partial matrix is never summed, because the failed
    // flag stops both later groups and the summing.
    e.row = std::vector<Int4>(), e.col = std::vector<Int4>();
    e.value = std::vector<Real>();
  }
}

// ENTRIES is used up whatever the outcome, and A is left empty when false is returned. An active
// collection without entries still gives a valid matrix of N empty columns.
bool qfxSparseFromEntries(QfxAssembledEntries& ENTRIES, Int N, QfxSparseSymmetric& A) {
  A = QfxSparseSymmetric{};
  QfxAssembledEntries e = std::move(ENTRIES);
  ENTRIES = QfxAssembledEntries{};
  if (!e.active || e.failed || N < 1) return false;
  const std::size_t m = e.value.size();
  // Since col <= row in each entry, these two tests bound both indices.
  for (std::size_t k = 0; k < m; ++k)
    if (e.col[k] < 1 || e.row[k] > N) return false;
  try {
    // Counting pass by columns, in the order collected.
    std::vector<Int> start(std::size_t(N + 1), 0);
    // Column c is counted at index c, so the running sum leaves its 0-based start at index c - 1.
    // For N = 3 and columns 1, 3, 1 the counts {0, 2, 0, 1} become {0, 2, 2, 3}.
    for (std::size_t k = 0; k < m; ++k) ++start[std::size_t(e.col[k])];
    std::partial_sum(start.begin(), start.end(), start.begin());
    std::vector<Int> next(start.begin(), start.end() - 1);
    std::vector<Int4> row(m);
    std::vector<Real> value(m);
    for (std::size_t k = 0; k < m; ++k) {
      const Int at = next[std::size_t(e.col[k] - 1)]++;
      row[std::size_t(at)] = e.row[k];
      value[std::size_t(at)] = e.value[k];
    }
    if (assembledEntriesKeepCapacity) {
      KeptTriples& kept = keptTriples();
      e.row.clear();
      e.col.clear();
      e.value.clear();
      kept.row = std::move(e.row);
      kept.col = std::move(e.col);
      kept.value = std::move(e.value);
    }
    // Frees whatever the triples still hold before the sort, which works on row and value alone.
    e = QfxAssembledEntries{};
    // Each column by rows (stable: equal rows keep the order collected), then summed.
    std::vector<std::pair<Int4, Real>> column;
    Int out = 0;
    for (Int j = 0; j < N; ++j) {
      const Int a = start[std::size_t(j)], b = start[std::size_t(j + 1)];
      // The start may be overwritten because a and b are already read. Since out never passes a,
      // the summed entries never overwrite a column still to be read.
      start[std::size_t(j)] = out;
      column.clear();
      for (Int p = a; p < b; ++p) column.emplace_back(row[std::size_t(p)], value[std::size_t(p)]);
      // Floating-point sums depend on their order, so an unstable sort could change the last
      // digits.
      std::stable_sort(column.begin(), column.end(),
                       [](const auto& x, const auto& y) { return x.first < y.first; });
      for (std::size_t p = 0; p < column.size();) {
        Real sum = column[p].second;
        std::size_t q = p + 1;
        for (; q < column.size() && column[q].first == column[p].first; ++q) sum += column[q].second;
        // Entries that cancel exactly are dropped, even on the diagonal, so a column need not
        // begin with its diagonal entry.
        if (sum != 0.0) {
          row[std::size_t(out)] = column[p].first;
          value[std::size_t(out)] = sum;
          ++out;
        }
        p = q;
      }
    }
    start[std::size_t(N)] = out;
    row.resize(std::size_t(out));
    value.resize(std::size_t(out));
    row.shrink_to_fit();
    value.shrink_to_fit();
    // A is filled only after the steps that can run out of memory.
    A.n = N;
    A.start = std::move(start);
    A.row = std::move(row);
    A.value = std::move(value);
  } catch (const std::bad_alloc&) {
    A = QfxSparseSymmetric{};
    return false;
  }
  return true;
}

// Only the lower triangle is stored, so each off-diagonal entry is applied twice, once for its row
// and once for its column. X and Y must not overlap, as Y is zeroed first.
void qfxSparseProduct(const QfxSparseSymmetric& A, Int LD, Int NRHS, const Real* X, Real* Y) {
  const Int n = A.n;
  const Int* start = A.start.data();
  const Int4* row = A.row.data();
  const Real* value = A.value.data();
  for (Int i = 0; i < NRHS; ++i) {
    const Real* x = X + i * LD;
    Real* y = Y + i * LD;
    std::fill(y, y + n, 0.0);
    // Rows are counted from 1: x1 and y1 address them directly.
    const Real* x1 = x - 1;
    Real* y1 = y - 1;
    for (Int j = 0; j < n; ++j) {
      Int p = start[j];
      const Int end = start[j + 1];
      const Real xj = x[j];
      Real sum = 0.0;
      // With rows ascending, a stored diagonal entry comes first; it is taken apart so that it
      // counts once.
      if (p < end && row[p] == j + 1) sum = value[p++] * xj;
      for (; p < end; ++p) {
        const Real a = value[p];
        sum += a * x1[row[p]];
        y1[row[p]] += a * xj;
      }
      // Added, not assigned: earlier columns have already contributed to y[j].
      y[j] += sum;
    }
  }
}

// Adds a row-wise copy of the entries below the diagonal, built once and kept in A. It must be
// formed anew if the values of A change.
bool qfxSparseRows(QfxSparseSymmetric& A) {
  if (A.empty() || !A.rowStart.empty()) return !A.empty();
  const Int n = A.n;
  try {
    std::vector<Int> rowStart(std::size_t(n + 1), 0);
    for (Int j = 0; j < n; ++j)
      for (Int p = A.start[std::size_t(j)]; p < A.start[std::size_t(j + 1)]; ++p)
        if (A.row[std::size_t(p)] != j + 1) ++rowStart[std::size_t(A.row[std::size_t(p)])];
    std::partial_sum(rowStart.begin(), rowStart.end(), rowStart.begin());
    std::vector<Int> next(rowStart.begin(), rowStart.end() - 1);
    std::vector<Int4> rowColumn(std::size_t(rowStart[std::size_t(n)]));
    std::vector<Real> rowValue(rowColumn.size());
    // Columns in ascending order: each row's entries arrive by ascending column.
    for (Int j = 0; j < n; ++j)
      for (Int p = A.start[std::size_t(j)]; p < A.start[std::size_t(j + 1)]; ++p) {
        const Int r = A.row[std::size_t(p)];
        if (r == j + 1) continue;
        const Int at = next[std::size_t(r - 1)]++;
        rowColumn[std::size_t(at)] = Int4(j + 1);
        rowValue[std::size_t(at)] = A.value[std::size_t(p)];
      }
    A.rowStart = std::move(rowStart);
    A.rowColumn = std::move(rowColumn);
    A.rowValue = std::move(rowValue);
  } catch (const std::bad_alloc&) {
    // An empty rowStart marks the copy as not built, so a later call tries again.
    A.rowStart.clear(), A.rowColumn.clear(), A.rowValue.clear();
    return false;
  }
  return true;
}

void qfxSparseProductShared(QfxSparseSymmetric& A, Int LD, Int NRHS, const Real* X, Real* Y) {
  const OneVectorBlasThreads threads(1);
  QfxFrontTeam* team = threads.team();
  // The row copy is tested last, so its memory is spent only when a team is there to use it.
  if (!sparseProductByRows || !team || A.n < 1 || !qfxSparseRows(A)) return qfxSparseProduct(A, LD, NRHS, X, Y);
  const Int n = A.n;
  const Int* start = A.start.data();
  const Int4* row = A.row.data();
  const Real* value = A.value.data();
  const Int* rowStart = A.rowStart.data();
  const Int4* rowColumn = A.rowColumn.data();
  const Real* rowValue = A.rowValue.data();
  // About four pieces a thread, whole rows each.
  const Int pieces = std::min<Int>(n, 4 * team->size()), size = (n + pieces - 1) / pieces;
  // Each piece writes only its own rows of Y, so the threads need no locking.
  auto piece = [&](Int k) {
    const Int first = k * size, last = std::min(n, first + size);
    for (Int i = 0; i < NRHS; ++i) {
      const Real* x = X + i * LD;
      const Real* x1 = x - 1;
      Real* y = Y + i * LD;
      for (Int j = first; j < last; ++j) {
        // What the plain product adds into Y(j) before column j: the entries of row j left of
        // the diagonal, by ascending column, onto the zero it starts from.
        Real left = 0.0;
        for (Int q = rowStart[j]; q < rowStart[j + 1]; ++q) left += rowValue[q] * x1[rowColumn[q]];
        // Column j's own sum, as the plain product forms it.
        Int p = start[j];
        const Int end = start[j + 1];
        Real sum = 0.0;
        if (p < end && row[p] == j + 1) sum = value[p++] * x[j];
        for (; p < end; ++p) sum += value[p] * x1[row[p]];
        // The two sums stay apart until here because running them into one would round differently
        // from the plain product.
        y[j] = left + sum;
      }
    }
  };
  team->run(pieces, piece);
}

}  // namespace pelmox
