// Whole runs that write the matrix interface file (the MATR command). The one-beam cantilever
// (tests/models/matrix_file/one_beam: L = 1 m, E = 2.0E11, A = 1.0E-2, Iy = Iz = 1.0E-5,
// It = 2.0E-5, nu = 0.3, clamped at node 1; load case 1 Fz = 600, case 2 Fx = 1000, Fy = 400 at
// node 2) writes the structure's stiffness and loads; the two-level beam of multi_level writes
// the reduced stiffness of its type 1 (two beams of 1 m, clamped at node 1, node 3 retained).
// Values on the file are single precision: each is compared with its double-precision truth to
// the rounding of a float.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "datahandling/safe_parameters.hpp"
#include "deps/blas_lapack.hpp"
#include "e2e/print_tables.hpp"
#include "e2e/run_support.hpp"
#include "platform/units.hpp"
#include "results/record_access.hpp"
#include "results/record_layer_state.hpp"
#include "results/results_files.hpp"
#include "results/status_texts.hpp"

namespace pelmox::e2e {
namespace {

constexpr double kE = 2.0e11, kG = kE / 2.6, kA = 1.0e-2, kI = 1.0e-5, kIt = 2.0e-5;
constexpr double kFloat = 1.2e-7;  // relative rounding of a float, with a little room

using Record = std::vector<double>;
// Records by name in the order read.
using Records = std::multimap<std::string, Record>;

// Reads the unformatted matrix interface file PATH through the record layer.
constexpr Int kUnit = 31;

// A fresh record layer whose messages go beside PATH, with the unformatted file PATH on unit
// kUnit, opened as STATUS.
void openForRecordLayer(const std::filesystem::path& path, OpenStatus status) {
  constexpr Int kIw = 32;
  resetSafe();
  resetRecordLayer();
  UnitOpen iw;
  iw.file = (path.parent_path() / "record-layer.txt").string();
  iw.status = OpenStatus::Replace;
  EXPECT_EQ(openUnit(kIw, iw), 0);
  safe.IW() = kIw;
  UnitOpen request;
  request.file = path.string();
  request.status = status;
  request.formatted = false;
  EXPECT_EQ(openUnit(kUnit, request), 0) << path;
}

Records readWithRecordLayer(const std::filesystem::path& path) {
  Records out;
  openForRecordLayer(path, OpenStatus::Old);
  Int in = kUnit, out0 = 0, st = -1;
  SRES73(in, "UNFORMATTED", out0, "DEFAULT", 0, st);
  EXPECT_EQ(st, 0) << path;
  std::vector<Real> rec(4096);
  for (;;) {
    std::string name;
    Int nwg = 0, maxw = static_cast<Int>(rec.size());
    GREC73_D(name, nwg, rec.data(), maxw, st);
    if (st < 0) break;
    if (nwg > 0) out.emplace(name.substr(0, std::min<std::size_t>(name.find(' '), 8)), Record(rec.begin(), rec.begin() + nwg));
  }
  resetRecordLayer();
  closeAllUnits();
  EXPECT_EQ(st, -kEndOfResultFile) << path;
  resetSafe();
  return out;
}

// An independent reader of the unformatted file: 4-byte little-endian frame lengths before and
// after each record; the first record of a data record holds the eight-character name and four
// floats. Matrix records (AMATRIX, AMD...) carry their word count first and their further words
// in nameless records; counted records continue in records that start with eight blanks.
Records readFrames(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> frames;
  for (;;) {
    std::uint32_t n = 0, tail = 0;
    if (!in.read(reinterpret_cast<char*>(&n), 4)) break;
    std::string body(n, '\0');
    in.read(body.data(), n);
    in.read(reinterpret_cast<char*>(&tail), 4);
    EXPECT_EQ(n, tail) << path;
    frames.push_back(body);
  }
  auto floats = [](const std::string& s, std::size_t from) {
    Record v;
    for (std::size_t k = from; k + 4 <= s.size(); k += 4) {
      float f = 0;
      std::memcpy(&f, s.data() + k, 4);
      v.push_back(f);
    }
    return v;
  };
  Records out;
  for (std::size_t k = 0; k < frames.size();) {
    const std::string name = frames[k].substr(0, frames[k].find(' ') == std::string::npos ? 8 : std::min<std::size_t>(frames[k].find(' '), 8));
    Record words = floats(frames[k], 8);
    ++k;
    const bool countFirst = name == "AMATRIX" || name.rfind("AMD", 0) == 0;
    if (countFirst && !words.empty() && words[0] > 0) {
      while (words.size() < std::size_t(words[0]) && k < frames.size()) {
        const Record more = floats(frames[k++], 0);
        words.insert(words.end(), more.begin(), more.end());
      }
      out.emplace(name, words);
    } else {
      while (k < frames.size() && frames[k].compare(0, 8, "        ") == 0) ++k;
    }
  }
  return out;
}

// An independent reader of the card form (ZUF): the name in columns 1-8 and four numbers of 16
// columns a card, continuation cards with blank names; a record's words are the numbers of its
// cards. Text records (DATE, TEXT) carry their lines, which are skipped.
Records readCards(const std::filesystem::path& path) {
  std::ifstream in(path);
  Records out;
  std::string line, name;
  Record words;
  auto close = [&] {
    if (!name.empty()) out.emplace(name, words);
    name.clear();
    words.clear();
  };
  bool text = false;
  while (std::getline(in, line)) {
    if (line.size() < 8 || line.compare(0, 8, "        ") != 0) {
      close();
      const std::string head = line.substr(0, std::min<std::size_t>(8, line.size()));
      name = head.substr(0, head.find(' '));
      text = name == "DATE" || name == "TEXT";
    } else if (text) {
      continue;
    }
    for (std::size_t at = 8; at + 16 <= line.size() + 0; at += 16) {
      const std::string field = line.substr(at, 16);
      if (field.find_first_not_of(' ') == std::string::npos) break;
      try {
        words.push_back(std::stod(field));
      } catch (const std::exception&) {
        break;  // a line of text
      }
    }
  }
  close();
  return out;
}

// An independent reader of the direct-access form (ZUN). The file is an array of 4-byte words
// addressed from 1, in which reals take one word; an integer takes NSPI words and integers are
// addressed in units of NSPI words (integer address i starts at 4-byte word NSPI(i-1)+1). Names
// are packed as a header word 2051 and two words of four characters. The key table starts at
// word 1 with records in 4-byte words: a packed name, a block length L (counting itself) and the
// block: "KELDAT" (block word 4 NSPI when L is above 3), "RESULTS" (block word 3, with NSPI 2
// words 3 and 4, the integer address of the superelement's pointer-table directory), "IEXT"
// (likewise where the table goes on), "IEND" its end. The directory "PTAB" and each data group
// have a header record of integers of the same frame whose block words 2 and 3 are the type
// code and the integer address of slot 0 of the table (the directory's block word 4 its number
// of slots); a group's slot holds the address of a record, 0 for none. A type code gives the
// reference count (units), record class (tens) and precision (hundreds); the table's size is
// block word 5, packed by the reference count (word 4 x 1000000 + word 15 x 1000 + word 16 for
// three references), or block words 5, 7 (and 9) in the expanded headers. Single-precision
// records lie at their address in 4-byte words, word 1 their number of words; load-class
// groups chain theirs through a link integer in front of each. Text groups (class 4) and
// double-precision groups (none in a matrix file) are not read.
Records readDirectAccess(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  auto at = [&](std::int64_t byte, std::size_t n) { return byte >= 0 && std::size_t(byte) + n <= bytes.size(); };
  auto single = [&](std::int64_t a) -> std::int64_t {  // 4-byte word a as an integer
    std::int32_t v = 0;
    if (at(4 * (a - 1), 4)) std::memcpy(&v, bytes.data() + 4 * (a - 1), 4);
    return v;
  };
  auto real = [&](std::int64_t a) -> double {
    float f = 0;
    if (at(4 * (a - 1), 4)) std::memcpy(&f, bytes.data() + 4 * (a - 1), 4);
    return f;
  };
  std::int64_t nspi = 1;
  auto integer = [&](std::int64_t i) -> std::int64_t {  // the integer at integer address i
    if (nspi == 1) return single(i);
    std::int64_t v = 0;
    if (at(8 * (i - 1), 8)) std::memcpy(&v, bytes.data() + 8 * (i - 1), 8);
    return v;
  };
  // The eight characters of a name packed from word A on; WIDE for words of NSPI 4-byte words.
  auto name = [&](std::int64_t a, bool wide) {
    const std::int64_t step = wide ? nspi : 1, first = (a - 1) * step + 1;
    EXPECT_EQ(single(first), 2051) << path << ": packed name at word " << first;
    std::string n;
    for (std::int64_t k = 1; k <= 2; ++k)
      if (at(4 * (first - 1 + k * step), 4)) n += bytes.substr(std::size_t(4 * (first - 1 + k * step)), 4);
    return n.substr(0, n.find(' '));
  };
  Records out;
  std::vector<std::int64_t> directories;
  for (std::int64_t a = 1, walked = 0; walked < 100000; ++walked) {
    const std::string n = name(a, false);
    const std::int64_t L = single(a + 3);
    if (n == "KELDAT") nspi = L > 3 ? single(a + 6) : 1;
    if (n == "IEND" || L < 1) break;
    const std::int64_t address = nspi == 2 ? single(a + 5) + (single(a + 6) << 32) : single(a + 5);
    if (n == "RESULTS") directories.push_back(address);
    a = n == "IEXT" ? address : a + 3 + L;
  }
  EXPECT_EQ(directories.size(), 1u) << path << ": one superelement reference";
  for (const std::int64_t d : directories) {
    EXPECT_EQ(name(d, true), "PTAB") << path;
    const std::int64_t slot0 = integer(d + 5), groups = integer(d + 6);
    EXPECT_EQ(slot0, d + 3 + integer(d + 3)) << path << ": the directory's slots follow its header";
    for (std::int64_t j = 1; j <= groups; ++j) {
      const std::int64_t h = integer(slot0 + j);
      if (h < 1) continue;
      const std::string group = name(h, true);
      const std::int64_t L = integer(h + 3), code = integer(h + 4), table = integer(h + 5);
      const std::int64_t nref = code % 10, cls = code / 10 % 10;
      if (cls == 4 || code / 100 >= 2) continue;
      const std::int64_t e = integer(h + 7);
      std::int64_t size = e;
      if (nref == 2) size = L == 5 ? (e / 100000) * (e % 100000) : e * integer(h + 9);
      if (nref == 3) size = L == 5 ? (e / 1000000) * (e / 1000 % 1000) * (e % 1000) : e * integer(h + 9) * integer(h + 11);
      for (std::int64_t s = 1; s <= size; ++s)
        for (std::int64_t p = integer(table + s), links = 0; p > 0 && links < 100000; ++links) {
          const auto nw = static_cast<std::int64_t>(std::lround(real(p)));
          Record r;
          for (std::int64_t k = 0; k < nw; ++k) r.push_back(real(p + k));
          out.emplace(group, r);
          std::int64_t link = 0;  // the NSPI words in front of the record
          if (cls == 5 && at(4 * (p - 1 - nspi), std::size_t(4 * nspi)))
            std::memcpy(&link, bytes.data() + 4 * (p - 1 - nspi), std::size_t(4 * nspi));
          p = link;
        }
    }
  }
  return out;
}

// The load vectors (words 7-12) of the AMDLOAD records of load case CASE, in file order.
std::vector<std::vector<double>> caseLoads(const Records& r, int loadCase) {
  std::vector<std::vector<double>> out;
  auto [b, e] = r.equal_range("AMDLOAD");
  for (auto it = b; it != e; ++it)
    if (it->second.size() == 12 && it->second[3] == loadCase)
      out.emplace_back(it->second.begin() + 6, it->second.end());
  return out;
}

// The record of NAME whose words 3 and 4 are I and J.
const Record* pairRecord(const Records& r, const std::string& name, int i, int j) {
  auto [b, e] = r.equal_range(name);
  for (auto it = b; it != e; ++it)
    if (it->second.size() > 4 && it->second[2] == i && it->second[3] == j) return &it->second;
  return nullptr;
}

// The textbook 12 x 12 stiffness of a beam of length L along X (freedoms UX UY UZ RX RY RZ of
// its two nodes), Euler-Bernoulli without shear deformation.
std::array<double, 144> beamStiffness(double L) {
  std::array<double, 144> k{};
  auto set = [&](int r, int c, double v) { k[(r - 1) * 12 + (c - 1)] = k[(c - 1) * 12 + (r - 1)] = v; };
  const double ea = kE * kA / L, gj = kG * kIt / L, b12 = 12 * kE * kI / (L * L * L), b6 = 6 * kE * kI / (L * L),
               b4 = 4 * kE * kI / L, b2 = 2 * kE * kI / L;
  set(1, 1, ea), set(7, 7, ea), set(1, 7, -ea);
  set(4, 4, gj), set(10, 10, gj), set(4, 10, -gj);
  // Bending in the XY plane (UY, RZ).
  set(2, 2, b12), set(8, 8, b12), set(2, 8, -b12), set(2, 6, b6), set(2, 12, b6), set(6, 8, -b6), set(8, 12, -b6);
  set(6, 6, b4), set(12, 12, b4), set(6, 12, b2);
  // Bending in the XZ plane (UZ, RY).
  set(3, 3, b12), set(9, 9, b12), set(3, 9, -b12), set(3, 5, -b6), set(3, 11, -b6), set(5, 9, b6), set(9, 11, b6);
  set(5, 5, b4), set(11, 11, b4), set(5, 11, b2);
  return k;
}

// Expects the 6 x 6 block of record REC (column by column from word 6) to equal TRUTH
// (row-major) value by value to float rounding; zeros exactly.
void expectBlock(const Record& rec, const std::vector<double>& truth, const std::string& what) {
  ASSERT_EQ(rec.size(), 41u) << what;
  EXPECT_EQ(rec[4], 6006.0) << what;
  for (int c = 0; c < 6; ++c)
    for (int r = 0; r < 6; ++r)
      EXPECT_NEAR(rec[std::size_t(5 + r + 6 * c)], truth[std::size_t(r * 6 + c)],
                  kFloat * std::fabs(truth[std::size_t(r * 6 + c)]))
          << what << " row " << r + 1 << " column " << c + 1;
}

// The free-end block of the one-beam cantilever: rows and columns 7..12 of the beam's matrix.
std::vector<double> freeEnd() {
  const auto k = beamStiffness(1.0);
  std::vector<double> b(36);
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 6; ++c) b[std::size_t(r * 6 + c)] = k[std::size_t((6 + r) * 12 + 6 + c)];
  return b;
}

TEST(MatrixFileRun, OneBeamWritesTheFreeEndStiffnessAndItsLoads) {
  ModelRun r;
  runModel(r, "matrix_file/one_beam");
  ASSERT_EQ(r.result.status, 0) << r.result.stdErr;
  EXPECT_TRUE(anyLineContains(r.lis, "     Matrix file name: M1.ZUU"));
  EXPECT_TRUE(anyLineContains(r.mnt, " MATRIX DATA TRANSFERRED  ELEMENT TYPE:    1 CPU TIME:"));
  for (const char* line : {"        Matrices selected for storing in Matrix Interface File", "        for all superelements :",
                           "         - stiffness matrix", "         - load vectors"})
    EXPECT_TRUE(anyLineContains(r.lis, line)) << line;
  EXPECT_FALSE(anyLineContains(r.lis, "         - mass  matrix"));
  const auto path = r.folder.path() / "M1.ZUU";
  const Records layer = readWithRecordLayer(path), frames = readFrames(path);
  // Derived closed forms: EA/L 2.0E9, 12EI/L^3 2.4E7, 6EI/L^2 1.2E7, 4EI/L 8.0E6, GJ/L.
  const std::vector<double> truth = freeEnd();
  EXPECT_DOUBLE_EQ(truth[0], 2.0e9);
  EXPECT_DOUBLE_EQ(truth[1 * 6 + 1], 2.4e7);
  EXPECT_DOUBLE_EQ(truth[2 * 6 + 4], 1.2e7);
  EXPECT_DOUBLE_EQ(truth[1 * 6 + 5], -1.2e7);
  EXPECT_DOUBLE_EQ(truth[4 * 6 + 4], 8.0e6);
  for (const Records* recs : {&layer, &frames}) {
    const std::string who = recs == &layer ? "record layer" : "frame reader";
    // Node 1 is clamped: the element is node 2 alone, local node 1.
    const Record* k = pairRecord(*recs, "AMDSTIFF", 1, 1);
    ASSERT_NE(k, nullptr) << who;
    EXPECT_EQ((*k)[1], 1.0) << who;
    expectBlock(*k, truth, who);
    EXPECT_EQ(recs->count("AMDSTIFF"), 1u) << who;
    // The loads: storage code 0, one record per load case: N1 + 6 words, word 6 N1.
    const std::vector<std::vector<double>> loads = {{0, 0, 600, 0, 0, 0}, {1000, 400, 0, 0, 0, 0}};
    for (int c = 1; c <= 2; ++c) {
      const Record* l = pairRecord(*recs, "AMDLOAD", 1, c);
      ASSERT_NE(l, nullptr) << who << " case " << c;
      ASSERT_EQ(l->size(), 12u) << who;
      EXPECT_EQ((*l)[4], 0.0) << who;
      EXPECT_EQ((*l)[5], 6.0) << who;
      for (int i = 0; i < 6; ++i) EXPECT_EQ((*l)[std::size_t(6 + i)], loads[std::size_t(c - 1)][std::size_t(i)]) << who << " case " << c;
    }
    // AMATRIX: 8 + 8 x 2 words, one node, no pseudo-nodes; stiffness stored in full blocks,
    // loads one vector per record.
    ASSERT_EQ(recs->count("AMATRIX"), 1u) << who;
    const Record& a = recs->find("AMATRIX")->second;
    ASSERT_EQ(a.size(), 24u) << who;
    EXPECT_EQ(a[3], 1.0) << who;
    EXPECT_EQ(a[5], 0.0) << who;
    EXPECT_EQ((std::vector<double>{a[8], a[9], a[10]}), (std::vector<double>{1, 1, 1})) << who;
    EXPECT_EQ((std::vector<double>{a[16], a[17], a[18]}), (std::vector<double>{4, 1, 0})) << who;
  }
  // The model records: both nodes, the element of node 2, type 70.
  EXPECT_EQ(layer.count("GNODE"), 2u);
  EXPECT_EQ(layer.count("GCOORD"), 2u);
  ASSERT_EQ(layer.count("GELMNT1"), 1u);
  EXPECT_EQ(layer.find("GELMNT1")->second, (Record{6, 1, 1, 70, 1, 2}));
  ASSERT_EQ(layer.count("IDENT"), 1u);
  const Record& ident = layer.find("IDENT")->second;  // level 1, type 1, dimension 0
  ASSERT_GE(ident.size(), 5u);
  EXPECT_EQ((Record{ident[1], ident[2], ident[3], ident[4]}), (Record{1, 1, 0, 0}));
  EXPECT_EQ(layer.count("BNBCD"), 0u);  // the structure's file has no boundary codes
}

// The 6 x 6 reduced stiffness of type 1 of the two-level beam equals K_rr - K_ri K_ii^-1 K_ir
// of its two beams (18 freedoms, node 1 clamped, node 2 internal, node 3 retained), solved with
// LAPACK here; the retained node gets its boundary codes 4 and the clamped node 1.
TEST(MatrixFileRun, ReducedStiffnessOfASuperelementIsItsSchurComplement) {
  ModelRun r;
  r.folder.copyModel("multi_level/two_level");
  r.folder.write("PELMOX.INP", "HEAD Two-level cantilever\nITOP    3\nRETR    3    3\nIDTY    1\nMATR    0    1\nZ\n");
  r.result = runPelmox(r.folder, {}, {}, 120);
  ASSERT_EQ(r.result.status, 0) << r.result.stdErr;
  r.lis = r.folder.lines("PELMOX.LIS");
  EXPECT_TRUE(anyLineContains(r.lis, "        for this superelement :"));
  EXPECT_TRUE(anyLineContains(r.lis, "     Matrix file name: M1.ZUU"));
  EXPECT_FALSE(r.folder.has("M3.ZUU"));
  // The assembled 18 x 18 stiffness of nodes 1, 2, 3.
  std::vector<double> K(18 * 18, 0.0);
  const auto k = beamStiffness(1.0);
  for (int e = 0; e < 2; ++e)
    for (int a = 0; a < 12; ++a)
      for (int b = 0; b < 12; ++b) K[std::size_t((6 * e + a) * 18 + 6 * e + b)] += k[std::size_t(a * 12 + b)];
  auto at = [&](int r0, int c0, int rows, int cols) {  // a column-major copy of a block
    std::vector<double> m(std::size_t(rows * cols));
    for (int c = 0; c < cols; ++c)
      for (int rr = 0; rr < rows; ++rr) m[std::size_t(rr + c * rows)] = K[std::size_t((r0 + rr) * 18 + c0 + c)];
    return m;
  };
  std::vector<double> kii = at(6, 6, 6, 6), kir = at(6, 12, 6, 6), krr = at(12, 12, 6, 6);
  std::vector<int> ipiv(6);
  const int n = 6, nrhs = 6;
  int info = 0;
  dgesv_(&n, &nrhs, kii.data(), &n, ipiv.data(), kir.data(), &n, &info);
  ASSERT_EQ(info, 0);
  std::vector<double> schur(36);  // row-major
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) {
      double s = krr[std::size_t(i + 6 * j)];
      for (int m = 0; m < 6; ++m) s -= K[std::size_t((12 + i) * 18 + 6 + m)] * kir[std::size_t(m + 6 * j)];
      schur[std::size_t(i * 6 + j)] = s;
    }
  const Records recs = readWithRecordLayer(r.folder.path() / "M1.ZUU");
  const Record* block = pairRecord(recs, "AMDSTIFF", 1, 1);
  ASSERT_NE(block, nullptr);
  double largest = 0;
  for (double v : schur) largest = std::max(largest, std::fabs(v));
  for (int c = 0; c < 6; ++c)
    for (int rr = 0; rr < 6; ++rr)
      EXPECT_NEAR((*block)[std::size_t(5 + rr + 6 * c)], schur[std::size_t(rr * 6 + c)], 1e-6 * largest)
          << "row " << rr + 1 << " column " << c + 1;
  // Boundary codes: node 1 clamped (1), node 2 internal (1), node 3 retained (4).
  std::vector<Record> codes;
  auto [b, e] = recs.equal_range("BNBCD");
  for (auto it = b; it != e; ++it) codes.push_back(it->second);
  ASSERT_EQ(codes.size(), 3u);
  EXPECT_EQ(codes[0], (Record{9, 1, 6, 1, 1, 1, 1, 1, 1}));
  EXPECT_EQ(codes[1], (Record{9, 2, 6, 1, 1, 1, 1, 1, 1}));
  EXPECT_EQ(codes[2], (Record{9, 3, 6, 4, 4, 4, 4, 4, 4}));
  ASSERT_EQ(recs.count("GELMNT1"), 1u);
  EXPECT_EQ(recs.find("GELMNT1")->second, (Record{6, 1, 1, 70, 1, 3}));
}

// A grid of 6 x 6 nodes 1 m apart in the XY plane joined by beams along X and Y, every node
// retained: the reduced stiffness is the assembled one, exact sums of the beams' terms with no
// rounding that depends on the machine. Each node pair that a beam joins, and each node with
// itself, has its AMDSTIFF record, no other pair; the load its AMDLOAD record. The file's
// bytes, the DATE record's date and time aside, are pinned: a change of order, framing,
// conversion or value shows here.
std::string gridCard(const char* name, const std::vector<double>& values) {
  std::string out;
  char field[32];
  for (std::size_t k = 0; k < values.size(); ++k) {
    if (k % 4 == 0) {
      if (k > 0) out += '\n';
      std::snprintf(field, sizeof field, "%-8s", k == 0 ? name : "");
      out += field;
    }
    std::snprintf(field, sizeof field, "%16.8E", values[k]);
    out += field;
  }
  return out + '\n';
}

// The beams of a KSIDE x KSIDE grid of nodes numbered row by row, along X and along Y from
// each node: their GELMNT1 cards, then their GELREF1 cards, appended to T; their number.
int gridBeams(std::string& t, int kSide) {
  auto node = [kSide](int i, int j) { return double(j * kSide + i + 1); };
  int beams = 0;
  std::string refs;
  for (int j = 0; j < kSide; ++j)
    for (int i = 0; i < kSide; ++i)
      for (auto [di, dj] : {std::pair{1, 0}, std::pair{0, 1}}) {
        if (i + di >= kSide || j + dj >= kSide) continue;
        ++beams;
        t += gridCard("GELMNT1", {double(beams), double(beams), 15, 0, node(i, j), node(i + di, j + dj), 0, 0});
        refs += gridCard("GELREF1", {double(beams), 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1});
      }
  t += refs;
  return beams;
}

// The grid's type and top (every node of the type retained, the top clamped at three corners)
// in FOLDER, with the analysis commands after HEAD's cards; the number of beams.
int writeGrid(RunFolder& folder, int kSide, const std::string& head) {
  const int kNodes = kSide * kSide;
  auto node = [kSide](int i, int j) { return double(j * kSide + i + 1); };
  std::string t = gridCard("IDENT", {1, 1, 1, 0}), top = gridCard("IDENT", {2, 2, 1, 0});
  for (int k = 1; k <= kNodes; ++k) {
    t += gridCard("GNODE", {double(k), double(k), 6, 123456});
    top += gridCard("GNODE", {double(k), double(k), 6, 123456});
  }
  for (int j = 0; j < kSide; ++j)
    for (int i = 0; i < kSide; ++i) {
      t += gridCard("GCOORD", {node(i, j), double(i), double(j), 0});
      top += gridCard("GCOORD", {node(i, j), double(i), double(j), 0});
    }
  const int beams = gridBeams(t, kSide);
  for (int k = 1; k <= kNodes; ++k) t += gridCard("BNBCD", {double(k), 6, 4, 4, 4, 4, 4, 4});
  t += gridCard("MISOSEL", {1, 2.0e11, 0.3, 7.85e3});
  t += gridCard("GBEAMG", {1, 0, 1.0e-2, 2.0e-5, 1.0e-5, 1.0e-5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  t += gridCard("GUNIVEC", {1, 0, 0, 1});
  t += gridCard("BNLOAD", {1, 0, 0, 0, double(kNodes), 6, 0, 0, -1000, 0, 0, 0});
  // The top takes the type whole, clamped at three corners.
  std::vector<double> w = {1, 0, 1, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, double(kNodes)};
  for (int k = 1; k <= kNodes; ++k) w.push_back(k);
  top += gridCard("GELMNT2", w);
  for (int k : {1, kSide, kNodes - kSide + 1}) top += gridCard("BNBCD", {double(k), 6, 1, 1, 1, 1, 1, 1});
  top += gridCard("BSELL", {1, 1, 0, 0, 1, 1.0});
  folder.write("T1.FEM", t + "IEND\n");
  folder.write("T2.FEM", top + "IEND\n");
  folder.write("PELMOX.INP",
               "HEAD Grid of beams\n" + head + "ITOP    2\nRETR    3    3\nIDTY    1\nMATR    0    1    0    0    1\nZ\n");
  return beams;
}

// FNV-1a hash of BYTES.
std::uint64_t fnv1a(const std::string& bytes) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  return h;
}

// FNV-1a of the bytes of matrix file PATH, the DATE records' words and their text of date and
// time taken as zeros; SIZE its length.
std::uint64_t maskedHash(const RunFolder& folder, const std::string& file, std::size_t& size) {
  std::string bytes = folder.text(file);
  bool date = false;
  for (std::size_t at = 0; at + 12 <= bytes.size();) {
    std::uint32_t n = 0;
    std::memcpy(&n, bytes.data() + at, 4);
    if (n < 8 || at + 8 + n > bytes.size()) break;
    if (bytes.compare(at + 4, 8, "DATE    ") == 0)
      date = true;
    else if (bytes.compare(at + 4, 8, "        ") != 0)
      date = false;
    if (date) std::fill_n(bytes.begin() + std::ptrdiff_t(at + 12), n - 8, '\0');
    at += std::size_t(n) + 8;
  }
  size = bytes.size();
  return fnv1a(bytes);
}

// The bytes of the grid's matrix file in form FORM ("ZUN" or "ZUF") from FOLDER, the text lines
// of its DATE record (date, time, computer, user) blanked: on the direct-access file the lines
// that follow their header word from the "DATE:" line on, on the card file the lines that the
// DATE card counts.
std::string maskedDateText(const RunFolder& folder, const std::string& file, const std::string& form) {
  std::string bytes = folder.text(file);
  constexpr std::size_t kLine = 72;
  if (form == "ZUN") {
    const std::string header("\x13\x48\x00\x00", 4);  // 72 x 256 + 19: header word of a line
    std::size_t at = bytes.find("        DATE:");
    while (at != std::string::npos && at >= 4 && at + kLine <= bytes.size() && bytes.compare(at - 4, 4, header) == 0) {
      std::fill_n(bytes.begin() + std::ptrdiff_t(at), kLine, ' ');
      at += kLine + 4;
    }
  } else {
    const std::size_t card = bytes.find("\nDATE    ");
    if (card != std::string::npos) {
      const std::size_t lines = std::size_t(std::stod(bytes.substr(card + 1 + 40, 16)));
      std::size_t at = bytes.find('\n', card + 1) + 1;
      for (std::size_t k = 0; k < lines && at + kLine <= bytes.size(); ++k) {
        std::fill_n(bytes.begin() + std::ptrdiff_t(at), kLine, ' ');
        at = bytes.find('\n', at) + 1;
      }
    }
  }
  return bytes;
}

TEST(MatrixFileRun, TheGridsStiffnessGoesOutPairByPairInPinnedBytes) {
  constexpr int kSide = 6, kNodes = kSide * kSide;
  // The same bytes whatever the submatrix size: with 26 or 20 rows a submatrix, nodes' six
  // freedoms straddle submatrix bounds and a node row's blocks lie in several submatrices; the
  // sums of the grid's terms are exact, so their order does not show.
  const struct Case {
    const char* what;
    const char* head;
  } cases[] = {{"submatrices of the default size", ""},
               {"submatrices of 26 rows", "DHSP 4096   26\n"},
               {"submatrices of 20 rows", "DHSP 4096   20\n"}};
  for (const Case& c : cases) {
    RunFolder folder;
    const int beams = writeGrid(folder, kSide, c.head);
    const RunResult result = runPelmox(folder, {}, {}, 120);
    ASSERT_EQ(result.status, 0) << c.what << "\n" << result.stdErr;
    ASSERT_TRUE(folder.has("M1.ZUU")) << c.what;
    const Records recs = readFrames(folder.path() / "M1.ZUU");
    EXPECT_EQ(recs.count("AMDSTIFF"), std::size_t(kNodes + beams)) << c.what;
    // Node 1 with itself: UX from the beam along X (EA/L) and the one along Y (12EI/L³).
    const Record* corner = pairRecord(recs, "AMDSTIFF", 1, 1);
    ASSERT_NE(corner, nullptr) << c.what;
    EXPECT_EQ((*corner)[5], float(2.0e9 + 2.4e7)) << c.what;
    EXPECT_NE(pairRecord(recs, "AMDSTIFF", 1, 2), nullptr) << c.what;
    EXPECT_NE(pairRecord(recs, "AMDSTIFF", 1, 1 + kSide), nullptr) << c.what;
    EXPECT_EQ(pairRecord(recs, "AMDSTIFF", 1, 2 + kSide), nullptr) << c.what << ": no beam joins them";
    EXPECT_EQ(recs.count("AMDLOAD"), 1u) << c.what;
    std::size_t size = 0;
    EXPECT_EQ(maskedHash(folder, "M1.ZUU", size), 6905369108210208279ull) << c.what;
    EXPECT_EQ(size, 23976u) << c.what;
  }
}

// The grid's file in the two other forms pinned as the unformatted one is: MNAM N keeps the
// working direct-access file itself (every record, pointer table and allocation at its word),
// MNAM F writes cards. The DATE record's text aside, the bytes are those the writer gave when
// its records first went out through a reserved piece of the file's end.
TEST(MatrixFileRun, TheGridsFileKeepsItsBytesInTheOtherForms) {
  const struct Case {
    const char* mnam;
    const char* form;
    std::uint64_t hash;
    std::size_t size;
  } cases[] = {{"MNAM   N\n", "ZUN", 8237928188175289850ull, 65536u},
                   {"MNAM   F\n", "ZUF", 13330254791068828750ull, 85328u}};
  for (const Case& c : cases) {
    RunFolder folder;
    const int beams = writeGrid(folder, 6, c.mnam);
    const std::string file = std::string("M1.") + c.form;
    const RunResult result = runPelmox(folder, {}, {}, 120);
    ASSERT_EQ(result.status, 0) << file << "\n" << result.stdErr;
    ASSERT_TRUE(folder.has(file));
    {
      // The values the file holds, read independently in either form: a record per node pair
      // with a beam, and node 1 with itself UX = EA/L + 12EI/L³ (the beams along X and along Y);
      // the load of case 1, Fz = -1000 at the last node, the only load.
      const Records recs = std::string(c.form) == "ZUF" ? readCards(folder.path() / file)
                                                        : readDirectAccess(folder.path() / file);
      EXPECT_EQ(recs.count("AMDSTIFF"), std::size_t(36 + beams)) << file;
      const Record* corner = pairRecord(recs, "AMDSTIFF", 1, 1);
      ASSERT_NE(corner, nullptr) << file;
      EXPECT_NEAR((*corner)[5], 2.0e9 + 2.4e7, 1e-7 * 2.0e9) << file;
      EXPECT_NE(pairRecord(recs, "AMDSTIFF", 1, 7), nullptr) << file << ": the beam along Y";
      EXPECT_EQ(pairRecord(recs, "AMDSTIFF", 1, 8), nullptr) << file << ": no beam joins them";
      EXPECT_EQ(recs.count("AMDLOAD"), 1u) << file;
      EXPECT_EQ(caseLoads(recs, 1), (std::vector<std::vector<double>>{{0, 0, -1000, 0, 0, 0}})) << file;
    }
    const std::string bytes = maskedDateText(folder, file, c.form);
    EXPECT_EQ(fnv1a(bytes), c.hash) << file;
    EXPECT_EQ(bytes.size(), c.size) << file;
  }
}

// A one-level grid written with its stiffness and three load cases (the mass asked for does not
// exist: a warning): loads at inner nodes only and a third case of zeros, so that the extents of
// the load records' table end before the last node and the last load case. Pinned in both sequential forms: the bytes of the file
// as the writer gave them when every record went out through the working file, the DATE
// record's text aside.
TEST(MatrixFileRun, LoadCasesKeepTheirPinnedBytes) {
  constexpr int kSide = 4, kNodes = kSide * kSide;
  auto grid = [&](RunFolder& folder, const std::string& head) {
    auto node = [](int i, int j) { return double(j * kSide + i + 1); };
    std::string t = gridCard("IDENT", {1, 1, 1, 0});
    for (int k = 1; k <= kNodes; ++k) t += gridCard("GNODE", {double(k), double(k), 6, 123456});
    for (int j = 0; j < kSide; ++j)
      for (int i = 0; i < kSide; ++i) t += gridCard("GCOORD", {node(i, j), double(i), double(j), 0});
    gridBeams(t, kSide);
    for (int k : {1, kSide}) t += gridCard("BNBCD", {double(k), 6, 1, 1, 1, 1, 1, 1});
    t += gridCard("MISOSEL", {1, 2.0e11, 0.3, 7.85e3});
    t += gridCard("GBEAMG", {1, 0, 1.0e-2, 2.0e-5, 1.0e-5, 1.0e-5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    t += gridCard("GUNIVEC", {1, 0, 0, 1});
    t += gridCard("BNLOAD", {1, 0, 0, 0, 6, 6, 0, 0, -1000, 0, 0, 0});
    t += gridCard("BNLOAD", {2, 0, 0, 0, 7, 6, 500, 250, 0, 0, 0, 0});
    t += gridCard("BNLOAD", {2, 0, 0, 0, 10, 6, 0, 0, 0, 40, 0, 0});
    t += gridCard("BNLOAD", {3, 0, 0, 0, 11, 6, 0, 0, 0, 0, 0, 0});
    folder.write("T1.FEM", t + "IEND\n");
    folder.write("PELMOX.INP", "HEAD Grid with three load cases\n" + head +
                                   "CMAS    0    1\nITOP    1\nRETR    3    3\nMATR    0    1    0    1    1\nZ\n");
  };
  const struct Case {
    const char* mnam;
    const char* form;
    std::uint64_t hash;
    std::size_t size;
  } cases[] = {{"", "ZUU", 7783570256983366210ull, 8712u}, {"MNAM   F\n", "ZUF", 8599887973031219383ull, 30383u}};
  for (const Case& c : cases) {
    RunFolder folder;
    grid(folder, c.mnam);
    const std::string file = std::string("M1.") + c.form;
    const RunResult result = runPelmox(folder, {}, {}, 120);
    ASSERT_EQ(result.status, 0) << file << "\n" << result.stdErr;
    ASSERT_TRUE(folder.has(file)) << file;
    std::size_t size = 0;
    const std::uint64_t hash = std::string(c.form) == "ZUU" ? maskedHash(folder, file, size) : [&] {
      const std::string bytes = maskedDateText(folder, file, c.form);
      size = bytes.size();
      return fnv1a(bytes);
    }();
    // The loads as the model gives them, read independently from either form: case 1 Fz =
    // -1000 at node 6; case 2 Fx = 500, Fy = 250 at node 7 and Mx = 40 at node 10; case 3 all
    // zeros, so no record.
    const Records recs = std::string(c.form) == "ZUU" ? readFrames(folder.path() / file)
                                                      : readCards(folder.path() / file);
    EXPECT_GT(recs.count("AMDSTIFF"), 0u) << file;
    EXPECT_EQ(recs.count("AMDLOAD"), 3u) << file;
    EXPECT_EQ(caseLoads(recs, 1), (std::vector<std::vector<double>>{{0, 0, -1000, 0, 0, 0}})) << file;
    EXPECT_EQ(caseLoads(recs, 2),
              (std::vector<std::vector<double>>{{500, 250, 0, 0, 0, 0}, {0, 0, 0, 40, 0, 0}}))
        << file;
    EXPECT_TRUE(caseLoads(recs, 3).empty()) << file;
    EXPECT_EQ(hash, c.hash) << file;
    EXPECT_EQ(size, c.size) << file;
  }
}

// The three forms that the MNAM command chooses, on a model of type 7: the file's name, the
// name line on the print file, and the stiffness record on the file.
TEST(MatrixFileRun, TheMatrixFileSettingsChooseTheForm) {
  struct Case {
    const char* mnam;
    const char* file;
  } cases[] = {{"", "M7.ZUU"}, {"MNAM   F\n", "M7.ZUF"}, {"MNAM   N\n", "M7.ZUN"}};
  std::ifstream t1(std::filesystem::path(PELMOX_MODELS_DIR) / "matrix_file/one_beam/T1.FEM");
  std::string model((std::istreambuf_iterator<char>(t1)), {});
  model.replace(model.find("IDENT     1.00000000E+00  1.00000000E+00"), 40, "IDENT     1.00000000E+00  7.00000000E+00");
  for (const Case& c : cases) {
    RunFolder folder;
    folder.write("T7.FEM", model);
    folder.write("PELMOX.INP", std::string(c.mnam) + "HEAD Type 7\nCMAS    0    1\nITOP    7\nRETR    3    3\n" +
                                   "MATR    0    1\nZ\n");
    const RunResult result = runPelmox(folder, {}, {}, 120);
    EXPECT_EQ(result.status, 0) << c.file << result.stdErr;
    EXPECT_TRUE(folder.has(c.file)) << c.file;
    EXPECT_TRUE(anyLineContains(folder.lines("PELMOX.LIS"), std::string("     Matrix file name: ") + c.file)) << c.file;
    if (std::string(c.file) == "M7.ZUF") {
      const auto lines = folder.lines(c.file);
      EXPECT_TRUE(anyLineContains(lines, "AMDSTIFF  4.10000000E+01  7.00000000E+00  1.00000000E+00  1.00000000E+00"));
      EXPECT_TRUE(anyLineContains(lines, "          6.00600000E+03  2.00000000E+09"));
      ASSERT_FALSE(lines.empty());
      EXPECT_EQ(lines.back().substr(0, 4), "IEND");
    }
  }
}

// A file that cannot be opened (a prefix naming a folder that does not exist) is reported with
// the open failure and the run ends with status 2, no file named as written; MATR together
// with the pile option of CMAS is an input error.
TEST(MatrixFileRun, RequestsThatCannotBeMetEndTheRunWithTheError) {
  struct Case {
    const char* what;
    std::string input;
    std::vector<std::string> lines;  // on the print file
  } cases[] = {
      {"a folder that does not exist", "MNAM nosuch/\nHEAD x\nCMAS    0    1\nITOP    1\nRETR    3    3\nMATR    0    1\nZ\n",
       {" *** ERROR *** ERROR WHEN OPENING MATRIX INTERFACE FILE", "               STATUS=NEW",
        "               THE ERROR WAS REPORTED FROM ROUTINE MATR91"}},
      {"MATR with the pile option",
       "HEAD x\nCMAS    0    1    0    0    0    0    0    0    1\nITOP    1\nRETR    3    3\nMATR    0    1\nZ\n",
       {" *** Input error ***  MATR - command and PILE option in CMAS command"}},
  };
  for (const Case& c : cases) {
    RunFolder folder;
    folder.copyModel("matrix_file/one_beam");
    folder.write("PELMOX.INP", c.input);
    const RunResult result = runPelmox(folder, {}, {}, 120);
    EXPECT_EQ(result.status, 2) << c.what << result.stdErr;
    const auto lis = folder.lines("PELMOX.LIS");
    for (const auto& l : c.lines) EXPECT_TRUE(anyLineContains(lis, l)) << c.what << ": " << l;
    EXPECT_FALSE(folder.has("M1.ZUU")) << c.what;
    EXPECT_FALSE(anyLineContains(folder.lines("KELDAT.MLG"), "PELMOX COMPLETED")) << c.what;
  }
}

// Writes the unformatted matrix interface file PATH of structure type 1 through the record
// layer: an AMATRIX record of one node whose displacement group (kind 5, reference 1, storage
// code 0) names the matrix form, unless AMATRIX is false, and the AMDDISP records given (each
// NW, reference, node, result case, value count, values).
void writeDisplacementFile(const std::filesystem::path& path, const std::vector<std::vector<float>>& amddisp,
                           bool amatrix = true) {
  openForRecordLayer(path, OpenStatus::Replace);
  Int in = 0, out = kUnit, st = -1;
  SRES73(in, "DEFAULT", out, "UNFORMATTED", 0, st);
  ASSERT_EQ(st, 0);
  auto put = [&](std::string_view name, std::vector<float> rec) {
    Int nrec = static_cast<Int>(rec.size());
    PRES73(name, static_cast<Int>(rec.size()), rec.data(), nrec, st);
    EXPECT_EQ(st, 0) << name;
  };
  if (amatrix) {
    const Int table[1] = {1};
    PTAB73("AMATRIX", table, 1, st);
    put("AMATRIX", {16, 1, 0, 1, 8, 0, 0, 0, 5, 1, 0, 0, 0, 0, 0, 0});
  }
  const Int table[3] = {1, 2, 2};
  PTAB73("AMDDISP", table, 3, st);
  for (const auto& r : amddisp) put("AMDDISP", r);
  put("IEND", {2, 0, 0, 0});
  resetRecordLayer();
  closeAllUnits();
  resetSafe();
}

// The tip displacements of a cantilever of L = 3 m (EI = 2.0E6) under Fz = 600 at its tip:
// DZ = PL^3/3EI = 2.7E-3, RY = -PL^2/2EI = -1.35E-3.
const std::vector<float> kTipRecord = {11, 1, 2, 1, 6, 0, 0, 2.7e-3f, 0, -1.35e-3f, 0};

TEST(MatrixFileRun, DisplacementsReadBackAreRetrackedAsTheSolution) {
  ModelRun r;
  r.folder.copyModel("matrix_file/read_back");
  writeDisplacementFile(r.folder.path() / "M1.ZUU", {kTipRecord});
  r.result = runPelmox(r.folder, {}, {}, 120);
  r.lis = r.folder.lines("PELMOX.LIS");
  r.mnt = r.folder.lines("FOR007");
  ASSERT_EQ(r.result.status, 0) << r.result.stdErr;
  EXPECT_TRUE(anyLineContains(r.lis, "DISPLACEMENTS FROM MATRIX INTERFACE FILE"));
  EXPECT_TRUE(anyLineContains(r.lis, "     Matrix file name: M1.ZUU"));
  EXPECT_TRUE(anyLineContains(r.mnt, " DISPLACEMNETS READ ELEMENT TYPE:   1 CPU TIME:"));
  // The retracked displacements are the file's, to the rounding of a float.
  EXPECT_EQ(rowMismatch(displacementRow(r.lis, 2, 1), {0, 0, 2.7e-3, 0, -1.35e-3, 0}, 1e-6, "node 2"), "");
  // The beam forces at the root follow from them: My = PL = 1.8E3 (Vz = 600).
  bool root = false;
  for (const std::string& l : r.lis) {
    const auto f = printedFields(l);
    if (f.size() < 10 || f.back() != "BEAS" || f[0] != "1" || f[1] != "1" || f[2] != "1") continue;
    root = true;
    bool found = false;
    for (const auto& v : f)
      if (v.find("1.800E+03") != std::string::npos) found = true;
    EXPECT_TRUE(found) << l;
  }
  EXPECT_TRUE(root);
}

// Files that do not give the model's displacements end the run with the read-back's report
// and status 2, never a result reported as good; a file lacking result case 1 leaves no value
// of it behind.
TEST(MatrixFileRun, ReadBackFilesThatDoNotFitTheModelEndTheRunWithTheError) {
  struct Case {
    const char* what;
    bool file, amatrix;
    std::vector<std::vector<float>> records;
    std::vector<std::string> lines;  // on the print file
    bool twoCases = false;           // the model has a second load case
  } cases[] = {
      {"no file", false, true, {}, {" *** ERROR *** ERROR WHEN OPENING MATRIX INTERFACE FILE", "               STATUS=OLD"}},
      {"no AMATRIX record", true, false, {kTipRecord}, {" NOT FOUND MATRIX CONTROL DATA FOR DISPL. VECTORS IN"}},
      {"a node with three values", true, true, {{8, 1, 2, 1, 3, 0, 0, 2.7e-3f}},
       {" *** ERROR *** NO. OF INTERN. DEGR. OF FREEDOM NOT THE SAME IN 'PELMOX'",
        "               THE ERROR WAS REPORTED FROM ROUTINE FCHK80"}},
      {"a value count beyond the record", true, true, {{11, 1, 2, 1, 9, 0, 0, 2.7e-3f, 0, -1.35e-3f, 0}},
       {" *** ERROR *** COUNT WORDS OF 'AMDDISP' RECORD PROMISE MORE VALUES"}},
      {"result case 2 without case 1", true, true, {{11, 1, 2, 2, 6, 0, 0, 2.7e-3f, 0, -1.35e-3f, 0}},
       {" *** ERROR ***", "     The number of resultcases in MIF-file =         2 is not euqal to",
        "     the number of loadcases defined in PELMOX =     1"}},
      {"another model's node", true, true, {{11, 1, 7, 1, 6, 0, 0, 2.7e-3f, 0, -1.35e-3f, 0}},
       {" NODAL DISPLACEMENT VECTORS FROM REMOTE 'EQUATION SOLUTION'"}},
      {"two load cases, the file lacks case 1", true, true, {{11, 1, 2, 2, 6, 0, 0, 2.7e-3f, 0, -1.35e-3f, 0}},
       {" NODAL DISPLACEMENT VECTORS FROM REMOTE 'EQUATION SOLUTION'", "               LOCAL LOADCASE NO.:       1"},
       true},
  };
  for (const Case& c : cases) {
    RunFolder folder;
    folder.copyModel("matrix_file/read_back");
    if (c.twoCases) {
      std::string model = folder.text("T1.FEM");
      model.insert(model.find("IEND"), "BNLOAD    2.00000000E+00  0.00000000E+00  0.00000000E+00  0.00000000E+00\n"
                                        "          2.00000000E+00  6.00000000E+00  1.00000000E+03  0.00000000E+00\n"
                                        "          0.00000000E+00  0.00000000E+00  0.00000000E+00  0.00000000E+00\n");
      folder.write("T1.FEM", model);
    }
    if (c.file) writeDisplacementFile(folder.path() / "M1.ZUU", c.records, c.amatrix);
    const RunResult result = runPelmox(folder, {}, {}, 120);
    EXPECT_EQ(result.status, 2) << c.what << result.stdErr;
    const auto lis = folder.lines("PELMOX.LIS");
    for (const auto& l : c.lines) EXPECT_TRUE(anyLineContains(lis, l)) << c.what << ": " << l;
    EXPECT_FALSE(displacementRow(lis, 2, 1).has_value()) << c.what;
    EXPECT_FALSE(displacementRow(lis, 2, 2).has_value()) << c.what;
    EXPECT_FALSE(anyLineContains(folder.lines("KELDAT.MLG"), "PELMOX COMPLETED")) << c.what;
  }
}

// A file cut anywhere, inside a frame or between records, is refused with status 2 and no
// displacement printed: never a crash, a hang or a good-looking result.
TEST(MatrixFileRun, ATruncatedReadBackFileIsRefused) {
  RunFolder good;
  writeDisplacementFile(good.path() / "M1.ZUU", {kTipRecord});
  const std::string bytes = good.text("M1.ZUU");
  ASSERT_GT(bytes.size(), 60u);
  for (const std::size_t keep : {std::size_t(3), std::size_t(20), bytes.size() / 2, bytes.size() - 30, bytes.size() - 2}) {
    RunFolder folder;
    folder.copyModel("matrix_file/read_back");
    folder.write("M1.ZUU", bytes.substr(0, keep));
    const RunResult result = runPelmox(folder, {}, {}, 120);
    EXPECT_EQ(result.status, 2) << keep << " bytes kept" << result.stdErr;
    const auto lis = folder.lines("PELMOX.LIS");
    EXPECT_TRUE(anyLineContains(lis, " *** ERROR")) << keep;
    EXPECT_FALSE(displacementRow(lis, 2, 1).has_value()) << keep;
  }
}

// The pile-head exchange on tests/models/pile_head: type 1 is three beams of 1 m along X
// (nodes 1-4 at x = 0..3), clamped at node 1, node 2 internal, nodes 3 and 4 retained; the
// top joins nodes 3 and 4, the structure's two pile-head nodes. Load case 1 is Fz = 600 at x = 3,
// case 2 Fx = 1000, Fy = 400, Mz = 200 at x = 2.

// The structure's 12 x 12 pile-head stiffness: the Schur complement of the three beams' K onto
// nodes 3 and 4 (node 1 clamped, node 2 condensed), row-major.
std::vector<double> pileHeadStiffness() {
  std::vector<double> K(24 * 24, 0.0);
  const auto k = beamStiffness(1.0);
  for (int e = 0; e < 3; ++e)
    for (int a = 0; a < 12; ++a)
      for (int b = 0; b < 12; ++b) K[std::size_t((6 * e + a) * 24 + 6 * e + b)] += k[std::size_t(a * 12 + b)];
  // Column-major kii (node 2) and kir (node 2 rows, nodes 3-4 columns).
  std::vector<double> kii(36), kir(72);
  for (int c = 0; c < 6; ++c)
    for (int r = 0; r < 6; ++r) kii[std::size_t(r + 6 * c)] = K[std::size_t((6 + r) * 24 + 6 + c)];
  for (int c = 0; c < 12; ++c)
    for (int r = 0; r < 6; ++r) kir[std::size_t(r + 6 * c)] = K[std::size_t((6 + r) * 24 + 12 + c)];
  std::vector<int> ipiv(6);
  const int n = 6, nrhs = 12;
  int info = 0;
  dgesv_(&n, &nrhs, kii.data(), &n, ipiv.data(), kir.data(), &n, &info);
  EXPECT_EQ(info, 0);
  std::vector<double> schur(144);
  for (int i = 0; i < 12; ++i)
    for (int j = 0; j < 12; ++j) {
      double v = K[std::size_t((12 + i) * 24 + 12 + j)];
      for (int m = 0; m < 6; ++m) v -= K[std::size_t((12 + i) * 24 + 6 + m)] * kir[std::size_t(m + 6 * j)];
      schur[std::size_t(i * 12 + j)] = v;
    }
  return schur;
}

TEST(PileExchangeRun, StoringWritesThePileHeadStiffnessAndLoads) {
  ModelRun r;
  runModel(r, "pile_head");
  ASSERT_EQ(r.result.status, 0) << r.result.stdErr;
  EXPECT_TRUE(anyLineContains(r.lis, "  STATIC ANALYSIS WITH PILE TRANSFER"));
  EXPECT_TRUE(anyLineContains(r.mnt, " PILE DATA TRANSFERRED  ELEMENT TYPE:"));
  EXPECT_TRUE(anyLineContains(r.mnt, "     LOADVECTOR TO MORVAT :"));
  ASSERT_TRUE(r.folder.has("M2.ZUU"));
  const Records recs = readWithRecordLayer(r.folder.path() / "M2.ZUU");
  ASSERT_EQ(recs.count("GELMNT1"), 1u);
  EXPECT_EQ(recs.find("GELMNT1")->second, (Record{7, 1, 1, 70, 0, 1, 2}));
  ASSERT_EQ(recs.count("AMATRIX"), 1u);
  EXPECT_EQ(recs.find("AMATRIX")->second[3], 2.0);
  EXPECT_EQ(recs.count("GCOORD"), 2u);
  EXPECT_EQ(recs.count("GNODE"), 2u) << "the structure's node records are copied";
  const std::vector<double> K = pileHeadStiffness();
  double largest = 0;
  for (double v : K) largest = std::max(largest, std::fabs(v));
  for (int i = 1; i <= 2; ++i)
    for (int j = i; j <= 2; ++j) {
      const Record* b = pairRecord(recs, "AMDSTIFF", i, j);
      ASSERT_NE(b, nullptr) << i << "," << j;
      ASSERT_EQ(b->size(), 41u);
      EXPECT_EQ((*b)[4], 6006.0);
      for (int c = 0; c < 6; ++c)
        for (int rr = 0; rr < 6; ++rr)
          EXPECT_NEAR((*b)[std::size_t(5 + rr + 6 * c)], K[std::size_t((6 * (i - 1) + rr) * 12 + 6 * (j - 1) + c)],
                      1e-6 * largest)
              << "block " << i << "," << j << " row " << rr + 1 << " column " << c + 1;
    }
  // One load record per node and case with a load; the others are left out.
  ASSERT_EQ(recs.count("AMDLOAD"), 2u);
  const Record* l1 = pairRecord(recs, "AMDLOAD", 2, 1);
  const Record* l2 = pairRecord(recs, "AMDLOAD", 1, 2);
  ASSERT_NE(l1, nullptr);
  ASSERT_NE(l2, nullptr);
  EXPECT_EQ(*l1, (Record{12, 1, 2, 1, 0, 6, 0, 0, 600, 0, 0, 0}));
  EXPECT_EQ(*l2, (Record{12, 1, 1, 2, 0, 6, 1000, 400, 0, 0, 0, 200}));
}

// Writes the pile program's answer for the pile_head structure (type 2): its matrix element of
// type 70 (matrix 1), the AMATRIX record whose displacement group (kind 5) has reference 9, and
// the AMDDISP records given (reference, node, load case; word 6 the value count).
void writePileAnswer(const std::filesystem::path& path, const std::vector<std::vector<float>>& amddisp, int nodes = 2) {
  openForRecordLayer(path, OpenStatus::Replace);
  Int in = 0, out = kUnit, st = -1;
  SRES73(in, "DEFAULT", out, "UNFORMATTED", 0, st);
  ASSERT_EQ(st, 0);
  auto put = [&](std::string_view name, std::vector<float> rec) {
    Int nrec = static_cast<Int>(rec.size());
    PRES73(name, static_cast<Int>(rec.size()), rec.data(), nrec, st);
    EXPECT_EQ(st, 0) << name;
  };
  put("GELMNT1", {7, 1, 1, 70, 1, 1, 2});
  const Int one[1] = {1};
  PTAB73("AMATRIX", one, 1, st);
  put("AMATRIX", {24, 1, 0, float(nodes), 8, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 5, 9, 0, 0, 0, 0, 0, 0});
  const Int table[3] = {9, 2, 2};
  PTAB73("AMDDISP", table, 3, st);
  for (const auto& rec : amddisp) put("AMDDISP", rec);
  put("IEND", {2, 0, 0, 0});
  resetRecordLayer();
  closeAllUnits();
  resetSafe();
}

const std::string kPileReadBack =
    "HEAD Pile heads read back\nCMAS    0    1    0    0    0    0    0    0    2\nITOP    2\nRETR    3    3\nZ\n";

TEST(PileExchangeRun, ReadingBackRetracksTheProgramsDisplacements) {
  ModelRun r;
  r.folder.copyModel("pile_head");
  r.folder.write("PELMOX.INP", kPileReadBack);
  // Node 1 in both cases, node 2 in case 1 only: node 2 of case 2 stays at rest.
  writePileAnswer(r.folder.path() / "M2.ZUU", {{12, 9, 1, 1, 0, 6, 1e-3f, 0, 2e-3f, 0, -3e-4f, 0},
                                               {12, 9, 2, 1, 0, 6, 1.5e-3f, 0, 4e-3f, 0, -5e-4f, 0},
                                               {12, 9, 1, 2, 0, 6, 0, 7e-4f, 0, 0, 0, 1e-4f}});
  r.result = runPelmox(r.folder, {}, {}, 120);
  r.lis = r.folder.lines("PELMOX.LIS");
  r.mnt = r.folder.lines("FOR007");
  ASSERT_EQ(r.result.status, 0) << r.result.stdErr;
  EXPECT_TRUE(anyLineContains(r.lis, "  STATIC ANALYSIS WITH PILE TRANSFER"));
  EXPECT_TRUE(anyLineContains(r.mnt, " PILE DATA TRANSFERRED  ELEMENT TYPE:"));
  // The first displacement table is type 1's: its nodes 3 and 4 are the pile heads.
  EXPECT_EQ(rowMismatch(displacementRow(r.lis, 3, 1), {1e-3, 0, 2e-3, 0, -3e-4, 0}, 1e-6, "pile head 1, case 1"), "");
  EXPECT_EQ(rowMismatch(displacementRow(r.lis, 4, 1), {1.5e-3, 0, 4e-3, 0, -5e-4, 0}, 1e-6, "pile head 2, case 1"), "");
  EXPECT_EQ(rowMismatch(displacementRow(r.lis, 3, 2), {0, 7e-4, 0, 0, 0, 1e-4}, 1e-6, "pile head 1, case 2"), "");
  const auto rest = displacementRow(r.lis, 4, 2);
  ASSERT_TRUE(rest.has_value());
  for (double v : *rest) EXPECT_EQ(v, 0.0);
  // Node 2 between the clamp and the first pile head follows from the retracking: the axial
  // displacement grows linearly along the bar, half of the pile head's at x = 1.
  const auto inner = displacementRow(r.lis, 2, 1);
  ASSERT_TRUE(inner.has_value());
  EXPECT_NEAR((*inner)[0], 0.5e-3, 1e-9);
}

// Answers that do not fit the structure end the run with the step's report and status 2.
TEST(PileExchangeRun, AnswersThatDoNotFitEndTheRunWithStatusTwo) {
  struct Case {
    const char* what;
    bool file;
    int nodes;
    std::vector<std::vector<float>> records;
    const char* line;
  } cases[] = {
      {"no answer file", false, 2, {}, "ERROR WHEN OPENING MATRIX INTERFACE FILE"},
      {"another node count", true, 3, {}, "NUMBER OF CONN. PLUS PILE NODES FOUND ON MATRIX"},
      {"three values for a node of six", true, 2, {{9, 9, 1, 1, 0, 3, 1, 2, 3}},
       "NUMBER OF DEGREES OF FREEDOM DOES NOT CORRESPOND WITH MODEL"},
  };
  for (const Case& c : cases) {
    RunFolder folder;
    folder.copyModel("pile_head");
    folder.write("PELMOX.INP", kPileReadBack);
    if (c.file) writePileAnswer(folder.path() / "M2.ZUU", c.records, c.nodes);
    const RunResult result = runPelmox(folder, {}, {}, 120);
    EXPECT_EQ(result.status, 2) << c.what;
    const auto lis = folder.lines("PELMOX.LIS");
    EXPECT_TRUE(anyLineContains(lis, c.line)) << c.what;
    EXPECT_FALSE(displacementRow(lis, 1, 1).has_value()) << c.what;
  }
}

}  // namespace
}  // namespace pelmox::e2e
