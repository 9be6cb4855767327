// Assembled matrices of the solver in a compressed sparse form over its equations: the
// element entries of an assembly run are collected group by group as the element steps fetch
// them, then summed into the lower triangle of a symmetric matrix stored by columns. The
// stored factor blocks carry the fill of L, several times the entries of the matrix itself; a
// product with the sparse form reads only the matrix's own entries. An eigenvalue solution
// multiplies with its mass this way and takes exact Rayleigh quotients with it and with the
// matrix of the factorisation.
#pragma once
#include <vector>

#include "platform/types.hpp"

namespace pelmox {

// A symmetric matrix of order n over the solver equations, its lower triangle by columns:
// column j (from 1) holds the rows ROW(START(j-1) + 1 .. START(j)) in ascending order with
// their values (START 0-based, n + 1 words). Exact zeros are not kept. Empty: no matrix.
struct QfxSparseSymmetric {
  Int n = 0;
  std::vector<Int> start;
  std::vector<Int4> row;
  std::vector<Real> value;
  // The strictly lower entries again by rows, for products shared by rows (qfxSparseRows):
  // row i (from 1) holds the columns ROWCOLUMN(ROWSTART(i-1) + 1 .. ROWSTART(i)) in ascending
  // order with their values. Empty until made.
  std::vector<Int> rowStart;
  std::vector<Int4> rowColumn;
  std::vector<Real> rowValue;
  bool empty() const { return start.empty(); }
};

// The element entries of one assembly run while it is collected: one (row, column, value)
// triple per packed entry, the row the higher equation; groups already collected are marked.
struct QfxAssembledEntries {
  bool active = false;
  bool failed = false;  // memory ran out: the run keeps no sparse form
  std::vector<char> seen;
  std::vector<Int4> row, col;
  std::vector<Real> value;
};

// The triples' arrays of a collection that qfxSparseFromEntries has summed keep their capacity
// for the next collection (every factorisation of an eigen solution collects as many entries
// as the one before): it then neither grows them afresh, copying them at each doubling, nor
// faults in fresh pages for them. False: each collection grows its own. Tests turn it off to
// compare.
inline bool assembledEntriesKeepCapacity = true;

// Starts collecting for a run of NGRP element groups (ACTIVE false: collects nothing); with
// ENTRIESAHEAD, the packed element words of all the groups (an upper bound of the entries), the
// arrays are given that room at once instead of growing (as far as memory gives it).
void qfxStartCollecting(QfxAssembledEntries& ENTRIES, Int NGRP, bool ACTIVE, Int ENTRIESAHEAD = 0);

// Gives back the capacity kept for the next collection (see assembledEntriesKeepCapacity).
void qfxReleaseCollectionCapacity();

// Words of capacity kept for the next collection (row, column and value slots together).
Int qfxKeptCollectionCapacity();

// Adds the NEL packed lower triangles of element group K as the element step leaves them
// (ELPTR(1..NEL+1) the first variable of each element, ELVAR the solver equations, ELMATS the
// triangles packed by columns one after another). A group collected before is not added twice.
void qfxCollectElementGroup(QfxAssembledEntries& ENTRIES, Int K, Int NEL, const Int* ELPTR,
                            const Int4* ELVAR, const Real* ELMATS);

// The sparse form of order N of the collected entries (duplicates summed in the order
// collected, exact zeros left out); the entries are released. False, with A empty, when nothing
// was collected, memory ran out or an equation lies outside 1..N.
bool qfxSparseFromEntries(QfxAssembledEntries& ENTRIES, Int N, QfxSparseSymmetric& A);

// Y(1..n, i) := A·X(1..n, i), i = 1..NRHS, the columns of X and Y LD apart (LD >= n; X and Y
// must not overlap). Rows of Y past n are left as they are.
void qfxSparseProduct(const QfxSparseSymmetric& A, Int LD, Int NRHS, const Real* X, Real* Y);

// The products of an eigenvalue iteration (hundreds of B·x) are shared by rows among the
// threads of the one-vector sweeps' team: each row's word is formed by the operations the plain
// product makes for it, in its order (the entries left of the diagonal by ascending column from
// 0, then the column's own sum), so the words are the plain product's at any thread count.
// False: the plain product. Tests turn it off to compare.
inline bool sparseProductByRows = true;

// Makes the row form of A's strictly lower entries (see QfxSparseSymmetric) unless it is there;
// false when memory runs out (the row form then stays empty).
bool qfxSparseRows(QfxSparseSymmetric& A);

// qfxSparseProduct, shared by rows among the threads of BLAS's thread count where
// sparseProductByRows holds and the row form can be made; the same words.
void qfxSparseProductShared(QfxSparseSymmetric& A, Int LD, Int NRHS, const Real* X, Real* Y);

}  // namespace pelmox
