// Boundary-element matrices of the hydrodynamic added mass. An element's vertex positions take
// its nodes in order when its IASIDE value is positive and in reverse order otherwise, so that
// every normal points from the water into the structure. Image 1 is the panel, image 2 its
// mirror in the one symmetry plane with the vertices reversed, images 3 and 4 those of two
// planes; a value computed for a vertex position goes to the node that occupies it. A and B
// are filled in column strips held in memory, each stored submatrix read and written once per
// call (per hull when all elements go in one call); C and L take small blocks.
#include "loads/added_mass.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "control/command_lookups.hpp"
#include "control/control_matrix_print.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "loads/load_record_walk.hpp"
#include "loads/panel_integrals.hpp"
#include "matrix/element_access.hpp"
#include "matrix/supermatrix_block_entries.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_prints.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "matrix/work_arrays.hpp"
#include "platform/large_memory.hpp"
#include "shell/print_module.hpp"
#include "shell/text_utilities.hpp"

namespace pelmox {

namespace {

constexpr Int kGcoord = 6;
constexpr Real kGauss = 0.5773502691896257;

// One wetted element: nodes by vertex position (side rule applied), coordinates, its external
// number.
struct Panel {
  Int m = 0;
  std::array<Int, 4> node{};
  std::array<std::array<Real, 3>, 4> x{};
  Int external = 0;
};

// Data of superelement IELT that every element routine needs.
struct HullData {
  Int p12 = 0, nig = 0;
  std::array<Int, 3> gcoord{};
};

void errorBlock(std::string_view name, Int flag, Int IELT, Int ISE, const Panel* panel) {
  loadErrorReturn(name, flag, IELT);
  if (ISE > 0) writeMessage("     ISE =" + intField(ISE, 6));
  if (panel != nullptr && ISE > 0)
    writeMessage("     ERROR OCCURRED FOR ELEMENT WITH EXTERNAL NO. =" +
                 intField(panel->external, 8));
}

bool hullData(Int IELT, HullData& h) {
  h.p12 = ICDR00(11, 14 * (IELT - 1) + 13);
  h.nig = ICDR00(13, ICDR00(12, h.p12 + 12));
  return safe.IERR() >= 0 && loadGroupEntry(ICDR00(12, h.p12 + 56), kGcoord, h.gcoord);
}

// Coordinates of node N: 0, -1 read failed, 1 outside the group.
Int coordinates(const HullData& h, Int n, std::array<Real, 3>& x) {
  std::array<Real, 5> rec{};
  const Int got = nodeCoordinateRecord(h.gcoord, n, rec);
  if (got != 0) return got;
  for (int i = 0; i < 3; ++i) x[i] = rec[2 + i];
  return 0;
}

// Reads element ISE with the side rule: 0, -1 control data, -3 a vertex outside GCOORD.
Int readPanel(const HullData& h, Int ISE, Panel& p) {
  const Int p16 = ICDR00(12, h.p12 + 15), p17 = ICDR00(12, h.p12 + 16);
  const Int p65 = ICDR00(12, h.p12 + 64), p76 = ICDR00(12, h.p12 + 75);
  if (safe.IERR() < 0 || p16 < 1 || p17 < 1) return -1;
  const Int first = ICDR00(16, p16 + ISE - 1), next = ICDR00(16, p16 + ISE);
  if (safe.IERR() < 0) return -1;
  p.m = next - first;
  p.external = p76 > 0 ? ICDR00(76, p76 + ISE - 1) : ISE;  // messages name it, refusals too
  if (safe.IERR() < 0 || (p.m != 3 && p.m != 4)) return -1;
  const Int side = p65 > 0 ? ICDR00(65, p65 + ISE - 1) : 1;
  if (safe.IERR() < 0) return -1;
  for (Int k = 0; k < p.m; ++k) {
    const Int pos = side > 0 ? k : p.m - 1 - k;
    p.node[pos] = ICDR00(17, p17 + first - 1 + k);
    if (safe.IERR() < 0) return -1;
  }
  for (Int k = 0; k < p.m; ++k) {
    const Int got = coordinates(h, p.node[k], p.x[k]);
    if (got != 0) return got < 0 ? -1 : -3;
  }
  return 0;
}

}  // namespace

Int readHydmCard(Int IELT, std::array<Real, 12>& card) {
  card.fill(0.0);
  if (hydmCardReader) return hydmCardReader(IELT, card);
  Int found = 0, ierr = 0;
  CARD80("HYDM", IELT, 12, card, found, ierr);
  return ierr;
}

namespace {

// Image IMAGE (1..NCASE) of panel P for the planes IXYSYM/RXYSYM: mirrored coordinates and
// the vertex order that keeps the normal the mirror image of the panel's.
Panel image(const Panel& p, Int IMAGE, const Int* IXYSYM, const Real* RXYSYM) {
  if (IMAGE == 1) return p;
  bool mx = false, my = false;
  if (IMAGE == 2) (IXYSYM[0] == 0 ? my : mx) = true;
  if (IMAGE == 3) mx = my = true;
  if (IMAGE == 4) my = true;
  Panel q = p;
  for (Int k = 0; k < p.m; ++k) {
    if (mx) q.x[k][0] = 2 * RXYSYM[0] - p.x[k][0];
    if (my) q.x[k][1] = 2 * RXYSYM[1] - p.x[k][1];
  }
  if (mx != my) {
    for (Int k = 0; k < p.m; ++k) {
      q.x[k] = p.x[p.m - 1 - k];
      q.node[k] = p.node[p.m - 1 - k];
      if (mx) q.x[k][0] = 2 * RXYSYM[0] - q.x[k][0];
      if (my) q.x[k][1] = 2 * RXYSYM[1] - q.x[k][1];
    }
  }
  return q;
}

Int caseCount(const Int* IXYSYM) { return Int{1} << (IXYSYM[0] + IXYSYM[1]); }

void printMdi(const std::vector<Int>& mdi, std::string_view name) {
  PRIM80(mdi.data(), 1, static_cast<Int>(mdi.size()), name, 0);
}

// Column strips of a type-5 supermatrix held in memory: the strip of column partition L holds
// the submatrices of all row partitions of that column partition, each column-major as stored,
// one after the other. A strip is read once when first asked for (zeros where a submatrix has
// no data) and written back once when it leaves: the least recently used strip goes when the
// strips held exceed the word budget, all go at flush. Every entry thus receives its additions
// in the order they are made, exactly as element by element through a one-submatrix buffer.
class ColumnStrips {
 public:
  // Strips of the MDI copy MDI, at most BUDGETWORDS words of them (at least one strip) held in
  // one large area, so that memory touched in an earlier call is used again.
  ColumnStrips(const std::vector<Int>& mdi, std::size_t budgetWords)
      : copy_(mdi), mdi_{copy_.data()} {
    for (Int l = 1; l <= mdi_.NCP(); ++l) stripWords_ = std::max(stripWords_, mdi_.cols(l));
    stripWords_ *= mdi_.rowStart(mdi_.NRP() + 1) - 1;
    const std::size_t words = static_cast<std::size_t>(std::max<Int>(stripWords_, 1));
    const std::size_t slots =
        std::clamp<std::size_t>(budgetWords / words, 1, static_cast<std::size_t>(mdi_.NCP()));
    std::size_t capacity = 0;
    area_.reset(takeLargeArea(slots * words, capacity));
    for (std::size_t k = area_ ? std::min(slots, capacity / words) : 0; k > 0; --k)
      free_.push_back(area_.get() + (k - 1) * words);
  }

  // Adds VALUES (rows FIRST .. FIRST + size - 1) into column COL of column partition L; false
  // when a strip could not be read or written.
  bool add(Int l, Int col, Int first, std::span<const Real> values) {
    Strip* s = open(l);
    if (s == nullptr) return false;
    const Int last = first + static_cast<Int>(values.size()) - 1;
    const Int w = mdi_.cols(l), c = col - mdi_.colStart(l);
    for (Int e = rowPartition(first); e <= mdi_.NRP() && mdi_.rowStart(e) <= last; ++e) {
      const Int rs = mdi_.rowStart(e), from = std::max(first, rs);
      const Int to = std::min(last, mdi_.rowStart(e + 1) - 1);
      Real* column = s->v + (rs - 1) * w + c * mdi_.rows(e) - rs;
      const Real* v = values.data() - first;
      for (Int r = from; r <= to; ++r) column[r] += v[r];
    }
    return true;
  }

  // Writes every held strip back; false when a write failed.
  bool flush() {
    bool ok = true;
    for (Strip& s : strips_) {
      ok = write(s) && ok;
      free_.push_back(s.v);
    }
    strips_.clear();
    return ok;
  }

 private:
  struct Strip {
    Int l = 0;
    Real* v = nullptr;
    Int used = 0;
  };

  // Row partition of ROW (rows rise with the partitions).
  Int rowPartition(Int row) const {
    Int lo = 1, hi = mdi_.NRP();
    while (lo < hi) {
      const Int mid = (lo + hi + 1) / 2;
      if (mdi_.rowStart(mid) <= row) lo = mid;
      else hi = mid - 1;
    }
    return lo;
  }

  Strip* open(Int l) {
    ++clock_;
    for (Strip& s : strips_) {
      if (s.l == l) {
        s.used = clock_;
        return &s;
      }
    }
    if (free_.empty()) {
      if (strips_.empty()) return nullptr;  // no memory for a single strip
      auto oldest = std::min_element(strips_.begin(), strips_.end(),
                                     [](const Strip& a, const Strip& b) { return a.used < b.used; });
      const bool ok = write(*oldest);
      free_.push_back(oldest->v);
      strips_.erase(oldest);
      if (!ok) return nullptr;
    }
    Strip s{l, free_.back(), clock_};
    free_.pop_back();
    const Int file = maFile(mdi_), w = mdi_.cols(l);
    bool ok = safe.IERR() >= 0;
    for (Int e = 1; ok && e <= mdi_.NRP(); ++e) {
      const Int entry = maEntry(mdi_, e + mdi_.NRP() * (l - 1));
      Real* block = s.v + (mdi_.rowStart(e) - 1) * w;
      if (safe.IERR() < 0) {
        ok = false;
      } else if (entry <= 0) {
        std::fill_n(block, mdi_.rows(e) * w, 0.0);
      } else {
        Int ipt = entry;
        MARD02(file, ipt, mdi_.rows(e) * w, block);
        ok = safe.IERR() >= 0;
      }
    }
    if (!ok) {
      free_.push_back(s.v);
      return nullptr;
    }
    strips_.push_back(s);
    return &strips_.back();
  }

  // Writes the submatrices of strip S, giving file space to those without (as TRAW21 does).
  bool write(const Strip& s) {
    Int file = maFile(mdi_);
    const Int w = mdi_.cols(s.l);
    if (safe.IERR() < 0) return false;
    for (Int e = 1; e <= mdi_.NRP(); ++e) {
      const Int position = e + mdi_.NRP() * (s.l - 1), words = mdi_.rows(e) * w;
      Int address = maEntry(mdi_, position);
      if (safe.IERR() < 0) return false;
      if (address < 0) {
        address = -address;
        setMaEntry(mdi_, position, address);
      } else if (address == 0) {
        address = IAMD03(file, words);
        if (safe.IERR() >= 0) setMaEntry(mdi_, position, address);
      }
      if (safe.IERR() < 0) return false;
      MAWT02(file, address, words, s.v + (mdi_.rowStart(e) - 1) * w);
      if (safe.IERR() < 0) return false;
    }
    return true;
  }

  std::vector<Int> copy_;
  MdiCopy mdi_;
  Int stripWords_ = 0;
  LargeReals area_;
  std::vector<Real*> free_;
  Int clock_ = 0;
  std::vector<Strip> strips_;
};

// Coordinates of nodes 1..NIG from the GCOORD group in one read: 0, -1 read failed, -5 a node
// outside the group.
Int allCoordinates(const HullData& h, std::vector<std::array<Real, 3>>& x) {
  x.assign(static_cast<std::size_t>(h.nig), {});
  const Int inside = std::min(h.nig, std::max<Int>(h.gcoord[2], 0) / 5);
  std::vector<Real> rec(static_cast<std::size_t>(5 * std::max<Int>(inside, 1)));
  if (inside > 0) {
    Int ip = h.gcoord[1];
    MARD02(h.gcoord[0], ip, 5 * inside, rec.data());
    if (safe.IERR() < 0) return -1;
  }
  for (Int n = 0; n < inside; ++n)
    for (int i = 0; i < 3; ++i)
      x[static_cast<std::size_t>(n)][static_cast<std::size_t>(i)] =
          rec[static_cast<std::size_t>(5 * n + 2 + i)];
  return inside < h.nig ? -5 : 0;
}

// Dipole (into A) and source (into B) matrices of elements FIRST .. FIRST + WANT.size() - 1,
// element FIRST + i a triangle (HMTR80) where WANT(i) is 3 and a quadrilateral (HMQU80) where
// it is 4. Each element's values at all collocation rows are added into column strips of A
// and B held in memory, which are written once at the end (or when the budget makes one
// leave): every entry gets the element values in element order, as element-by-element calls
// give them. On a failure FAILED is the element (0 none) and the error block names its routine.
void dipoleSourceMatrices(std::span<const Int> want, Int IELT, Int first, Int IAMDI, Int IPMDIA,
                          Int IPMDIB, const Int* IXYSYM, const Real* RXYSYM, Int& FAILED,
                          Int& IERR, std::size_t stripWords = kHullStripWords) {
  IERR = 0;
  FAILED = 0;
  if (want.empty()) return;
  Panel panel;
  Int ISE = first;
  auto fail = [&](Int flag, const Panel* p) {
    IERR = flag;
    FAILED = ISE;
    const Int m = want[static_cast<std::size_t>(ISE - first)];
    errorBlock(m == 3 ? "HMTR80" : "HMQU80", flag, IELT, ISE, p);
  };
  const Int sub = safe.MAXSUB() * safe.MAXSUB();
  if (safe.NWORK() < 2 * sub + 101) {
    writeMessage("     NWORK EXCEEDED");
    return fail(-6, nullptr);
  }
  HullData h;
  if (!hullData(IELT, h)) return fail(-1, nullptr);
  std::array<Real, 12> card{};
  std::vector<Int> mdiA, mdiB;
  std::vector<std::array<Real, 3>> nodes;
  const Int ncase = caseCount(IXYSYM);
  const Int rows = ncase * h.nig;
  const bool trace = safe.IPSW08() > 6;
  std::optional<ColumnStrips> stripsA, stripsB;
  std::vector<Int> columnPart;
  // Values of the element: vertex position k of image m at row (m-1)·NIG + j, A then B.
  std::vector<Real> dip(static_cast<std::size_t>(4 * rows)), sour(dip.size());
  std::vector<std::array<Int, 4>> columns(static_cast<std::size_t>(ncase));
  Real wlev = 0.0;
  for (; ISE < first + static_cast<Int>(want.size()); ++ISE) {
    if (const Int f = readPanel(h, ISE, panel); f < 0) return fail(f, &panel);
    if (panel.m != want[static_cast<std::size_t>(ISE - first)]) return fail(-1, &panel);
    if (ISE == first) {
      if (readHydmCard(IELT, card) < 0) return fail(-2, &panel);
      wlev = card[1];
      if (!readMdi(IAMDI, IPMDIA, mdiA) || !readMdi(IAMDI, IPMDIB, mdiB))
        return fail(-1, &panel);
      const MdiCopy a{mdiA.data()}, b{mdiB.data()};
      if (ISE == 1) {
        bool alike = a.type() == 5 && b.type() == 5 && a.NRP() == b.NRP() && a.NCP() == b.NCP();
        for (Int p = 1; alike && p <= a.NRP() + 1; ++p) alike = a.rowStart(p) == b.rowStart(p);
        for (Int p = 1; alike && p <= a.NCP() + 1; ++p) alike = a.colStart(p) == b.colStart(p);
        if (!alike) {
          writeMessage("     MDI OF A AND B MATRICES ARE NOT AS EXPECTED");
          printMdi(mdiA, "MDIA");
          printMdi(mdiB, "MDIB");
          return fail(-8, &panel);
        }
      }
      // Every row and node column must lie inside the matrix (one-entry transfers fail so).
      auto fits = [&](const MdiCopy& c) {
        return c.type() == kRectangular && mdiConsistent(c) && c.rowStart(1) == 1 &&
               c.colStart(1) == 1 && c.rowStart(c.NRP() + 1) - 1 >= rows &&
               c.colStart(c.NCP() + 1) - 1 >= h.nig;
      };
      if (!fits(a)) return fail(-40, &panel);
      if (!fits(b)) return fail(-42, &panel);
      if (const Int got = allCoordinates(h, nodes); got < 0) return fail(got, &panel);
      const Int ncol = a.colStart(a.NCP() + 1) - 1;
      columnPart.assign(static_cast<std::size_t>(ncol + 1), 0);
      for (Int p = 1, col = 1; col <= ncol; ++col) {
        while (a.colStart(p + 1) <= col) ++p;
        columnPart[static_cast<std::size_t>(col)] = p;
      }
      stripsA.emplace(mdiA, stripWords);
      stripsB.emplace(mdiB, stripWords);
    }
    for (Int m = 1; m <= ncase; ++m) {
      const Panel q = image(panel, m, IXYSYM, RXYSYM);
      columns[static_cast<std::size_t>(m - 1)] = q.node;
      std::array<Real, 12> layout{};
      for (Int k = 0; k < q.m; ++k) {
        for (int i = 0; i < 3; ++i) layout[static_cast<std::size_t>(i * q.m + k)] = q.x[k][i];
      }
      for (Int j = 1; j <= h.nig; ++j) {
        const auto& p = nodes[static_cast<std::size_t>(j - 1)];
        const Int row = (m - 1) * h.nig + j;
        Real d[4] = {}, s[4] = {};
        if (q.m == 3) {
          Int ierr = 0;
          DIPSO3(p.data(), layout.data(), d, s, wlev, safe.IW(), ierr);
          if (ierr < 0) return fail(-2, &panel);
        } else {
          // The single-precision tolerance 1.0E-4 of the vertex match; the last match wins.
          const Real tol = static_cast<Real>(1.0E-4F);
          Int vertex = 0;
          for (Int k = 0; k < 4; ++k) {
            if (std::abs(p[0] - q.x[k][0]) <= tol && std::abs(p[1] - q.x[k][1]) <= tol &&
                std::abs(p[2] - q.x[k][2]) <= tol)
              vertex = k + 1;
          }
          if (vertex > 0) {
            Real s1[4], d1[4];
            DSQVER(layout.data(), vertex, s, d);
            DSQREG(layout.data(), p.data(), wlev, s1, d1, 1);
            for (int k = 0; k < 4; ++k) s[k] += s1[k], d[k] += d1[k];
          } else {
            DSQREG(layout.data(), p.data(), wlev, s, d, 0);
          }
        }
        for (Int k = 0; k < q.m; ++k) {
          dip[static_cast<std::size_t>(k * rows + row - 1)] = d[k];
          sour[static_cast<std::size_t>(k * rows + row - 1)] = s[k];
          if (trace)
            writeMessage(std::string(q.m == 3 ? "  Tri: SOURF=" : "  Quad: SOURF=") +
                         realField("(1P,E14.6)", s[k]) + " DIPF=" +
                         realField("(1P,E14.6)", d[k]) + " IROW=" + intField(row, 6) +
                         " ISE=" + intField(ISE, 6));
        }
      }
    }
    // Each image's vertex values go to the columns of its nodes, vertex by vertex.
    for (Int m = 1; m <= ncase; ++m) {
      const Int row = (m - 1) * h.nig + 1;
      for (Int k = 0; k < panel.m; ++k) {
        const Int col = columns[static_cast<std::size_t>(m - 1)][static_cast<std::size_t>(k)];
        if (col < 1 || col >= static_cast<Int>(columnPart.size())) return fail(-40, &panel);
        const Int part = columnPart[static_cast<std::size_t>(col)];
        const std::size_t at = static_cast<std::size_t>(k * rows + row - 1);
        const auto n = static_cast<std::size_t>(h.nig);
        if (!stripsA->add(part, col, row, std::span<const Real>(dip.data() + at, n)))
          return fail(-40, &panel);
        if (!stripsB->add(part, col, row, std::span<const Real>(sour.data() + at, n)))
          return fail(-42, &panel);
      }
    }
  }
  --ISE;
  if (!stripsA->flush()) return fail(-44, &panel);
  if (!stripsB->flush()) return fail(-45, &panel);
}

// Surface matrices of one element: WEIGHT(i, j) the integral of N_i N_j (times |n| for C) and
// NORMAL(i, j) that of N_i N_j n.
void surfaceMatrices(std::string_view name, Int want, Int IELT, Int ISE, Int IAMDI, Int IPC,
                     Int IPL, const Int* IXYSYM, Int NIG, Int& IERR) {
  IERR = 0;
  Panel panel;
  auto fail = [&](Int flag, const Panel* p) {
    IERR = flag;
    errorBlock(name, flag, IELT, ISE, p);
  };
  HullData h;
  if (!hullData(IELT, h)) return fail(-1, nullptr);
  if (const Int f = readPanel(h, ISE, panel); f < 0) return fail(f == -3 ? -2 : -1, &panel);
  if (panel.m != want) return fail(-1, &panel);
  const Int m = panel.m;
  Real area[4][4] = {}, normal[4][4][3] = {};
  if (m == 3) {
    const auto& v = panel.x;
    const Real e2[3] = {v[1][0] - v[0][0], v[1][1] - v[0][1], v[1][2] - v[0][2]};
    const Real e3[3] = {v[2][0] - v[0][0], v[2][1] - v[0][1], v[2][2] - v[0][2]};
    const Real n[3] = {e2[1] * e3[2] - e2[2] * e3[1], e2[2] * e3[0] - e2[0] * e3[2],
                       e2[0] * e3[1] - e2[1] * e3[0]};
    const Real nabs = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        const Real w = i == j ? 1.0 / 12 : 1.0 / 24;
        area[i][j] = w * nabs;
        for (int c = 0; c < 3; ++c) normal[i][j][c] = w * n[c];
      }
    }
  } else {
    std::array<Real, 12> layout{};
    for (Int k = 0; k < 4; ++k) {
      for (int i = 0; i < 3; ++i) layout[static_cast<std::size_t>(i * 4 + k)] = panel.x[k][i];
    }
    for (Real xi : {-kGauss, kGauss}) {
      for (Real eta : {-kGauss, kGauss}) {
        Real shape[4], rn[3], jac = 0.0;
        for (Int k = 0; k < 4; ++k) QUSHAP(k + 1, xi, eta, shape[k]);
        QUGEOM(layout.data(), xi, eta, rn, jac, 1);
        for (int i = 0; i < 4; ++i) {
          for (int j = 0; j < 4; ++j) {
            const Real w = 0.25 * shape[i] * shape[j];
            area[i][j] += w * jac;
            for (int c = 0; c < 3; ++c) normal[i][j][c] += w * rn[c];
          }
        }
      }
    }
    for (auto& row : area)
      for (Real& v : row) v *= 4;
    for (auto& row : normal)
      for (auto& col : row)
        for (Real& v : col) v *= 4;
  }
  std::span<Real> wsub(WORK(), static_cast<std::size_t>(safe.MAXSUB() * safe.MAXSUB()));
  const Int ncase = caseCount(IXYSYM);
  for (Int c = 1; c <= ncase; ++c) {
    bool mx = false, my = false;
    if (c == 2) (IXYSYM[0] == 0 ? my : mx) = true;
    if (c == 3) mx = my = true;
    if (c == 4) my = true;
    for (Int i = 0; i < m; ++i) {
      for (Int j = 0; j < m; ++j) {
        const Int p = panel.node[j], q = panel.node[i];
        Real block[3] = {normal[i][j][0], normal[i][j][1], normal[i][j][2]};
        if (mx) block[0] = -block[0];
        if (my) block[1] = -block[1];
        Int ierr = 0;
        TRAM82(block, IAMDI, IPL, (c - 1) * 3 * NIG + 3 * p - 2, (c - 1) * NIG + q, 3, 1, wsub,
               2, ierr);
        if (ierr < 0) return fail(-7, &panel);
        Real value = area[i][j];
        TRAM82(&value, IAMDI, IPC, (c - 1) * NIG + p, (c - 1) * NIG + q, 1, 1, wsub, 2, ierr);
        if (ierr < 0) return fail(-7, &panel);
      }
    }
  }
}

}  // namespace

void HMAL80(Int NROW, Int NSYM, Int IAMDI, Int& IPMDIH, Int& NRPSYM, Int& IERR) {
  IERR = 0;
  IPMDIH = 0;
  const Int maxsub = std::max<Int>(safe.MAXSUB(), 1);
  NRPSYM = NROW / maxsub + (NROW % maxsub != 0 ? 1 : 0);
  const Int nrp = NSYM * NRPSYM;
  std::vector<Int> rec{0, 0, 2, 42, 0, nrp, -1, 1};
  Int row = 1;
  for (Int s = 0; s < NSYM; ++s) {
    for (Int p = 1; p <= NRPSYM; ++p) {
      row += std::min(maxsub, NROW - (p - 1) * maxsub);
      rec.push_back(row);
    }
  }
  const Int ip = IACD03(IAMDI, static_cast<Int>(rec.size()));
  Int at = ip;
  if (safe.IERR() >= 0 && ip > 0) NCDW01(IAMDI, at, static_cast<Int>(rec.size()), rec.data());
  if (safe.IERR() < 0 || ip < 1) {
    IERR = -1;
    writeMessageBlanks(1);
    writeMessage(" *** ERROR RETURN FROM HMAL80");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    writeMessage("     WITH INPUT PARAMETERS:     NROW =" + intField(NROW, 8) + "  NSYM =" +
                 intField(NSYM, 3));
    return;
  }
  IPMDIH = ip;
}

void HMTR80(Int IELT, Int ISE, Int IAMDI, Int IPMDIA, Int IPMDIB, const Int* IXYSYM,
            const Real* RXYSYM, Int& IERR) {
  const Int want[1] = {3};
  Int failed = 0;
  dipoleSourceMatrices(want, IELT, ISE, IAMDI, IPMDIA, IPMDIB, IXYSYM, RXYSYM, failed, IERR);
}

void HMQU80(Int IELT, Int ISE, Int IAMDI, Int IPMDIA, Int IPMDIB, const Int* IXYSYM,
            const Real* RXYSYM, Int& IERR) {
  const Int want[1] = {4};
  Int failed = 0;
  dipoleSourceMatrices(want, IELT, ISE, IAMDI, IPMDIA, IPMDIB, IXYSYM, RXYSYM, failed, IERR);
}

void hullDipoleSourceMatrices(Int IELT, std::span<const Int> WANT, Int IAMDI, Int IPMDIA,
                              Int IPMDIB, const Int* IXYSYM, const Real* RXYSYM, Int& ISE,
                              Int& IERR, std::size_t STRIPWORDS) {
  dipoleSourceMatrices(WANT, IELT, 1, IAMDI, IPMDIA, IPMDIB, IXYSYM, RXYSYM, ISE, IERR,
                       STRIPWORDS);
}

void SETCTR(Int IELT, Int ISE, Int IAMDI, Int IPC, Int IPL, const Int* IXYSYM, Int NIG,
            Int& IERR) {
  surfaceMatrices("SETCTR", 3, IELT, ISE, IAMDI, IPC, IPL, IXYSYM, NIG, IERR);
}

void SETCQU(Int IELT, Int ISE, Int IAMDI, Int IPC, Int IPL, const Int* IXYSYM, Int NIG,
            Int& IERR) {
  surfaceMatrices("SETCQU", 4, IELT, ISE, IAMDI, IPC, IPL, IXYSYM, NIG, IERR);
}

void HTRA80(Int IPMDIA, Int IPMDIB, Int NCASE, Int& IERR) {
  IERR = 0;
  if (NCASE == 1) return;
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessageBlanks(1);
    writeMessage(" *** ERROR RETURN FROM HTRA80");
    writeMessage("     ERROR FLAG =" + intField(flag, 5));
    writeMessage("     WITH INPUT PARAMETERS:     IPMDIA =" + intField(IPMDIA, 8) +
                 "  IPMDIB =" + intField(IPMDIB, 8) + "  NCASE =" + intField(NCASE, 3));
  };
  if (NCASE == 3 || NCASE > 4 || NCASE < 1 || IPMDIA < 1 || IPMDIB < 1) return fail(-3);
  // Target block positions (row case, column case) of case block b of the first column.
  static const std::vector<std::vector<std::array<Int, 2>>> two{{{2, 2}}, {{1, 2}}};
  static const std::vector<std::vector<std::array<Int, 2>>> four{
      {{2, 2}, {3, 3}, {4, 4}}, {{1, 2}, {3, 4}, {4, 3}}, {{1, 3}, {2, 4}, {4, 2}},
      {{1, 4}, {2, 3}, {3, 2}}};
  const auto& targets = NCASE == 2 ? two : four;
  for (Int ip : {IPMDIA, IPMDIB}) {
    std::vector<Int> mdi;
    if (!readMdi(41, ip, mdi)) return fail(-1);
    const MdiCopy c{mdi.data()};
    if (c.type() != 5) return fail(-3);
    const Int nr = c.NRP() / NCASE, nc = c.NCP() / NCASE;
    for (Int b = 1; b <= NCASE; ++b) {
      std::vector<Int> irp, icp;
      for (const auto& t : targets[static_cast<std::size_t>(b - 1)]) {
        irp.push_back((t[0] - 1) * nr + 1);
        icp.push_back((t[1] - 1) * nc + 1);
      }
      Int ierr = 0;
      TRAP21(mdi.data(), mdi.data(), static_cast<Int>(irp.size()), nr, nc, (b - 1) * nr + 1, 1,
             irp.data(), icp.data(), ierr);
      if (ierr < 0) return fail(-2);
    }
  }
}

void HDEP80(Int IELT, Real& WATDEP, Int& IERR) {
  IERR = 0;
  WATDEP = 0.0;
  auto fail = [&](Int flag) {
    IERR = flag;
    loadErrorReturn("HDEP80", flag, IELT);
  };
  HullData h;
  if (!hullData(IELT, h)) return fail(-1);
  std::array<Real, 12> card{};
  if (readHydmCard(IELT, card) < 0) return fail(-2);
  for (Int j = 1; j <= h.nig; ++j) {
    std::array<Real, 3> x{};
    if (const Int got = coordinates(h, j, x); got != 0) return fail(got < 0 ? -1 : -5);
    WATDEP = std::max(WATDEP, card[1] - x[2]);
  }
}

void HPAK80(Int IELT, Int NSYM, Int& IPA, Int& IPB, Int& NIGW, Int& IERR) {
  IERR = 0;
  IPA = IPB = NIGW = 0;
  const Int ipsw = safe.IPSW08();
  if (ipsw > 2) {
    writeMessage(" ENTERING HPAK80");
    writeMessage("     WITH INPUT PARAMETERS:");
    writeMessage("     IELT =" + intField(IELT, 8) + "   NSYM =" + intField(NSYM, 3));
  }
  // The output parameters and the leaving line, after a failure as after success.
  auto leave = [&] {
    if (ipsw <= 2) return;
    writeMessage("     WITH OUTPUT PARAMETERS:");
    writeMessage("     IPA =" + intField(IPA, 8) + "   IPB =" + intField(IPB, 8) + "   NIGW =" +
                 intField(NIGW, 8) + "   IERR =" + intField(IERR, 5));
    writeMessage(" LEAVING HPAK80");
  };
  auto fail = [&](Int flag) {
    IERR = flag;
    loadErrorReturn("HPAK80", flag, IELT);
    leave();
  };
  const Int sub = safe.MAXSUB() * safe.MAXSUB();
  if (safe.NWORK() < sub + 101) {
    writeMessage("     NWORK EXCEEDED");
    return fail(-6);
  }
  HullData h;
  if (!hullData(IELT, h)) return fail(-1);
  std::array<Real, 12> card{};
  if (readHydmCard(IELT, card) < 0) return fail(-2);
  Real depth = 0.0;
  Int ierr = 0;
  HDEP80(IELT, depth, ierr);
  if (ierr < 0) return fail(-2);
  const Real tol = (std::abs(card[7]) <= 1.0E-10 ? 0.001 : card[7]) * depth;
  std::vector<Int> wet;
  for (Int j = 1; j <= h.nig; ++j) {
    std::array<Real, 3> x{};
    if (coordinates(h, j, x) != 0) return fail(-1);
    if (x[2] - card[1] < -tol) wet.push_back(j);
  }
  NIGW = static_cast<Int>(wet.size());
  if (NIGW == 0) {
    // Packing matrices without a column would hand zero-order matrices on to the solution.
    writeMessage("     NO NODE OF THE SUPERELEMENT IS BELOW THE WATER LEVEL");
    return fail(-3);
  }
  Int file = ICDR00(58, 36);
  if (safe.IERR() < 0) return fail(-1);
  std::span<Real> wsub(WORK(), static_cast<std::size_t>(sub));
  // The packing matrix of FREEDOMS freedoms per node.
  auto pack = [&](Int freedoms, Int& ip) -> bool {
    Int rows = 0, cols = 0, nrp = 0, f = 0;
    HMAL80(freedoms * h.nig, NSYM, 41, rows, nrp, f);
    if (f < 0) return false;
    HMAL80(freedoms * NIGW, NSYM, 41, cols, nrp, f);
    if (f < 0) return false;
    ip = MPAR03(41, rows, 41, cols, 41, 42, 5, -1);
    if (ip <= 0 || safe.IERR() < 0) return false;
    Int use = file;
    ALSZ03(41, ip, use);
    std::vector<Int> mdi;
    if (safe.IERR() < 0 || !readMdi(41, ip, mdi)) return false;
    Int old[5] = {0, 0, 0, 0, 0};
    Real one = 1.0;
    for (Int m = 0; m < NSYM; ++m) {
      for (Int w = 0; w < NIGW; ++w) {
        const Int n = wet[static_cast<std::size_t>(w)];
        for (Int d = 1; d <= freedoms; ++d) {
          TRAW21(1, one, mdi.data(), m * freedoms * h.nig + freedoms * (n - 1) + d,
                 m * freedoms * NIGW + freedoms * w + d, old, wsub, f);
          if (f < 0) return false;
        }
      }
    }
    old[0] = 1;
    TRAW21(1, one, mdi.data(), 1, 1, old, wsub, f);
    return f >= 0;
  };
  if (!pack(1, IPA) || !pack(3, IPB)) return fail(-2);
  // The node packing matrix with its blocks' values.
  if (ipsw > 4) PRSM05(41, IPA, 3);
  leave();
}

void HYGM80(Int IELT, Int IPAM, Int IPFINM, Int MODSIZ, Int NCASE, Int KSYM, Int& IERR) {
  IERR = 0;
  const bool trace = safe.IPSW08() > 3;
  if (trace) writeMessage(" ENTERING HYGM80");
  const Int nb = 3 * MODSIZ;
  std::span<Real> wsub(WORK(), static_cast<std::size_t>(safe.MAXSUB() * safe.MAXSUB()));
  std::vector<Real> block(static_cast<std::size_t>(nb * nb));
  // MX, MY, MZ of the block of IP at case rows I and columns J.
  auto sums = [&](Int ip, Int I, Int J, std::array<Real, 3>& m) -> bool {
    Int ierr = 0;
    TRAM82(block.data(), 41, ip, (I - 1) * nb + 1, (J - 1) * nb + 1, nb, nb, wsub, -1, ierr);
    if (ierr < 0) return false;
    m = {0.0, 0.0, 0.0};
    for (Int i = 0; i < MODSIZ; ++i)
      for (Int j = 0; j < MODSIZ; ++j)
        for (Int d = 0; d < 3; ++d)
          m[static_cast<std::size_t>(d)] +=
              block[static_cast<std::size_t>((3 * j + d) * nb + 3 * i + d)];
    return true;
  };
  auto fail = [&]() {
    IERR = -2;
    loadErrorReturn("HYGM80", IERR, IELT);
  };
  std::array<Real, 3> m{};
  if (NCASE > 1) {
    writeMessageBlanks(1);
    writeMessage("        MASS, SUMMED FROM BIG MASS MATRIX:");
    writeMessageBlanks(1);
    for (Int I = 1; I <= NCASE; ++I) {
      for (Int J = 1; J <= NCASE; ++J) {
        if (!sums(IPAM, I, J, m)) return fail();
        writeMessage("     ICASE =" + intField(I, 3) + " JCASE =" + intField(J, 3) +
                     "  XMASS =" + realField("(1P,E12.4)", m[0]) + "  YMASS =" +
                     realField("(1P,E12.4)", m[1]) + "  ZMASS =" + realField("(1P,E12.4)", m[2]));
      }
    }
  }
  if (!sums(IPFINM, 1, 1, m)) return fail();
  CHGLIN(1);
  writeMessageBlanks(1);
  const char* texts[3] = {"        Global added mass:           MX =",
                          "                                     MY =",
                          "                                     MZ ="};
  for (int k = 0; k < 3; ++k) {
    const std::string line = texts[k] + realField("(1P,E14.4)", m[static_cast<std::size_t>(k)]);
    WRLINE(std::string_view(line));
    writeMessage(line);
  }
  if (NCASE > 1) {
    CHGLIN(1);
    const std::string line = KSYM == 1 ? "        Symmetric " : "        Antisymmetric ";
    WRLINE(std::string_view(line));
    writeMessage(line);
  }
  CHGLIN(10);
  writeMessageBlanks(1);
  if (trace) writeMessage(" LEAVING HYGM80");
}

void hullFreeTerms(Int IELT, const Int* IXYSYM, const Real* RXYSYM, Real WLEV, Real* C,
                   Int& IERR) {
  IERR = 0;
  HullData h;
  auto fail = [&](Int flag) {
    IERR = flag;
    errorBlock("hullFreeTerms", flag, IELT, 0, nullptr);
  };
  if (!hullData(IELT, h)) return fail(-1);
  const Int nse = ICDR00(11, 14 * (IELT - 1) + 1), ncase = caseCount(IXYSYM);
  if (safe.IERR() < 0) return fail(-1);
  std::vector<std::array<Real, 3>> x(static_cast<std::size_t>(h.nig));
  for (Int j = 1; j <= h.nig; ++j) {
    if (const Int got = coordinates(h, j, x[static_cast<std::size_t>(j - 1)]); got != 0)
      return fail(got < 0 ? -1 : -3);
  }
  std::vector<Real> angle(static_cast<std::size_t>(h.nig), 0.0);
  for (Int e = 1; e <= nse; ++e) {
    Panel panel;
    if (const Int f = readPanel(h, e, panel); f < 0) return fail(f);
    for (Int m = 1; m <= ncase; ++m) {
      const Panel q = image(panel, m, IXYSYM, RXYSYM);
      for (int surface = 0; surface < 2; ++surface) {
        // The water-surface mirror, its vertices reversed so that its normal stays inward.
        std::array<std::array<Real, 3>, 4> v{};
        for (Int k = 0; k < q.m; ++k) {
          v[static_cast<std::size_t>(k)] = surface == 0 ? q.x[k] : q.x[q.m - 1 - k];
          if (surface == 1) v[static_cast<std::size_t>(k)][2] = 2 * WLEV - v[static_cast<std::size_t>(k)][2];
        }
        for (Int j = 0; j < h.nig; ++j) {
          const Real* p = x[static_cast<std::size_t>(j)].data();
          Real a = triangleSolidAngle(p, v[0].data(), v[1].data(), v[2].data());
          if (q.m == 4) {
            // A warped quadrilateral: the mean of its two splits into triangles, which does
            // not depend on the vertex the list starts at nor on its direction, so that a
            // mirrored panel (vertices reversed) gives its node the same free term.
            a += triangleSolidAngle(p, v[0].data(), v[2].data(), v[3].data());
            a += triangleSolidAngle(p, v[1].data(), v[2].data(), v[3].data());
            a += triangleSolidAngle(p, v[1].data(), v[3].data(), v[0].data());
            a *= 0.5;
          }
          angle[static_cast<std::size_t>(j)] -= a;  // inward normals face the node
        }
      }
    }
  }
  // The solid angle seen through the panels is that of the inside: the fluid's is 4·pi less.
  for (Int m = 0; m < ncase; ++m) {
    for (Int j = 0; j < h.nig; ++j)
      C[m * h.nig + j] = 4 * std::numbers::pi - angle[static_cast<std::size_t>(j)];
  }
}

void HYAV80(Int IELT, Int IPC, Int IPL, const Int* IXYSYM, const Real* RXYSYM, Int MODSIZ,
            Int& IERR) {
  IERR = 0;
  const bool trace = safe.IPSW08() > 3;
  if (trace) writeMessage(" ENTERING HYAV80");
  auto fail = [&](Int flag) {
    IERR = flag;
    loadErrorReturn("HYAV80", flag, IELT);
  };
  PRTTXT(static_cast<int>(safe.IW()), "");
  const std::string title =
      "                               Special superelement for hydrodynamic added mass";
  WRLINE(std::string_view(title));
  writeMessage(title);
  CHGLIN(2);
  writeMessageBlanks(1);
  WRLINE(std::string_view("     Computed data:"));
  writeMessageBlanks(1);
  HullData h;
  if (!hullData(IELT, h)) return fail(-1);
  const Int n = MODSIZ, ncase = caseCount(IXYSYM);
  std::span<Real> wsub(WORK(), static_cast<std::size_t>(safe.MAXSUB() * safe.MAXSUB()));
  std::vector<Real> block(static_cast<std::size_t>(3 * n * n));
  std::vector<std::array<Real, 3>> x(static_cast<std::size_t>(n));
  for (Int j = 1; j <= n; ++j) {
    if (coordinates(h, j, x[static_cast<std::size_t>(j - 1)]) != 0) return fail(-1);
  }
  Real area = 0.0, sx = 0.0, sy = 0.0;
  for (Int m = 1; m <= ncase; ++m) {
    Int ierr = 0;
    TRAM82(block.data(), 41, IPC, (m - 1) * n + 1, (m - 1) * n + 1, n, n, wsub, -1, ierr);
    if (ierr < 0) return fail(-2);
    for (Int k = 0; k < n * n; ++k) area += block[static_cast<std::size_t>(k)];
    TRAM82(block.data(), 41, IPL, (m - 1) * 3 * n + 1, (m - 1) * n + 1, 3 * n, n, wsub, -1,
           ierr);
    if (ierr < 0) return fail(-2);
    bool mx = false, my = false;
    if (m == 2) (IXYSYM[0] == 1 ? mx : my) = true;
    if (m == 3) mx = my = true;
    if (m == 4) my = true;
    for (Int j = 0; j < n; ++j) {
      Real xj = x[static_cast<std::size_t>(j)][0], yj = x[static_cast<std::size_t>(j)][1];
      if (mx) xj = 2 * RXYSYM[0] - xj;
      if (my) yj = 2 * RXYSYM[1] - yj;
      for (Int i = 0; i < n; ++i) {
        sx += xj * block[static_cast<std::size_t>(j * 3 * n + 3 * i)];
        sy += yj * block[static_cast<std::size_t>(j * 3 * n + 3 * i + 1)];
      }
    }
  }
  const Real values[3] = {area / static_cast<Real>(ncase), -sx / static_cast<Real>(ncase),
                          -sy / static_cast<Real>(ncase)};
  const char* texts[3] = {"        Wetted surface area             =",
                          "        Volume below water level, by Lx =",
                          "                                  by Ly ="};
  for (int k = 0; k < 3; ++k) {
    if (k < 2) CHGLIN(1);
    const std::string line = texts[k] + realField("(1P,E14.4)", values[k]);
    WRLINE(std::string_view(line));
    writeMessage(line);
  }
  writeMessageBlanks(1);
  if (trace) writeMessage(" LEAVING HYAV80");
}

void symmetryPlaneNodes(Int IELT, const Int* IXYSYM, const Real* RXYSYM, std::vector<Int>& NODES,
                        Int& IERR) {
  IERR = 0;
  NODES.clear();
  HullData h;
  if (!hullData(IELT, h)) {
    IERR = -1;
    return errorBlock("symmetryPlaneNodes", IERR, IELT, 0, nullptr);
  }
  const int axis = IXYSYM[0] != 0 ? 0 : 1;
  if (IXYSYM[axis] == 0) return;
  // The vertex match of the panel integrals: a node this near the plane is its own image.
  const Real tol = static_cast<Real>(1.0E-4F);
  for (Int j = 1; j <= h.nig; ++j) {
    std::array<Real, 3> x{};
    if (const Int got = coordinates(h, j, x); got != 0) {
      IERR = got < 0 ? -1 : -3;
      return errorBlock("symmetryPlaneNodes", IERR, IELT, 0, nullptr);
    }
    if (std::abs(x[static_cast<std::size_t>(axis)] - RXYSYM[axis]) <= tol) NODES.push_back(j);
  }
}

}  // namespace pelmox
