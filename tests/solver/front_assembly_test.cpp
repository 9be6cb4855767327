// Front assembly: the index routines by hand, element and child sources extend-added into a
// front of two pivot and two update blocks against the dense sum of the same sources (also
// partition by partition, as a big front is assembled), the diagonal bookkeeping, and the
// refusals (a source row the front does not hold, element matrices that nothing fetches); large
// children's updates added by a team of threads exactly as by one thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "solver/factorisation/front_assembly.hpp"
#include "solver/factorisation/front_layout.hpp"
#include "solver/factorisation/front_team.hpp"

namespace pelmox {
namespace {

TEST(FrontAssembly, IndexRoutinesByHand) {
  std::vector<Int> start(5);
  QFX_PACKED_COLUMN_STARTS(4, 4, start.data());
  EXPECT_EQ(start, (std::vector<Int>{1, 5, 8, 10, 11}));
  std::vector<Int4> pos(3);
  QFX_MARK_POSITIONS(3, nullptr, pos.data());
  EXPECT_EQ(pos, (std::vector<Int4>{3, 2, 1}));
  const std::vector<Int4> list{2, 3, 1};
  QFX_MARK_POSITIONS(3, list.data(), pos.data());
  EXPECT_EQ(pos, (std::vector<Int4>{1, 3, 2}));
  struct RelCase {
    std::vector<Int4> parent, child, rel;
    Int4 missing;
  };
  const RelCase rel[] = {{{4, 7, 9, 12}, {7, 12}, {2, 4}, 0},
                         {{4, 7, 9, 12}, {7, 8, 12}, {2, 0, 4}, 1},  // 8 is not in the front
                         {{4, 7}, {7, 9, 11}, {2, 0, 0}, 2}};        // past the parent's end
  for (const RelCase& c : rel) {
    std::vector<Int4> r(c.child.size(), -7);
    EXPECT_EQ(QFX_RELATIVE_INDICES(Int4(c.child.size()), Int4(c.parent.size()), c.parent.data(),
                                   c.child.data(), r.data()),
              c.missing);
    EXPECT_EQ(r, c.rel);
  }
  std::vector<Int4> mapped(3);
  const std::vector<Int4> idx{2, 0, 3}, map{9, 8, 7};
  QFX_MAP_INDICES(3, idx.data(), map.data(), mapped.data());
  EXPECT_EQ(mapped, (std::vector<Int4>{8, 0, 7}));
  struct BelowCase {
    std::vector<Int4> rows, src;
    Int4 last, fm, fo;
  };
  const BelowCase below[] = {{{5, 7, 9}, {2, 5, 9, 12}, 7, 1, 2},
                             {{5, 7, 9}, {1, 2}, 9, 2, 2},      // all before the first row
                             {{5, 7, 9}, {5, 7, 9}, 9, 0, 3},
                             {{5, 7, 9}, {9, 12}, 7, 0, 0}};    // nothing up to LAST
  for (const BelowCase& c : below) {
    Int4 fm = -1, fo = -1;
    QFX_COUNT_BELOW(Int4(c.rows.size()), Int4(c.src.size()), c.rows.data(), c.src.data(), c.last, fm, fo);
    EXPECT_EQ(fm, c.fm);
    EXPECT_EQ(fo, c.fo);
  }
}

// A front of order 200 with 100 pivot columns (blocks 36, 64 | 64, 36), rows FRONTIDX: every
// third equation.
struct AssemblyCase {
  static constexpr Int4 N = 200, NCOL = 100;
  std::vector<Int4> frontidx, BLK;
  std::vector<Int> DPOS, XCOL;
  Int4 NPB = 0, NB = 0;
  Int lf = 0, lu = 0;
  std::vector<Real> dense;  // expected front, column-major N x N (lower part)
  std::vector<Real> diag;   // expected DIAG by equation
  // Sources: elements (packed by columns over their sorted variables) and one child update.
  QfxAssemblyWork work;
  std::vector<Real> elmats;
  Int nel = 0;
  std::vector<Int4> childRows, XSUPER{1, 4}, XLINDX, LINDX;
  std::vector<Real> childUpdate;
  AssemblyCase() : BLK(N / 64 + 4), DPOS(N + 1), XCOL(N + 1) {
    for (Int4 k = 1; k <= N; ++k) frontidx.push_back(3 * k);
    QFX_FRONT_LAYOUT(N, NCOL, DPOS.data(), lf, lu, NPB, NB, BLK.data());
    XCOL[0] = 1;
    QFX_COLUMN_OFFSETS(N, NB, BLK.data(), XCOL.data());
    dense.assign(std::size_t(N) * N, 0.0);
    diag.assign(std::size_t(3 * N + 1), 0.0);
    std::mt19937 rng(99);
    std::uniform_real_distribution<Real> u(-1.0, 1.0);
    // Elements of 1 to 30 front rows.
    const Int sizes[] = {1, 7, 30, 12, 3};
    work.ELPTR = {1};
    for (Int size : sizes) {
      std::set<Int4> pick;
      while (Int(pick.size()) < size) pick.insert(Int4(1 + rng() % N));
      for (Int4 r : pick) work.ELVAR.push_back(frontidx[std::size_t(r - 1)]);
      work.ELPTR.push_back(Int(work.ELVAR.size()) + 1);
      const std::vector<Int4> rows(pick.begin(), pick.end());
      for (std::size_t c = 0; c < rows.size(); ++c)
        for (std::size_t r = c; r < rows.size(); ++r) {
          const Real v = u(rng);
          elmats.push_back(v);
          dense[std::size_t(rows[c] - 1) * N + (rows[r] - 1)] += v;
          if (r == c) diag[std::size_t(3 * rows[c])] += v;
        }
      ++nel;
    }
    // A child with 3 pivot equations (1, 2, 4) and an update over 90 front rows.
    std::set<Int4> pick;
    while (pick.size() < 90) pick.insert(Int4(1 + rng() % N));
    childRows.assign(pick.begin(), pick.end());
    LINDX = {1, 2, 4};
    for (Int4 r : childRows) LINDX.push_back(frontidx[std::size_t(r - 1)]);
    XLINDX = {1, Int4(LINDX.size()) + 1};
    std::vector<Int> spos(91);
    QFX_UPDATE_POSITIONS(90, spos.data());
    childUpdate.assign(std::size_t(spos[90] - 1), 0.0);
    for (Int4 c = 1; c <= 90; ++c)
      for (Int4 r = c; r <= 90; ++r) {
        const Real v = u(rng);
        childUpdate[std::size_t(spos[std::size_t(c - 1)] + (r - c) - 1)] = v;
        dense[std::size_t(childRows[std::size_t(c - 1)] - 1) * N + (childRows[std::size_t(r - 1)] - 1)] += v;
      }
    const std::size_t wide = 256;
    work.REL.assign(wide, 0), work.MAPPOS.assign(wide, 0), work.MAPPED.assign(wide, 0);
    work.SRCSTART.assign(wide + 1, 0);
  }
  Real entry(const std::vector<Real>& S, Int4 i, Int4 j) const {
    return S[std::size_t(DPOS[std::size_t(j - 1)] + (i - j) - 1)];
  }
};

TEST(FrontAssembly, ElementAndChildSourcesEqualTheDenseSum) {
  AssemblyCase c;
  std::vector<Real> front(std::size_t(c.lf + c.lu), 0.0), DIAG(c.diag.size() - 1, 0.0), ROWSUM(DIAG.size(), 0.0);
  std::array<Real, 4> piv{0.0, 1.0, 1.0, 0.0};
  QfxTraceback trace;
  QFXFA3(c.nel, c.N, c.NCOL, c.frontidx.data(), c.work, c.XCOL.data(), front.data(),
         front.data() + c.lf, c.elmats.data(), Int(c.elmats.size()), trace, DIAG.data(),
         ROWSUM.data(), piv);
  QFXFA4(1, c.N, c.NCOL, c.XSUPER.data(), c.XLINDX.data(), c.frontidx.data(), c.LINDX.data(),
         c.XCOL.data(), c.work, front.data(), front.data() + c.lf, c.childUpdate.data(), trace);
  EXPECT_TRUE(trace.empty());
  for (Int4 j = 1; j <= c.N; ++j)
    for (Int4 i = j; i <= c.N; ++i)
      ASSERT_EQ(c.entry(front, i, j), c.dense[std::size_t(j - 1) * c.N + (i - 1)]) << i << ", " << j;
  for (std::size_t q = 1; q < c.diag.size(); ++q) EXPECT_EQ(DIAG[q - 1], c.diag[q]) << q;
  EXPECT_GT(piv[3], 0.0);

  // Partition by partition: each partition equals its slice of the whole front.
  for (const Int limit : {Int(6000), Int(15000)}) {
    std::vector<Int4> PART(std::size_t(c.NB + 2));
    Int4 npfirst = 0, npart = 0;
    QFX_PARTITION_BLOCKS(limit, c.NPB, c.NB, c.BLK.data(), c.XCOL.data(), npfirst, npart, PART.data());
    ASSERT_GE(npart, 3);
    QfxAssemblyWork& w = c.work;
    QFX_MARK_POSITIONS(c.N, nullptr, w.MAPPOS.data());
    for (Int4 p = 1; p <= npart; ++p) {
      const Int4 c0 = c.BLK[std::size_t(PART[std::size_t(p - 1)] - 1)] - 1;
      const Int4 ncp = c.BLK[std::size_t(PART[std::size_t(p)] - 1)] - 1 - c0;
      const Int F = c.XCOL[std::size_t(c0)] - 1;
      std::vector<Real> part(std::size_t(c.XCOL[std::size_t(c0 + ncp)] - c.XCOL[std::size_t(c0)]), 0.0);
      const Int4 last = c.frontidx[std::size_t(c0 + ncp - 1)];
      Int epos = 1;
      for (Int e = 1; e <= c.nel; ++e) {
        const Int4 U = Int4(w.ELPTR[std::size_t(e)] - w.ELPTR[std::size_t(e - 1)]);
        const Int4* V = w.ELVAR.data() + (w.ELPTR[std::size_t(e - 1)] - 1);
        Int4 fm = 0, fo = 0;
        QFX_COUNT_BELOW(c.N - c0, U, c.frontidx.data() + c0, V, last, fm, fo);
        if (fm < fo) {
          QFX_PACKED_COLUMN_STARTS(U, U, w.SRCSTART.data());
          QFX_RELATIVE_INDICES(U, c.N, c.frontidx.data(), V, w.REL.data());
          QFX_MAP_INDICES(U, w.REL.data(), w.MAPPOS.data(), w.MAPPED.data());
          const Int O = w.SRCSTART[std::size_t(fm)] - 1;
          QFX_ADD_PARTITION_COLUMNS(c.N, U, F, O, fm + 1, fo, c.XCOL.data(), w.SRCSTART.data(),
                                    w.MAPPED.data(), c.elmats.data() + (epos - 1) + O, part.data());
        }
        epos += Int(U) * (U + 1) / 2;
      }
      const Int4* rows = c.LINDX.data() + 3;
      Int4 fm = 0, fo = 0;
      QFX_COUNT_BELOW(c.N - c0, 90, c.frontidx.data() + c0, rows, last, fm, fo);
      if (fo >= 1) {
        QFX_UPDATE_POSITIONS(90, w.SRCSTART.data());
        QFX_RELATIVE_INDICES(90, c.N, c.frontidx.data(), rows, w.REL.data());
        QFX_MAP_INDICES(90, w.REL.data(), w.MAPPOS.data(), w.MAPPED.data());
        QFX_ADD_PARTITION_COLUMNS(c.N, 90, F, 0, fm + 1, fo, c.XCOL.data(), w.SRCSTART.data(),
                                  w.MAPPED.data(), c.childUpdate.data(), part.data());
      }
      for (Int k = 0; k < Int(part.size()); ++k)
        ASSERT_EQ(part[std::size_t(k)], front[std::size_t(F + k)]) << "limit " << limit << " partition " << p;
    }
  }
}

// Extend-add straight from a source: runs of consecutive front rows, rows the front leaves out
// (MAPPED 0) inside and between them, a run across the last pivot column, and a front without
// its update part (only pivot columns written): every entry as the dense sum gives it, and the
// entries nothing adds to keep their value. Row by row, run by run (the run ends as the
// assembly marks them: the last row of each run of consecutive front rows), and in two ranges
// of source columns added in reverse order, as the assembly's threads may add them.
TEST(FrontAssembly, ExtendAddOfRowsLeftOutAndWithoutUpdatePart) {
  AssemblyCase c;  // N 200, pivot columns 1..100
  struct RunCase {
    const char* name;
    std::vector<Int4> rows;  // front row of each source row, 0: not in the front
    bool update;             // the update part is there
  };
  std::vector<Int4> across;
  for (Int4 r = 60; r <= 170; ++r) across.push_back(r);
  const RunCase cases[] = {
      {"one run across the pivot columns", across, true},
      {"runs cut by rows left out", {3, 4, 5, 0, 6, 7, 0, 0, 40, 41, 99, 100, 101, 102, 150, 0}, true},
      {"single rows and a run at the end", {1, 9, 27, 64, 65, 66, 67, 68, 69, 198, 199, 200}, true},
      {"no update part", {2, 3, 4, 98, 99, 100, 101, 103, 104, 105}, false},
  };
  std::mt19937 rng(5);
  std::uniform_real_distribution<Real> u(-1.0, 1.0);
  for (const RunCase& rc : cases) {
    SCOPED_TRACE(rc.name);
    const Int4 U = Int4(rc.rows.size());
    std::vector<Int4> mapped;
    for (Int4 r : rc.rows) mapped.push_back(r == 0 ? 0 : c.N - r + 1);
    std::vector<Int> start(std::size_t(U) + 1);
    QFX_PACKED_COLUMN_STARTS(U, U, start.data());
    std::vector<Real> src(std::size_t(start[std::size_t(U)] - 1));
    for (Real& v : src) v = u(rng);
    std::vector<Real> front(std::size_t(c.lf + c.lu), 0.5), dense(std::size_t(c.N) * c.N, 0.5);
    for (Int4 i = 1; i <= U; ++i)
      for (Int4 j = i; j <= U; ++j) {
        const Int4 ci = rc.rows[std::size_t(i - 1)], rj = rc.rows[std::size_t(j - 1)];
        if (ci == 0 || rj == 0 || (!rc.update && ci > c.NCOL)) continue;
        dense[std::size_t(ci - 1) * c.N + (rj - 1)] += src[std::size_t(start[std::size_t(i - 1)] + (j - i) - 1)];
      }
    std::vector<Int4> runEnd(std::size_t(U) + 1);
    for (Int4 j = U; j >= 1; --j) {
      const bool joins = j < U && mapped[std::size_t(j)] != 0 && mapped[std::size_t(j)] == mapped[std::size_t(j - 1)] - 1;
      runEnd[std::size_t(j - 1)] = joins ? runEnd[std::size_t(j)] : j;
    }
    const std::vector<Real> untouched = front;
    for (const char* way : {"row by row", "run by run", "two ranges"}) {
      SCOPED_TRACE(way);
      front = untouched;
      Real* update = rc.update ? front.data() + c.lf : nullptr;
      const std::string w = way;
      if (w == "row by row") {
        QFX_EXTEND_ADD(c.N, c.NCOL, U, c.XCOL.data(), start.data(), mapped.data(), src.data(),
                       front.data(), update);
      } else if (w == "run by run") {
        QFX_EXTEND_ADD(c.N, c.NCOL, U, c.XCOL.data(), start.data(), mapped.data(), src.data(),
                       front.data(), update, runEnd.data());
      } else {
        const Int4 half = U / 2;
        QFX_EXTEND_ADD(c.N, c.NCOL, U, c.XCOL.data(), start.data(), mapped.data(), src.data(),
                       front.data(), update, runEnd.data(), half + 1, U);
        QFX_EXTEND_ADD(c.N, c.NCOL, U, c.XCOL.data(), start.data(), mapped.data(), src.data(),
                       front.data(), update, nullptr, 1, half);
      }
      for (Int4 j = 1; j <= c.N; ++j)
        for (Int4 i = j; i <= c.N; ++i)
          ASSERT_EQ(c.entry(front, i, j), dense[std::size_t(j - 1) * c.N + (i - 1)]) << i << ", " << j;
    }
  }
}

// A child's update whose rows fall on runs of consecutive front rows (added run by run where
// the runs are long, else row by row): a run across the last pivot column and the 64-column
// blocks, runs of three (a node's freedoms), single rows between long runs, a run to the
// front's last row, short runs; every entry as the dense sum gives it, and entries nothing adds
// keep their value.
TEST(FrontAssembly, ChildRowsOnRunsOfFrontRows) {
  AssemblyCase c;  // N 200, pivot columns 1..100, front row k is equation 3k
  struct RunCase {
    const char* name;
    std::vector<Int4> rows;  // front rows of the child's update, ascending
  };
  auto span = [](Int4 a, Int4 b, std::vector<Int4> v = {}) {
    for (Int4 r = a; r <= b; ++r) v.push_back(r);
    return v;
  };
  std::vector<Int4> triples;
  for (Int4 r = 5; r + 2 <= 200; r += 7) triples = span(r, r + 2, triples);
  const RunCase cases[] = {
      {"one run across pivot and update blocks", span(30, 170)},
      {"runs of three", triples},
      {"single rows between runs, a run to the last row", span(190, 200, span(40, 64, {1, 3}))},
      {"short runs, taken row by row", span(190, 200, {1, 3, 64, 65, 66, 101, 128, 129})},
      {"one row", {100}},
  };
  std::mt19937 rng(17);
  std::uniform_real_distribution<Real> u(-1.0, 1.0);
  for (const RunCase& rc : cases) {
    SCOPED_TRACE(rc.name);
    const Int4 U = Int4(rc.rows.size());
    std::vector<Int4> LINDX{1, 2};  // two pivot equations of the child, then its update rows
    for (Int4 r : rc.rows) LINDX.push_back(c.frontidx[std::size_t(r - 1)]);
    const std::vector<Int4> XSUPER{1, 3}, XLINDX{1, Int4(LINDX.size()) + 1};
    std::vector<Int> spos(std::size_t(U) + 1);
    QFX_UPDATE_POSITIONS(U, spos.data());
    std::vector<Real> update(std::size_t(spos[std::size_t(U)] - 1));
    for (Real& v : update) v = u(rng);
    std::vector<Real> front(std::size_t(c.lf + c.lu), 0.25), dense(std::size_t(c.N) * c.N, 0.25);
    for (Int4 i = 1; i <= U; ++i)
      for (Int4 j = i; j <= U; ++j)
        dense[std::size_t(rc.rows[std::size_t(i - 1)] - 1) * c.N + (rc.rows[std::size_t(j - 1)] - 1)] +=
            update[std::size_t(spos[std::size_t(i - 1)] + (j - i) - 1)];
    QfxTraceback trace;
    QFXFA4(1, c.N, c.NCOL, XSUPER.data(), XLINDX.data(), c.frontidx.data(), LINDX.data(),
           c.XCOL.data(), c.work, front.data(), front.data() + c.lf, update.data(), trace);
    EXPECT_TRUE(trace.empty());
    for (Int4 j = 1; j <= c.N; ++j)
      for (Int4 i = j; i <= c.N; ++i)
        ASSERT_EQ(c.entry(front, i, j), dense[std::size_t(j - 1) * c.N + (i - 1)]) << i << ", " << j;
  }
}

TEST(FrontAssembly, SourcesTheFrontCannotHoldAreRefused) {
  AssemblyCase c;
  // An element variable between two front rows: an assembly error, the front left unwritten
  // by that element.
  c.work.ELVAR = {3, 4, 6};
  c.work.ELPTR = {1, 4};
  const std::vector<Real> K{1, 2, 3, 4, 5, 6};
  std::vector<Real> front(std::size_t(c.lf + c.lu), 0.0), DIAG(700, 0.0), ROWSUM(700, 0.0);
  std::array<Real, 4> piv{0.0, 1.0, 1.0, 0.0};
  QfxTraceback trace;
  QFXFA3(1, c.N, c.NCOL, c.frontidx.data(), c.work, c.XCOL.data(), front.data(),
         front.data() + c.lf, K.data(), Int(K.size()), trace, DIAG.data(), ROWSUM.data(), piv);
  ASSERT_EQ(trace.entries.size(), 1u);
  EXPECT_EQ(trace.entries[0].code, -2);
  EXPECT_EQ(trace.entries[0].name.substr(0, 6), "QFXFA3");
  EXPECT_TRUE(std::all_of(front.begin(), front.end(), [](Real v) { return v == 0.0; }));
  // Packed matrices past their length.
  QfxTraceback t2;
  c.work.ELVAR = {3, 6, 9};
  QFXFA3(1, c.N, c.NCOL, c.frontidx.data(), c.work, c.XCOL.data(), front.data(),
         front.data() + c.lf, K.data(), 5, t2, DIAG.data(), ROWSUM.data(), piv);
  ASSERT_EQ(t2.entries.size(), 1u);
  EXPECT_EQ(t2.entries[0].code, -1);
  // Element matrices that nothing fetches (FETCH not 0).
  QfxTraceback t3;
  QfxDataContext data;
  Int nentry = 1, pos = 1;
  const Int4 step[] = {1};
  QFXFA2(data, 1, 3, 3, -21, nentry, step, c.work, pos, front.data(), 10, front.data(), 10, t3);
  ASSERT_EQ(t3.entries.size(), 1u);
  EXPECT_EQ(t3.entries[0].code, -8);
  EXPECT_EQ(t3.entries[0].name.substr(0, 6), "QFXFA2");
}

}  // namespace
}  // namespace pelmox

namespace pelmox {
namespace {

TEST(FrontAssembly, ATeamRunsEveryTaskOnce) {
  // Teams of 1 (the caller alone) and 4 threads, calls of 0 to 257 tasks one after another:
  // every task of every call runs exactly once, and the call returns only when all have.
  for (const Int threads : {1, 4}) {
    QfxFrontTeam team(threads);
    EXPECT_EQ(team.size(), threads);
    for (const Int count : {0, 1, 3, 257, 64}) {
      std::vector<std::atomic<int>> runs(std::size_t(count) + 1);
      auto task = [&](Int k) { runs[std::size_t(k)].fetch_add(1); };
      team.run(count, task);
      for (Int k = 0; k < count; ++k)
        ASSERT_EQ(runs[std::size_t(k)].load(), 1) << threads << " threads, " << count << " tasks, task " << k;
      EXPECT_EQ(runs[std::size_t(count)].load(), 0);
    }
  }
}

TEST(FrontAssembly, ATeamAddsLargeUpdatesAsOneThreadDoes) {
  // Two children's updates of more than kQfxTeamEntries entries added one after the other
  // into a front (equation 3k on row k), by a team of four and by the caller alone, each also
  // with a reader told the words read for good, which poisons them (NaN) at once, and both
  // children together by ranges of front columns, also by small ranges into a front of NaN
  // that each range's clearing (to 0.25) precedes: all eight fronts equal, bit for bit, the
  // dense sum in the same order (every entry starts at 0.25 and gets the first child's value,
  // then the second's), so no word is read after it was given up nor before it was cleared;
  // the words told ascend to the whole update. Cases: pivot and update columns (the
  // children's columns cross into the update part), only pivot columns, rows in one run, in
  // node triples and scattered, and children of several ranges of kQfxConsumedWords.
  struct Case {
    const char* name;
    Int4 N, NCOL;
    int rows;  // 0 one run, 1 triples, 2 scattered
    std::size_t size = 550;  // rows of a child (about)
  };
  const Case cases[] = {{"pivot and update columns, scattered rows", 700, 300, 2},
                        {"pivot and update columns, node triples", 700, 300, 1},
                        {"one run of rows", 700, 64, 0},
                        {"only pivot columns", 700, 700, 2},
                        {"several ranges, scattered rows", 1500, 600, 2, 1200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Int4> BLK(std::size_t(c.N / 64 + 4)), frontidx;
    std::vector<Int> DPOS(std::size_t(c.N + 1)), XCOL(std::size_t(c.N + 1));
    Int lf = 0, lu = 0;
    Int4 NPB = 0, NB = 0;
    QFX_FRONT_LAYOUT(c.N, c.NCOL, DPOS.data(), lf, lu, NPB, NB, BLK.data());
    XCOL[0] = 1;
    QFX_COLUMN_OFFSETS(c.N, NB, BLK.data(), XCOL.data());
    for (Int4 k = 1; k <= c.N; ++k) frontidx.push_back(3 * k);
    std::mt19937 rng(5);
    std::uniform_real_distribution<Real> u(-1.0, 1.0);
    std::vector<Real> dense(std::size_t(c.N) * c.N, 0.25);
    struct Child {
      std::vector<Int4> rows, LINDX, XSUPER{1, 3}, XLINDX;
      std::vector<Real> update;
    };
    std::vector<Child> children(2);
    for (std::size_t k = 0; k < children.size(); ++k) {
      Child& ch = children[k];
      std::set<Int4> pick;
      const Int4 first = k == 0 ? 1 : 101;  // the second child's rows start further down
      if (c.rows == 0) {
        for (Int4 r = first; r <= first + Int4(c.size); ++r) pick.insert(r);
      } else if (c.rows == 1) {
        for (Int4 r = first; r + 2 <= c.N && pick.size() < c.size - 10; r += 3 + Int4(rng() % 3 == 0))
          pick.insert({r, r + 1, r + 2});
      } else {
        while (pick.size() < c.size + 10) pick.insert(first + Int4(rng() % Int4(c.N - first + 1)));
      }
      ch.rows.assign(pick.begin(), pick.end());
      const Int4 U = Int4(ch.rows.size());
      ASSERT_GE(Int(U) * (U + 1) / 2, kQfxTeamEntries);
      ch.LINDX = {1, 2};
      for (Int4 r : ch.rows) ch.LINDX.push_back(frontidx[std::size_t(r - 1)]);
      ch.XLINDX = {1, Int4(ch.LINDX.size()) + 1};
      std::vector<Int> spos(std::size_t(U) + 1);
      QFX_UPDATE_POSITIONS(U, spos.data());
      ch.update.assign(std::size_t(spos[std::size_t(U)] - 1), 0.0);
      for (Int4 i = 1; i <= U; ++i)
        for (Int4 j = i; j <= U; ++j) {
          // Thirds: sums that round, so that the children's order shows in the bits.
          const Real v = u(rng) / 3.0;
          ch.update[std::size_t(spos[std::size_t(i - 1)] + (j - i) - 1)] = v;
          dense[std::size_t(ch.rows[std::size_t(i - 1)] - 1) * c.N + (ch.rows[std::size_t(j - 1)] - 1)] += v;
        }
    }
    QfxAssemblyWork work;
    work.REL.assign(std::size_t(c.N), 0), work.MAPPOS.assign(std::size_t(c.N), 0);
    work.MAPPED.assign(std::size_t(c.N), 0), work.SRCSTART.assign(std::size_t(c.N) + 1, 0);
    QfxFrontTeam team(4);
    std::vector<Real> alone(std::size_t(lf + lu), 0.25), shared = alone;
    std::vector<std::vector<Real>> released(6, alone);
    // Variants: 0 alone, 1 team, then with a reader told: 2 alone, 3 team, and the children
    // added together by front column ranges: 4 alone, 5 team; 6 alone and 7 team by ranges of
    // about 4096 words into a front of NaN that each range's clearing sets to 0.25 first.
    for (int variant = 0; variant < 8; ++variant) {
      SCOPED_TRACE(variant);
      QfxFrontTeam* t = variant % 2 ? &team : nullptr;
      std::vector<Real>& front = variant < 2 ? (t ? shared : alone) : released[std::size_t(variant - 2)];
      Real* UPDATE = c.NCOL < c.N ? front.data() + lf : nullptr;
      std::vector<std::vector<Real>> sources;
      std::vector<std::vector<Int>> told(children.size());
      std::vector<QfxAssemblyWork> works(children.size(), work);
      std::vector<QfxChildUpdate> together;
      for (std::size_t k = 0; k < children.size(); ++k) sources.push_back(children[k].update);
      for (std::size_t k = 0; k < children.size(); ++k) {
        const Child& ch = children[k];
        QfxConsumedWords consumed;
        if (variant >= 2)
          consumed = [&told, &sources, k](Int read) {
            told[k].push_back(read);
            std::fill(sources[k].begin(), sources[k].begin() + read, std::nan(""));
          };
        QfxTraceback trace;
        if (variant >= 4) {
          // One child's structure serves both (same first supernode): both have E = 1.
          together.push_back({1, sources[k].data(), &works[k], consumed});
          continue;
        }
        QFXFA4(1, c.N, c.NCOL, ch.XSUPER.data(), ch.XLINDX.data(), frontidx.data(), ch.LINDX.data(),
               XCOL.data(), work, front.data(), UPDATE, sources[k].data(), trace, t, consumed);
        ASSERT_TRUE(trace.empty());
      }
      if (variant >= 4) {
        // The children's row lists side by side in one LINDX: child k is supernode k + 1.
        std::vector<Int4> LINDX, XLINDX{1}, XSUPER{1};
        for (std::size_t k = 0; k < children.size(); ++k) {
          LINDX.insert(LINDX.end(), children[k].LINDX.begin(), children[k].LINDX.end());
          XLINDX.push_back(Int4(LINDX.size()) + 1);
          XSUPER.push_back(XSUPER.back() + 2);
          together[k].E = Int4(k + 1);
        }
        QfxTraceback trace;
        // Cleared ranges: each one once, in order, from the first front column to the last.
        std::vector<std::pair<Int4, Int4>> cleared;
        QfxClearColumns clear;
        if (variant >= 6) {
          std::fill(front.begin(), front.end(), std::nan(""));
          clear = [&](Int4 c0, Int4 c1) {
            cleared.emplace_back(c0, c1);
            std::fill(front.begin() + (XCOL[std::size_t(c0)] - 1), front.begin() + (XCOL[std::size_t(c1)] - 1), 0.25);
          };
        }
        ASSERT_TRUE(addChildUpdatesTogether(c.N, c.NCOL, XSUPER.data(), XLINDX.data(), frontidx.data(),
                                            LINDX.data(), XCOL.data(), front.data(), UPDATE, together, trace, t,
                                            variant >= 6 ? 4096 : kQfxConsumedWords, clear));
        ASSERT_TRUE(trace.empty());
        if (variant >= 6) {
          ASSERT_GE(cleared.size(), 3u) << "several ranges";
          EXPECT_EQ(cleared.front().first, 0);
          EXPECT_EQ(cleared.back().second, c.N);
          for (std::size_t k = 1; k < cleared.size(); ++k)
            EXPECT_EQ(cleared[k].first, cleared[k - 1].second) << "range " << k;
        }
      }
      if (variant < 2) continue;
      for (std::size_t k = 0; k < children.size(); ++k) {
        ASSERT_FALSE(told[k].empty());
        EXPECT_TRUE(std::is_sorted(told[k].begin(), told[k].end()) &&
                    std::adjacent_find(told[k].begin(), told[k].end()) == told[k].end());
        EXPECT_EQ(told[k].back(), Int(children[k].update.size()));
        if (c.size > 1000) {
          EXPECT_GE(told[k].size(), 3u) << "several ranges";
        }
      }
    }
    EXPECT_EQ(std::memcmp(shared.data(), alone.data(), alone.size() * sizeof(Real)), 0);
    for (const std::vector<Real>& front : released)
      EXPECT_EQ(std::memcmp(front.data(), alone.data(), alone.size() * sizeof(Real)), 0);
    for (Int4 j = 1; j <= c.N; ++j)
      for (Int4 i = j; i <= c.N; ++i)
        ASSERT_EQ(shared[std::size_t(DPOS[std::size_t(j - 1)] + (i - j) - 1)],
                  dense[std::size_t(j - 1) * c.N + (i - 1)])
            << i << ", " << j;
  }
}

}  // namespace
}  // namespace pelmox
