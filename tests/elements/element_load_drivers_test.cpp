// ElementLoadDrivers: the driver sequence and its member table on the superelement of
// ElementLoadFixture (three load cases, nodes of three freedoms unless a case says otherwise).
// Families whose load routines are not built are served by recording stand-ins that add a
// known vector (1, 2, 3, ... in the column of the record's case).
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "elements/element_load_fetch.hpp"
#include "elements/element_load_fixture.hpp"
#include "common/real_bits.hpp"
#include "elements/freedom_blocks.hpp"
#include "elements/loop_lookup_caches.hpp"

namespace pelmox::testing {
namespace {

class ElementLoadDrivers : public ElementLoadFixture {
 protected:
  std::vector<std::string> called;
  std::vector<Int> nedofSeen, nliseSeen;
  Int areaSeen = 0;  // IPMDSR of the last stand-in call
  // A stand-in for routine NAME that records its call and adds 1, 2, ... NEDOF into the column
  // of each of the element's records of KIND (FLAG: its return).
  void standIn(const std::string& name, Int kind, Int flag = 0) {
    elementLoadRoutineStandIns[name] = [this, name, kind, flag](ElementLoadCall& c, Int& IERR) {
      called.push_back(name);
      nedofSeen.push_back(c.NEDOF);
      nliseSeen.push_back(c.NLISE);
      areaSeen = c.IPMDSR;
      IERR = flag;
      if (flag < 0) return;
      Int n = 0, ilt1 = 0, ilt2 = 0, e = 0;
      std::vector<Real> buffer(128);
      FILI80(c.ISE, kind, 0, c.IPLCOP, c.IPLOAD, 128, ilt1, ilt2, n, buffer.data(), 0, e);
      for (Int k = 1; k <= n; ++k) {
        Int m = 0;
        FILI80(c.ISE, kind, k, c.IPLCOP, c.IPLOAD, 128, ilt1, ilt2, m, buffer.data(), 0, e);
        std::vector<Real> col(static_cast<std::size_t>(c.NEDOF));
        Int ip = c.IPMDSR + (ilt1 - 1) * c.NEDOF;
        MARD02(c.IFMDSR, ip, c.NEDOF, col.data());
        for (Int r = 0; r < c.NEDOF; ++r) col[static_cast<std::size_t>(r)] += static_cast<Real>(r + 1);
        ip = c.IPMDSR + (ilt1 - 1) * c.NEDOF;
        MAWT02(c.IFMDSR, ip, c.NEDOF, col.data());
      }
    };
  }
  // A stand-in for routine NAME that keeps the freedom map of its call in SEEN.
  static void mapStandIn(const std::string& name, std::vector<Int>& seen) {
    elementLoadRoutineStandIns[name] = [&seen](ElementLoadCall& c, Int& IERR) {
      IERR = 0;
      seen.assign(c.IBLO, c.IBLO + c.NBLO);
    };
  }
  // The superelement with NNOD nodes of EACH freedoms but the last, of LAST; the list 1 .. NNOD.
  std::vector<Int> numberedNodes(Int nnod, Int each, Int last) {
    put(13, 1, nnod);
    std::vector<Int> counts(static_cast<std::size_t>(nnod), each), list(static_cast<std::size_t>(nnod));
    counts.back() = last;
    freedoms(counts);
    for (Int k = 0; k < nnod; ++k) list[static_cast<std::size_t>(k)] = k + 1;
    return list;
  }
  static std::vector<Real> temperature(Int lc, Int ise, Real t) { return {Real(lc), 1, 0, 1, Real(ise), 0, 0, t}; }
  static std::vector<Real> surface(Int lc, Int ise) { return {Real(lc), 1, 0, 0, Real(ise), 0, 0, 1}; }
  static std::vector<Real> volume(Int lc, Int ise) { return {Real(lc), 1, 0, 0, Real(ise), 0, 0, 1}; }

  // Coordinates and properties enough for any member.
  std::vector<Int> nodes{1, 2, 3, 4, 5, 6, 7, 8};
  std::vector<Real> xyz = std::vector<Real>(60, 0.0), data = std::vector<Real>(400, 0.0);
};

// Every member with a superelement of no load case returns at once: nothing is reserved,
// nothing recorded.
TEST_F(ElementLoadDrivers, EveryMemberReturnsAtOnceWithoutLoadCases) {
  put(11, 5, 0);
  const Real* x = xyz.data();
  const Real* d = data.data();
  const Int* n = nodes.data();
  using Call = std::function<void(Int&)>;
  const std::vector<std::pair<const char*, Call>> members = {
      {"ELTU80", [&](Int& e) { ELTU80(1, 1, 1, 2, n, x, x, x, 1.0, e); }},
      {"ELBT80", [&](Int& e) { ELBT80(1, 1, 1, d, 4, d, 9, n, x, d, d, e); }},
      {"ELSE80", [&](Int& e) { ELSE80(1, 1, 1, 3, n, x, x, x, e); }},
      {"ELMC80", [&](Int& e) { ELMC80(1, 1, 1, 1, 3, n, x, x, x, d, 0.0, e); }},
      {"ELML80", [&](Int& e) { ELML80(1, 1, 1, 1, 6, n, x, x, x, d, 0.0, e); }},
      {"ELMQ80", [&](Int& e) { ELMQ80(1, 1, 1, 1, 8, n, x, x, x, d, 0.0, e); }},
      {"ELMU80", [&](Int& e) { ELMU80(1, 1, 1, 1, 4, n, x, x, x, d, 0.0, e); }},
      {"ELFT80", [&](Int& e) { ELFT80(1, 1, 1, 1, 3, n, x, x, x, d, 0.0, 0, e); }},
      {"ELFQ80", [&](Int& e) { ELFQ80(1, 1, 1, 4, n, x, x, x, d, 0.0, 0, 0, d, e); }},
      {"ELLH80", [&](Int& e) { ELLH80(1, 1, 1, 8, n, x, x, x, d, d, d, e); }},
      {"ELTP80", [&](Int& e) { ELTP80(1, 1, 1, 6, n, x, x, x, d, d, e); }},
      {"ELTE80", [&](Int& e) { ELTE80(1, 1, 1, 4, n, x, x, x, d, d, e); }},
      {"ELVT80", [&](Int& e) { ELVT80(1, 1, 1, 8, n, x, x, x, d, d, 2, e); }},
      {"ELVP80", [&](Int& e) { ELVP80(1, 1, 1, 8, n, x, x, x, d, d, 2, 2, e); }},
      {"ELVH80", [&](Int& e) { ELVH80(1, 1, 1, 8, n, x, x, x, d, d, 2, e); }},
      {"ELTR80", [&](Int& e) { ELTR80(36, 1, 1, 1, 8, n, x, x, x, d, d, d, d, d, d, d, e); }},
      {"ELSQ80", [&](Int& e) { ELSQ80(1, 1, d, 20, 1, n, x, x, x, d, 1, e); }},
      {"ELST80", [&](Int& e) { ELST80(1, 1, d, 20, 1, n, x, x, x, d, 1, e); }},
  };
  ASSERT_EQ(members.size(), 18u);
  const Int before = nextAddress();
  for (const auto& [name, call] : members) {
    Int e = 9;
    call(e);
    EXPECT_EQ(e, 0) << name;
    EXPECT_EQ(nextAddress(), before) << name << ": nothing reserved";
    EXPECT_TRUE(loadMatrix(1, 12).empty()) << name;
  }
}

// The members compiled with their rows as constants (solid LHEX, truss, membrane LQUA) run the
// sequence every member runs, side by side on the same fresh superelement: the routines called
// with what they were handed, the flag, every line on IW, the load sums, the stored load and
// initial-strain matrices and every word of file 1 compared bitwise, for elements without
// records, with records of each kind the member accepts (and one on another element), with
// gravity, with a routine that fails and at trace level 4.
TEST_F(ElementLoadDrivers, CompiledMembersRunTheSequenceOfEveryMember) {
  struct Member {
    const char* name;
    std::vector<const char*> routines;  // stood in for, with their kinds
    std::vector<Int> kinds;
    Int nrow, nstrain;
    std::function<void(Int&)> call;
  };
  const Member members[] = {
      {"ELLH80", {"LSLH80", "LLLH80", "LILH80"}, {43, 46, 63}, 24, 48,
       [this](Int& e) {
         const Real* x = xyz.data();
         const Real* d = data.data();
         ELLH80(1, 1, 1, 8, nodes.data(), x, x + 8, x + 16, d, d, d, e);
       }},
      {"ELTU80", {"LITU80"}, {63}, 6, 1,
       [this](Int& e) {
         const Real* x = xyz.data();
         ELTU80(1, 1, 1, 2, nodes.data(), x, x + 8, x + 16, 1.5, e);
       }},
      {"ELMU80", {"LLMU80", "LIMU80"}, {46, 63}, 12, 12,
       [this](Int& e) {
         const Real* x = xyz.data();
         ELMU80(1, 1, 1, 1, 4, nodes.data(), x, x + 8, x, data.data(), 0.0, e);
       }}};
  struct Scenario {
    const char* name;
    bool records, gravity;
    Int failing;  // the stood-in routine (1-based) that fails with -3; 0 none
    Int trace;
  };
  const Scenario scenarios[] = {{"no records", false, false, 0, 0},
                                {"records of every kind", true, false, 0, 0},
                                {"records and gravity", true, true, 0, 0},
                                {"a routine failing", true, false, 1, 0},
                                {"trace level 4", true, false, 0, 4}};
  struct Observed {
    Int e = 0;
    std::vector<std::string> called;
    std::vector<Int> nedof, nlise;
    std::vector<std::string> iw;
    std::vector<std::uint64_t> sums, matrix, strains, file;
  };
  for (const Member& m : members) {
    for (const Scenario& sc : scenarios) {
      Observed seen[2];
      for (const bool compiled : {true, false}) {
        // A fresh superelement for each run.
        TearDown();
        SetUp();
        called.clear();
        nedofSeen.clear();
        nliseSeen.clear();
        for (std::size_t k = 0; k < m.routines.size(); ++k)
          standIn(m.routines[k], m.kinds[k], sc.failing == Int(k) + 1 ? -3 : 0);
        for (std::size_t k = 0; k < xyz.size(); ++k) xyz[k] = 0.25 * Real(k % 7) - 0.5;
        std::map<Int, std::vector<std::vector<Real>>> records;
        if (sc.records)
          for (Int kind : m.kinds)
            records[kind] = {temperature(2, 1, 5.0), temperature(1, 1, -0.0), temperature(3, 2, 7.0)};
        loads(records);
        gravity(sc.gravity);
        put(11, 14 * 1 + 7, 0);
        safe.IPSW08() = sc.trace;
        compiledMemberDrivers = compiled;
        Observed& o = seen[compiled ? 0 : 1];
        o.e = 9;
        m.call(o.e);
        compiledMemberDrivers = true;
        safe.IPSW08() = 0;
        o.called = called;
        o.nedof = nedofSeen;
        o.nlise = nliseSeen;
        o.iw = iwLines();
        for (Int c = 1; c <= NLC; ++c) {
          const auto s = bitsOf(sums(c));
          o.sums.insert(o.sums.end(), s.begin(), s.end());
        }
        o.matrix = bitsOf(loadMatrix(1, m.nrow));
        o.strains = bitsOf(elementSlotMatrix(1, 6, m.nstrain));
        o.file = bitsOf(wordsFromTheSums());
        ASSERT_EQ(safe.IERR(), 0) << m.name << ", " << sc.name;
      }
      const std::string name = std::string(m.name) + ", " + sc.name;
      EXPECT_EQ(seen[0].e, seen[1].e) << name;
      EXPECT_EQ(seen[0].e, sc.failing > 0 ? -2 : 0) << name;
      EXPECT_EQ(seen[0].called, seen[1].called) << name;
      EXPECT_EQ(seen[0].called.empty(), !sc.records) << name;
      EXPECT_EQ(seen[0].nedof, seen[1].nedof) << name;
      EXPECT_EQ(seen[0].nlise, seen[1].nlise) << name;
      EXPECT_EQ(seen[0].iw, seen[1].iw) << name;
      EXPECT_EQ(seen[0].sums, seen[1].sums) << name;
      EXPECT_EQ(seen[0].matrix, seen[1].matrix) << name;
      EXPECT_EQ(seen[0].matrix.empty(), (!sc.records && !sc.gravity) || sc.failing > 0) << name;
      EXPECT_EQ(seen[0].strains, seen[1].strains) << name;
      EXPECT_EQ(seen[0].file, seen[1].file) << name;
    }
  }
}

// The sequence on the tetrahedron: what runs for an element with no records, gravity only,
// surface and temperature records; the load matrix, the initial-strain matrix and the sums.
TEST_F(ElementLoadDrivers, TetrahedronSequenceByLoadsPresent) {
  standIn("LSTE80", 43);
  standIn("LITE80", 63);
  struct Case {
    const char* name;
    bool gravity, records;
    std::vector<std::string> routines;
    bool matrix, strains;
  };
  const Case cases[] = {
      {"no records, no accelerations", false, false, {}, false, false},
      {"gravity only (no mass stored: zero inertia loads)", true, false, {}, true, false},
      {"surface and temperature records", false, true, {"LSTE80", "LITE80"}, true, true},
  };
  for (const Case& c : cases) {
    called.clear();
    gravity(c.gravity);
    loads(c.records ? std::map<Int, std::vector<std::vector<Real>>>{{43, {surface(2, 1)}},
                                                                    {63, {temperature(1, 1, 5)}}}
                    : std::map<Int, std::vector<std::vector<Real>>>{});
    put(11, 14 * 1 + 7, 0);
    const Int before = nextAddress();
    const Real X[4] = {0, 1, 0, 0}, Y[4] = {0, 0, 1, 0}, Z[4] = {0, 0, 0, 1};
    Int e = 9;
    ELTE80(1, 1, 1, 4, nodes.data(), X, Y, Z, data.data(), data.data(), e);
    ASSERT_EQ(e, 0) << c.name;
    EXPECT_EQ(called, c.routines) << c.name;
    if (c.records) {
      // The area (12 x 3 load and 24 x 3 strain words) is free again: a request of its size
      // takes its place, before the load matrices filed after it.
      Int file = 1;
      EXPECT_EQ(IAMD03(file, 108), areaSeen) << c.name << ": the scratch area is given back";
      REMD03(1, areaSeen, 108);
    } else {
      EXPECT_EQ(nextAddress(), before) << c.name << ": nothing kept";
    }
    const std::vector<Real> m = loadMatrix(1, 12);
    EXPECT_EQ(!m.empty(), c.matrix) << c.name;
    EXPECT_EQ(!elementSlotMatrix(1, 6, 24).empty(), c.strains) << c.name;
    if (c.records) {
      // Column 2 holds the surface stand-in's 1..12; its x forces 1, 4, 7, 10 sum to 22.
      for (Int r = 0; r < 12; ++r) EXPECT_EQ(m[static_cast<std::size_t>(12 + r)], Real(r + 1)) << c.name;
      EXPECT_EQ(sums(2)[0], 22.0) << c.name;
    } else {
      for (Real s : sums(1)) EXPECT_EQ(s, 0.0) << c.name;
    }
  }
}

// Each load routine gets its own kind's record count, the same whether the driver takes the
// counts of its load-kind search (trace levels up to 3) or asks FILI80 again (level 4, where
// FILI80 prints each call): the tetrahedron (kinds 43, 45 counted and skipped, 46, 63) with two
// surface and three temperature records, the membrane CSTA (kinds 46 and 63 only) with two line
// and three temperature records.
TEST_F(ElementLoadDrivers, RoutinesGetTheirKindsRecordCounts) {
  standIn("LSTE80", 43);
  standIn("LLTE80", 46);
  standIn("LITE80", 63);
  standIn("LLMC80", 46);
  standIn("LIMC80", 63);
  const Real* x = xyz.data();
  struct Case {
    const char* name;
    Int kind;  // of the two records
    std::function<void(Int&)> run;
    std::vector<std::string> routines;
  };
  const Case cases[] = {
      {"ELTE80", 43, [&](Int& e) { ELTE80(1, 1, 1, 4, nodes.data(), x, x, x, data.data(), data.data(), e); },
       {"LSTE80", "LITE80"}},
      {"ELMC80", 46, [&](Int& e) { ELMC80(1, 1, 1, 1, 3, nodes.data(), x, x, x, data.data(), 0.0, e); },
       {"LLMC80", "LIMC80"}},
  };
  for (const Case& c : cases) {
    loads({{c.kind, {surface(2, 1), surface(1, 1)}},
           {63, {temperature(1, 1, 5), temperature(3, 1, 6), temperature(1, 1, 7)}}});
    for (const Int level : {0, 3, 4}) {
      called.clear();
      nliseSeen.clear();
      safe.IPSW08() = level;
      Int e = 9;
      c.run(e);
      safe.IPSW08() = 0;
      ASSERT_EQ(e, 0) << c.name << " level " << level;
      EXPECT_EQ(called, c.routines) << c.name << " level " << level;
      EXPECT_EQ(nliseSeen, (std::vector<Int>{2, 3})) << c.name << " level " << level;
    }
  }
}

// Freedom ranges: a tetrahedron of four 6-freedom nodes (24) is accepted; a prism of NDOFT 91
// (one node of 7 freedoms in the table) is refused with -3 before any record is read.
TEST_F(ElementLoadDrivers, FreedomCountOutsideTheFamilyRangeIsRefused) {
  standIn("LITE80", 63);
  standIn("LIVP80", 63);
  loads({{63, {temperature(1, 1, 5)}}});
  freedoms({6, 6, 6, 6, 3, 3, 3, 3});
  Int e = 9;
  ELTE80(1, 1, 1, 4, nodes.data(), xyz.data(), xyz.data(), xyz.data(), data.data(), data.data(), e);
  EXPECT_EQ(e, 0);
  EXPECT_EQ(nedofSeen, std::vector<Int>{24});
  called.clear();
  const std::vector<Int> prism = numberedNodes(15, 6, 7);
  const Int before = nextAddress();
  ELVP80(1, 1, 1, 15, prism.data(), xyz.data(), xyz.data(), xyz.data(), data.data(), data.data(), 2, 2, e);
  EXPECT_EQ(e, -3);
  EXPECT_TRUE(called.empty());
  EXPECT_EQ(nextAddress(), before);
  EXPECT_TRUE(anyContains(iwLines(), " *** ERROR RETURN FROM ELVP80"));
}

// The transition solid TRS1 (18 nodes, 57 rows): its surface routine fills the further block
// of (59 - 57) x NLC words, filed with option 2; its temperature records give no vector and no
// initial-strain matrix.
TEST_F(ElementLoadDrivers, TransitionSolidFilesItsFurtherRows) {
  elementLoadRoutineStandIns["LSTR80"] = [this](ElementLoadCall& c, Int& IERR) {
    called.push_back("LSTR80");
    IERR = 0;
    const Real extra[2] = {7, 8};
    Int ip = c.IPEXTRA + 2 * 2;  // column 3
    MAWT02(c.IFMDSR, ip, 2, extra);
  };
  loads({{43, {surface(3, 1)}}, {63, {temperature(1, 1, 50)}}});
  const std::vector<Int> n18 = numberedNodes(18, 3, 6);  // 57 freedoms in all
  const Int before = nextAddress();
  Int e = 9;
  ELTR80(36, 1, 1, 1, 18, n18.data(), xyz.data(), xyz.data(), xyz.data(), data.data(), data.data(),
         data.data(), data.data(), data.data(), data.data(), data.data(), e);
  ASSERT_EQ(e, 0);
  EXPECT_EQ(called, std::vector<std::string>{"LSTR80"});
  EXPECT_EQ(nextAddress(), before);
  const std::vector<Real> further = elementSlotMatrix(1, 7, 2);
  ASSERT_EQ(further.size(), 6u);
  EXPECT_EQ(further, (std::vector<Real>{0, 0, 0, 0, 7, 8}));
  EXPECT_TRUE(elementSlotMatrix(1, 6, 120).empty());
  for (Real v : loadMatrix(1, 57)) EXPECT_EQ(v, 0.0);
}

// With IFILE 4 the curved shells, prisms and hexahedra file their initial-strain matrix on file
// 1 and the load matrix on file 4; the other families keep IFILE for both.
TEST_F(ElementLoadDrivers, InitialStrainsOfSomeFamiliesGoToFileOne) {
  loads({{63, {temperature(1, 1, 5)}}});
  put(13, 1, 20);
  freedoms(std::vector<Int>(20, 3));
  std::vector<Int> n20(20);
  for (Int k = 0; k < 20; ++k) n20[static_cast<std::size_t>(k)] = k + 1;
  const Int* n = n20.data();
  const Real* x = xyz.data();
  const Real* d = data.data();
  struct Case {
    const char* name;
    const char* routine;
    std::function<void(Int&)> call;
    Int strainFile;
  };
  const Case cases[] = {
      {"ELSQ80", "LISQ80", [&](Int& e) { ELSQ80(1, 1, d, 20, 4, n, x, x, x, d, 1, e); }, 1},
      {"ELST80", "LIST80", [&](Int& e) { ELST80(1, 1, d, 20, 4, n, x, x, x, d, 1, e); }, 1},
      {"ELVP80", "LIVP80", [&](Int& e) { ELVP80(1, 1, 4, 15, n, x, x, x, d, d, 2, 2, e); }, 1},
      {"ELVH80", "LIVH80", [&](Int& e) { ELVH80(1, 1, 4, 20, n, x, x, x, d, d, 2, e); }, 1},
      {"ELTE80", "LITE80", [&](Int& e) { ELTE80(1, 1, 4, 4, n, x, x, x, d, d, e); }, 4},
  };
  for (const Case& c : cases) {
    standIn(c.routine, 63);
    Int e = 9;
    c.call(e);
    ASSERT_EQ(e, 0) << c.name;
    EXPECT_EQ(matrixFile(ICDR00(12, 200 + 10 * 2 + 6)), c.strainFile) << c.name;
    EXPECT_EQ(matrixFile(ICDR00(11, 14 + 7)), 4) << c.name;
  }
}

// Volume records on a solid are counted (the element gets its load matrix) and skipped with
// the counted warning naming the element.
TEST_F(ElementLoadDrivers, VolumeLoadsOnASolidAreReportedNotApplied) {
  loads({{45, {volume(1, 1)}}});
  Int e = 9;
  ELTE80(1, 1, 1, 4, nodes.data(), xyz.data(), xyz.data(), xyz.data(), data.data(), data.data(), e);
  ASSERT_EQ(e, 0);
  EXPECT_FALSE(loadMatrix(1, 12).empty());
  EXPECT_EQ(warningCounters.WARNCT[kVolumeLoadWarning - 1], 1);
  EXPECT_TRUE(anyContains(printLines(), " *** WARNING Element no.       1 has volume loads (BEUVLO) that are not applied."));
}

// The freedom map a solid family's routine gets: IBLO80's rows of the element's nodes, and 0 in
// the words of a fixed-length list behind them. ITET (a list of 30 words) first with ten nodes of
// three freedoms, which fill the list, then with eight nodes of six freedoms (NDOFT 48), whose
// rows, counted by hand, take 24 words: the last six read 0, not the rows of the element before.
TEST_F(ElementLoadDrivers, FreedomMapWordsBehindTheNodesReadZero) {
  std::vector<Int> seen;
  mapStandIn("LIVT80", seen);
  loads({{63, {temperature(1, 1, 5)}}});
  struct Case {
    const char* name;
    Int nnod, perNode;
    std::vector<Int> map;
  };
  std::vector<Int> filled(30), partial(30, 0);
  for (Int k = 0; k < 30; ++k) filled[static_cast<std::size_t>(k)] = k + 1;
  for (Int n = 0; n < 8; ++n)
    for (Int j = 0; j < 3; ++j) partial[static_cast<std::size_t>(3 * n + j)] = 6 * n + j + 1;
  const Case cases[] = {{"ten nodes of three freedoms", 10, 3, filled},
                        {"eight nodes of six freedoms", 8, 6, partial}};
  // The superelement's eight nodes; the ten-node element names nodes 1 and 2 twice.
  const std::vector<Int> ten{1, 2, 3, 4, 5, 6, 7, 8, 1, 2};
  for (const Case& c : cases) {
    freedoms(std::vector<Int>(8, c.perNode));
    seen.clear();
    Int e = 9;
    ELVT80(1, 1, 1, c.nnod, ten.data(), xyz.data(), xyz.data(), xyz.data(), data.data(), data.data(), 2, e);
    ASSERT_EQ(e, 0) << c.name;
    EXPECT_EQ(seen, c.map) << c.name;
  }
}

// One call object serves element after element: what a call of one family set for its element
// (node freedom counts, freedom map, the transition solids' further block, the family's arrays,
// options and scalar, the record count) never reaches the next element's routine, also where
// the next element has fewer records or nodes. A transition solid first, then a membrane of three
// records, a tetrahedron of one, a truss and a SECB beam, each routine's call compared whole.
// The tetrahedron's nodes carry 6, 3, 6 and 3 freedoms: its map and the counts that the load
// sums take (derived from the map) follow them.
TEST_F(ElementLoadDrivers, NothingOfThePreviousElementsCallReachesTheNext) {
  // Each routine's call, with the node counts and the map it points to (on the driver's stack).
  struct Seen {
    std::string name;
    ElementLoadCall call;
    std::vector<Int> counts, map;
  };
  std::vector<Seen> seen;
  for (const char* name : {"LSTR80", "LIMC80", "LITE80", "LITU80", "LLSE80"})
    elementLoadRoutineStandIns[name] = [&seen, name](ElementLoadCall& c, Int& IERR) {
      IERR = 0;
      seen.push_back({name, c, {}, {}});
      if (c.COUNTS != nullptr) seen.back().counts.assign(c.COUNTS, c.COUNTS + c.NNOD);
      if (c.IBLO != nullptr) seen.back().map.assign(c.IBLO, c.IBLO + c.NBLO);
    };
  loads({{43, {surface(3, 1)}},
         {46, {surface(1, 3)}},
         {63, {temperature(1, 1, 5), temperature(2, 1, 6), temperature(3, 1, 7), temperature(1, 2, 8)}}});
  const Real* x = xyz.data();
  const Real* d = data.data();
  const Int* n = nodes.data();
  // The transition solid TRS1 on 18 nodes of 57 freedoms in all.
  const std::vector<Int> n18 = numberedNodes(18, 3, 6);
  Int e = 9;
  ELTR80(36, 1, 1, 1, 18, n18.data(), x, x, x, d, d, d, d, d, d, d, e);
  ASSERT_EQ(e, 0);
  // The others on the superelement's eight nodes of three freedoms.
  put(13, 1, 8);
  freedoms({6, 3, 6, 3, 3, 3, 3, 3});
  ELMC80(1, 1, 5, 1, 3, n + 4, x, x + 1, x + 2, d + 1, 0.25, e);
  ASSERT_EQ(e, 0);
  ELTE80(1, 2, 1, 4, n, x, x, x, d, d + 2, e);
  ASSERT_EQ(e, 0);
  ELTU80(1, 1, 1, 2, n + 4, x, x, x, 2.5, e);
  ASSERT_EQ(e, 0);
  ELSE80(1, 3, 1, 3, n, x, x, x, e);
  ASSERT_EQ(e, 0);

  using Arrays = std::array<const Real*, 8>;
  using Options = std::array<Int, 4>;
  struct Expected {
    const char* routine;
    Int nnod, nlise;
    std::vector<Int> counts, map;
    bool further;
    Arrays arrays;
    Options options;
    Real scalar;
  };
  const Expected expected[] = {
      {"LSTR80", 18, 1, {}, {}, true, {d, d, d, d, d, d, d}, {36}, 0.0},
      {"LIMC80", 3, 3, {3, 3, 3}, {}, false, {x, x + 1, x + 2, d + 1}, {5}, 0.25},
      {"LITE80", 4, 1, {6, 3, 6, 3}, {1, 2, 3, 7, 8, 9, 10, 11, 12, 16, 17, 18}, false, {d, d + 2}, {}, 0.0},
      {"LITU80", 2, 3, {3, 3}, {}, false, {}, {}, 2.5},
      {"LLSE80", 3, 0, {}, {}, false, {}, {}, 0.0},
  };
  ASSERT_EQ(seen.size(), std::size(expected));
  for (std::size_t k = 0; k < seen.size(); ++k) {
    const auto& [name, c, counts, map] = seen[k];
    const Expected& x = expected[k];
    EXPECT_EQ(name, x.routine);
    EXPECT_EQ(c.NNOD, x.nnod) << name;
    EXPECT_EQ(c.NLISE, x.nlise) << name;
    EXPECT_EQ(counts, x.counts) << name;
    EXPECT_EQ(map, x.map) << name;
    EXPECT_EQ(c.NBLO, static_cast<Int>(x.map.size())) << name;
    EXPECT_EQ(c.IPEXTRA > 0, x.further) << name;
    EXPECT_EQ(c.arrays, x.arrays) << name;
    EXPECT_EQ(c.options, x.options) << name;
    EXPECT_EQ(c.scalar, x.scalar) << name;
  }
}

// The freedom map the driver forms from the node freedom counts is IBLO80's own; IBLO80 runs
// where it prints: at trace level 5, and for a node of fewer than three freedoms (-6 from
// IBLO80, -2 for the element, the routine not called). Tetrahedra on nodes of 6, 3, 6, 3 and of
// 3, 2, 3, 3 freedoms.
TEST_F(ElementLoadDrivers, FreedomMapIsIBLO80sAndIBLO80RunsWhereItPrints) {
  std::vector<Int> seen;
  mapStandIn("LITE80", seen);
  loads({{63, {temperature(1, 1, 5)}}});
  struct Case {
    const char* name;
    std::vector<Int> freedoms;
    Int level, flag;
    const char* line;  // on IW (lines accumulate case by case): present, or (null) no line of IBLO80
  };
  const Case cases[] = {
      {"formed by the driver", {6, 3, 6, 3, 3, 3, 3, 3}, 0, 0, nullptr},
      {"traced", {6, 3, 6, 3, 3, 3, 3, 3}, 5, 0, " ENTERING IBLO80"},
      {"a node of two freedoms", {3, 2, 3, 3, 3, 3, 3, 3}, 0, -2, " *** ERROR RETURN FROM IBLO80"},
  };
  for (const Case& c : cases) {
    freedoms(c.freedoms);
    std::vector<Int> truth(12);
    Int ndoft = 0, e = 0;
    if (c.flag == 0) {
      IBLO80(1, 2, 4, nodes.data(), 12, truth.data(), ndoft, e);
      ASSERT_EQ(e, 0) << c.name;
    }
    seen.clear();
    safe.IPSW08() = c.level;
    e = 9;
    ELTE80(1, 1, 1, 4, nodes.data(), xyz.data(), xyz.data(), xyz.data(), data.data(), data.data(), e);
    safe.IPSW08() = 0;
    EXPECT_EQ(e, c.flag) << c.name;
    const auto iw = iwLines();
    if (c.line != nullptr) EXPECT_TRUE(anyContains(iw, c.line)) << c.name;
    else EXPECT_FALSE(anyContains(iw, "IBLO80")) << c.name;
    if (c.flag == 0) {
      EXPECT_EQ(seen, truth) << c.name;
      EXPECT_EQ(seen, (std::vector<Int>{1, 2, 3, 7, 8, 9, 10, 11, 12, 16, 17, 18})) << c.name;
    } else {
      EXPECT_TRUE(seen.empty()) << c.name;
    }
  }
}

// Failures: a load routine that fails (a stand-in, or a real one refusing its element) fails the
// element with -2; the scratch area is given back all the same.
TEST_F(ElementLoadDrivers, FailingOrMissingLoadRoutineFailsTheElement) {
  struct Case {
    const char* name;
    bool standIn;
    const char* line;
  };
  const Case cases[] = {
      {"the routine fails", true, " *** ERROR RETURN FROM ELTE80"},
      {"the curved shell's temperature routine finds no material", false, " *** ERROR RETURN FROM LISQ80"},
  };
  std::vector<Int> n8(8);
  for (Int k = 0; k < 8; ++k) n8[static_cast<std::size_t>(k)] = k + 1;
  for (const Case& c : cases) {
    elementLoadRoutineStandIns.clear();
    if (c.standIn) standIn("LSTE80", 43, -4);
    Int e = 9;
    // The curved shells' temperature routine refuses an element whose material it cannot fetch.
    if (c.standIn) {
      loads({{43, {surface(1, 1)}}, {63, {temperature(1, 1, 5)}}});
      const Int before = nextAddress();
      ELTE80(1, 1, 1, 4, nodes.data(), xyz.data(), xyz.data(), xyz.data(), data.data(), data.data(), e);
      EXPECT_EQ(nextAddress(), before) << c.name << ": the area is given back";
    } else {
      loads({{63, {temperature(1, 1, 5)}}});
      const Int before = nextAddress();
      ELSQ80(1, 1, data.data(), 20, 1, n8.data(), xyz.data(), xyz.data(), xyz.data(), data.data(), 1, e);
      EXPECT_EQ(nextAddress(), before) << c.name << ": the area is given back";
    }
    EXPECT_EQ(e, -2) << c.name;
    EXPECT_TRUE(anyContains(iwLines(), c.line)) << c.name;
    EXPECT_TRUE(anyContains(iwLines(), "     ERROR FLAG =   -2")) << c.name;
  }
}

// Trace lines: ENTERING above 2, the input parameters above 3, LEAVING from 3.
TEST_F(ElementLoadDrivers, TraceLinesFollowThePrintSwitch) {
  put(11, 5, 0);
  struct Case {
    Int level;
    bool entering, inputs;
  };
  for (const Case& c : {Case{2, false, false}, Case{3, true, false}, Case{4, true, true}}) {
    safe.IPSW08() = c.level;
    Int e = 9;
    ELVH80(1, 2, 1, 8, nodes.data(), xyz.data(), xyz.data(), xyz.data(), data.data(), data.data(), 2, e);
    safe.IPSW08() = 0;
    const auto iw = iwLines();
    EXPECT_EQ(anyContains(iw, " ENTERING ELVH80"), c.entering) << c.level;
    EXPECT_EQ(anyContains(iw, " LEAVING ELVH80"), c.entering) << c.level;
    EXPECT_EQ(anyContains(iw, "     IELT =   1   ISE =    2   IFILE =  1"), c.inputs) << c.level;
    EXPECT_EQ(anyContains(iw, "     NNOD  =  8"), c.inputs) << c.level;
  }
}

// The superelement's words that the sequence and its load sums keep while the element loop's
// caches are on hold for one loop only: a loop started after the load-case count and the sums'
// place changed stores the next truss's matrix with the new count and sums into the new place.
TEST_F(ElementLoadDrivers, KeptSuperelementWordsHoldForOneLoop) {
  standIn("LITU80", 63);
  loads({{63, {temperature(1, 1, 10), temperature(2, 2, 10)}}});
  const Real X[2] = {0, 1}, Y[2] = {0, 0}, Z[2] = {0, 0};
  // The column boundaries of a load matrix of one row partition: MDI words 8 to 11.
  auto columnEnd = [](Int ip) { return ICDR00(41, ip + 10); };
  {
    const LoopLookupCacheScope loop;
    Int e = 9;
    ELTU80(1, 1, 1, 2, nodes.data(), X, Y, Z, 1.0, e);
    ASSERT_EQ(e, 0);
  }
  EXPECT_EQ(columnEnd(ICDR00(11, 14 * 1 + 7)), 4) << "first loop: three cases";
  const std::vector<Real> firstSums = sums(1);
  Int file = 1;
  const Int movedSums = IAMD03(file, 18);
  Int ip = movedSums;
  MDAC02(1, ip, 18, 0.0);
  words(67, kSumsEntry + 3, {1, movedSums, 18});
  put(11, 5, 2);
  {
    const LoopLookupCacheScope loop;
    Int e = 9;
    ELTU80(1, 2, 1, 2, nodes.data(), X, Y, Z, 1.0, e);
    ASSERT_EQ(e, 0);
  }
  EXPECT_EQ(columnEnd(ICDR00(11, 14 * 2 + 7)), 3) << "second loop: two cases";
  EXPECT_EQ(sums(1), firstSums) << "the first sums stay as the first loop left them";
  std::vector<Real> moved(18);
  ip = movedSums;
  MARD02(1, ip, 18, moved.data());
  EXPECT_EQ(moved[9 + 0], 1.0 + 4.0) << "truss 2's case 2 summed in the moved sums: Fx of rows 1 and 4";
  EXPECT_EQ(called.size(), 2u);
}

}  // namespace
}  // namespace pelmox::testing
