// Creation of the task pool from the superelement hierarchy: see the header. Every area is a
// bounds-checked span; a table or image that would run beyond its area is refused with the
// routine's own lines, never written past.
#include "parallel/pool_creation.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <string>
#include <unordered_map>
#include <vector>

#include "control/line_helpers.hpp"
#include "parallel/hierarchy_tree.hpp"
#include "parallel/named_variables.hpp"
#include "parallel/task_pool.hpp"
#include "platform/format_engine.hpp"
#include "platform/io_status.hpp"
#include "platform/units.hpp"
#include "shell/dates_and_clocks.hpp"
#include "shell/file_opening.hpp"
#include "shell/text_utilities.hpp"

namespace pelmox {
namespace {

constexpr int kHierarchyUnit = 4;

void put(Int unit, std::string_view text) { writeLine(static_cast<int>(unit), text); }

// Word I (1-based) of a span, 0 outside it.
template <class T>
T wordOf(std::span<T> s, Int i) {
  return (i >= 1 && i <= static_cast<Int>(s.size())) ? s[std::size_t(i - 1)] : T{};
}

Int ceilDiv(Int a, Int b) { return (a + b - 1) / b; }

// One entry of the type table while it is read: its words e0.. and the occurrence of the
// HIERARCH record that created it.
struct Entry {
  std::vector<Int> e;
  Int nsub() const { return e[7]; }
};

struct Occurrence {
  Int ihref, type, itref;
};

// The reading of the top superelement's input interface file.
class HierarchyReader {
 public:
  HierarchyReader(Int unit, Int htop) : unit_(unit), htop_(htop) {}

  // Reads pass 1 (HIERARCH) or 2 (HSUPSTAT, HSUPTRAN). 0, or an OVER85 status.
  Int pass(bool first) {
    first_ = first;
    std::string line;
    Int skip = 0;
    remaining_ = 0;
    current_.clear();
    for (;;) {
      const int ios = readLine(kHierarchyUnit, line);
      if (ios == ios::kEndOfFile) return 0;
      if (ios != 0) return readError(line, ios);
      if (skip > 0) {
        --skip;
        continue;
      }
      const std::string name = padded(line.substr(0, std::min<std::size_t>(8, line.size())), 8);
      std::array<Real, 4> v{};
      const std::string rest = line.size() > 8 ? line.substr(8) : std::string();
      const int st = readText("(4E16.8)", rest, {{FmtItem(v[0]), FmtItem(v[1]), FmtItem(v[2]),
                                                  FmtItem(v[3])}});
      if (st != 0) return readError(name, st);
      if (isBlankText(name)) {
        if (remaining_ > 0) add(v);
        if (remaining_ <= 0 && !current_.empty()) {
          if (const Int s = complete(); s != 0) return s;
        }
        continue;
      }
      remaining_ = 0;
      current_.clear();
      const std::string_view n = trimmedRight(name);
      if (n == "IEND") return 0;
      if (n == "IDENT") identLevel_ = nearestInt(v[0]);
      if (n == "DATE" || n == "TEXT") skip = std::max<Int>(0, nearestInt(v[2]));
      if (n.starts_with("TD"))
        skip = std::max<Int>(0, nearestInt(v[2]) / 100) + std::max<Int>(0, nearestInt(v[3]) / 100);
      const bool wanted = first_ ? n == "HIERARCH" : (n == "HSUPSTAT" || n == "HSUPTRAN");
      if (!wanted) continue;
      const Int words = nearestInt(v[0]);
      if (words < 1 || words > 4 * kHierarchyRecords + 16) return readError(name, 0);
      recordName_ = std::string(n);
      current_.assign(v.begin(), v.end());
      remaining_ = words - 4;
      if (remaining_ <= 0) {
        if (const Int s = complete(); s != 0) return s;
      }
    }
  }

  // Builds Q from what was read; 0, -3 or -4.
  Int finish(Int& NTYP, Int& KTYP, Int& KPOS, std::span<Int> Q) {
    KTYP = 1;
    if (entries_.empty()) {
      if (identLevel_ != 1) return -3;
      if (Q.size() < 14) return -4;
      const std::array<Int, 14> one{1, 13, htop_, 1, 100, 1000, 200, 50, 0, 0, 0, 0, 0, 0};
      std::copy(one.begin(), one.end(), Q.begin());
      NTYP = 1;
      KPOS = 3;
      return 0;
    }
    NTYP = static_cast<Int>(entries_.size());
    std::unordered_map<Int, Int> typeOf;
    for (const Occurrence& o : occurrences_) typeOf.emplace(o.ihref, o.type);
    Int total = 0;
    for (const Entry& en : entries_) total += static_cast<Int>(en.e.size());
    if (NTYP + 1 + total > static_cast<Int>(Q.size())) return -4;
    Int j = 1;
    KPOS = NTYP + 2;
    Int at = KPOS;
    for (Int t = 0; t < NTYP; ++t) {
      Entry& en = entries_[std::size_t(t)];
      for (Int m = 0; m < en.nsub(); ++m) {
        auto found = typeOf.find(en.e[std::size_t(8 + m)]);
        if (found != typeOf.end()) en.e[std::size_t(8 + m)] = found->second;
      }
      Q[std::size_t(t)] = j;
      for (Int w : en.e) Q[std::size_t(at++ - 1)] = w;
      j += static_cast<Int>(en.e.size());
    }
    Q[std::size_t(NTYP)] = j;
    return 0;
  }

  // The lines of status -1.
  void printReadError(Int iuprint) const {
    put(iuprint, " OVER85: IDC,CURR,NTASK,First:" + padded(lastName_, 8) + padded(recordName_, 8) +
                     intField(static_cast<Int>(entries_.size()), 4) +
                     padded(first_ ? "    TRUE" : "   FALSE", 8));
    put(iuprint, "     Error from reading HIERARCH records");
    put(iuprint, "     IOS  = " + intField(ios_, 8));
    put(iuprint, "");
  }
  Int badReference() const { return badReference_; }

 private:
  Int readError(std::string_view name, Int ios) {
    lastName_ = std::string(name.substr(0, std::min<std::size_t>(8, name.size())));
    ios_ = ios;
    return -1;
  }
  void add(const std::array<Real, 4>& v) {
    current_.insert(current_.end(), v.begin(), v.end());
    remaining_ -= 4;
  }
  Int w(Int k) const {
    return k >= 1 && k <= static_cast<Int>(current_.size()) ? nearestInt(current_[std::size_t(k - 1)])
                                                            : 0;
  }
  Entry* entryOfType(Int type) {
    for (Entry& en : entries_)
      if (en.e[0] == type) return &en;
    return nullptr;
  }

  Int complete() {
    const std::string name = recordName_;
    remaining_ = 0;
    Int status = 0;
    if (name == "HIERARCH") status = hierarch();
    else if (name == "HSUPSTAT") hsupstat();
    else if (name == "HSUPTRAN") status = hsuptran();
    current_.clear();
    return status;
  }

  Int hierarch() {
    if (static_cast<Int>(occurrences_.size()) >= kHierarchyRecords) return -4;
    const Int words = w(1), nsub = w(8);
    if (nsub < 0 || 8 + nsub > words) return readError(recordName_, 0);
    occurrences_.push_back({w(2), w(3), w(6)});
    if (entryOfType(w(3)) != nullptr) return 0;
    Entry en;
    en.e.assign(std::size_t(words + nsub + 4), 0);
    en.e[0] = w(3);
    en.e[1] = w(5);
    en.e[2] = w(5) > 1 ? nsub : 0;
    en.e[6] = w(6);
    en.e[7] = nsub;
    for (Int m = 0; m < nsub; ++m) en.e[std::size_t(8 + m)] = w(9 + m);
    en.e[std::size_t(8 + nsub)] = w(7);
    entries_.push_back(std::move(en));
    return 0;
  }

  void hsupstat() {
    Entry* en = entryOfType(w(2));
    if (en == nullptr) return;  // statistics of a type outside the hierarchy change nothing
    const Int nsub = en->nsub();
    en->e[3] = w(3);
    en->e[4] = w(4);
    en->e[5] = w(5);
    en->e[2] = en->e[1] > 1 ? nsub : w(6) + 1;
    if (w(1) >= 9) {
      en->e[std::size_t(9 + nsub)] = w(7);
      en->e[std::size_t(10 + nsub)] = w(8);
      en->e[std::size_t(11 + nsub)] = w(9);
    }
  }

  Int hsuptran() {
    const Int ref = w(2);
    auto occ = std::find_if(occurrences_.begin(), occurrences_.end(),
                            [&](const Occurrence& o) { return o.itref == ref; });
    if (occ == occurrences_.end()) {
      badReference_ = ref;
      return -5;
    }
    std::vector<Real> r(current_);
    r.resize(18, 0.0);
    Int nonid = 0, kind = 0;
    TRKD85(r, nonid, kind);
    const Entry* s = entryOfType(occ->type);
    Int code = 0;
    if (s != nullptr) {
      const Int w7 = s->e[std::size_t(9 + s->nsub())];
      if (nonid != 0 || w7 != 0) code = kind == 2 ? s->e[4] : -s->e[4];
    }
    for (Entry& en : entries_) {
      for (Int m = 1; m <= en.nsub(); ++m) {
        if (en.e[std::size_t(7 + m)] == occ->ihref) {
          en.e[std::size_t(11 + en.nsub() + m)] = code;
          return 0;
        }
      }
    }
    return 0;
  }

  Int unit_, htop_;
  bool first_ = true;
  std::vector<Real> current_;
  Int remaining_ = 0, identLevel_ = 0, ios_ = 0, badReference_ = 0;
  std::string recordName_, lastName_;
  std::vector<Entry> entries_;
  std::vector<Occurrence> occurrences_;
};

}  // namespace

void OVER85(std::string_view PREFIX, Int HTOP, Int& NTYP, Int& KTYP, Int& KPOS,
            std::span<Int> Q, Int& IERR) {
  IERR = 0;
  NTYP = 0;
  KTYP = 1;
  KPOS = 0;
  if (!Q.empty()) Q[0] = 1;
  const Int iprint = namedInteger("PARCOM+IPRINT");
  const Int iuprint = namedInteger("PARCOM+IUPRINT");
  std::string digits(12, ' ');
  Int4 count = 0;
  INTTXT(static_cast<Int4>(HTOP), "LEFT", digits, 12, count);
  const std::string name = "T" + std::string(trimmedRight(digits)).substr(0, 5);
  std::string full(80, ' ');
  FILNAM(PREFIX, name, ".FEM", full);
  // The reason of a failure goes on the print file too, where the pool set-up's check names
  // only its consequence ("FEM-files not found.").
  const bool printToo = iuprint != 6 && inquireUnit(6).open;
  auto say = [&](std::string_view text) {
    put(iuprint, text);
    if (printToo) put(6, text);
  };
  auto errorLine = [&] {
    say("");
    say(" *** ERROR RETURN FROM OVER85   *** ");
  };
  bool exists = false;
  INQFIL("", PREFIX, name, ".FEM", exists);
  Int4 status = 0;
  if (exists) OPNOLD(kHierarchyUnit, PREFIX, name, ".FEM", "OLD", "FORMATTED", status);
  if (!exists || status != 0) {
    errorLine();
    say("     There exists no TOP level superelement");
    say("     with the full name:");
    say("");
    say(full);
    say("");
    IERR = -2;
    return;
  }
  HierarchyReader reader(kHierarchyUnit, HTOP);
  Int s = reader.pass(true);
  if (s == 0) {
    rewindUnit(kHierarchyUnit);
    s = reader.pass(false);
  }
  if (s == 0) s = reader.finish(NTYP, KTYP, KPOS, Q);
  Int4 closed = 0;
  CLOSUN(kHierarchyUnit, closed);
  if (s != 0) {
    errorLine();
    if (s == -1) {
      reader.printReadError(iuprint);
      if (printToo) reader.printReadError(6);
    }
    if (s == -3) {
      say("     There exists no HIERARCH cards on the ");
      say("     TOP level superelement with the full name:");
      say("");
      say(full);
      say("");
    }
    if (s == -4)
      say(" ERROR: MAX number of retracked superelements > " + intField(kHierarchyRecords, 6));
    if (s == -5)
      say(" ERROR: No superelements with this TREF: " + intField(reader.badReference(), 6));
    IERR = s;
    NTYP = 0;
    return;
  }
  if (iprint >= 2) {
    const Int last = wordOf(std::span<const Int>(Q), NTYP + 1) + NTYP;
    std::string line;
    for (Int i = 1; i <= last; ++i) {
      line += intField(wordOf(std::span<const Int>(Q), i), 4);
      if (i % 17 == 0 || i == last) {
        put(iuprint, " " + line);
        line.clear();
      }
    }
  }
}

void ORDL85(Int NTYP, std::span<const Int> P, std::span<const Int> E, std::span<Int> ORDER,
            Int IFLAG) {
  if (IFLAG != 1 || NTYP < 1 || static_cast<Int>(ORDER.size()) < NTYP) return;
  // Levels are small numbers: a stable counting sort, types of one level in table order.
  std::vector<Int> level(static_cast<std::size_t>(NTYP));
  Int highest = 1;
  for (Int t = 1; t <= NTYP; ++t) {
    const Int l = std::max<Int>(1, wordOf(E, wordOf(P, t) + 1));
    level[std::size_t(t - 1)] = l;
    highest = std::max(highest, l);
  }
  if (highest > 4 * NTYP + 64) {  // levels too far apart for counting: sort by comparison
    std::iota(ORDER.begin(), ORDER.begin() + NTYP, Int(1));
    std::stable_sort(ORDER.begin(), ORDER.begin() + NTYP,
                     [&](Int a, Int b) { return level[std::size_t(a - 1)] < level[std::size_t(b - 1)]; });
    return;
  }
  std::vector<Int> start(static_cast<std::size_t>(highest + 2), 0);
  for (Int l : level) ++start[std::size_t(l + 1)];
  for (std::size_t l = 1; l < start.size(); ++l) start[l] += start[l - 1];
  for (Int t = 1; t <= NTYP; ++t) ORDER[std::size_t(start[std::size_t(level[std::size_t(t - 1)])]++)] = t;
}

void TRKD85(std::span<const Real> R, Int& NONID, Int& KIND) {
  auto t = [&](Int k) { return wordOf(R, k); };
  const Real t11 = t(3), t22 = t(8), t33 = t(13);
  Real s = 0.0;
  for (Int k : {3, 4, 5, 7, 8, 9, 11, 12, 13}) s += std::fabs(t(k));
  const Real d = std::fabs(t11) + std::fabs(t22) + std::fabs(t33);
  constexpr Real tol = 0.000001;
  if (s < tol) {
    NONID = 0;
    KIND = 5;
  } else if (std::fabs(s - d) <= tol) {
    const bool identity =
        std::fabs(t11 - 1) < tol && std::fabs(t22 - 1) < tol && std::fabs(t33 - 1) < tol;
    NONID = identity ? 0 : 1;
    KIND = identity ? 5 : 2;
  } else {
    NONID = 1;
    KIND = 5;
  }
}

namespace {

// FLOP85 of the words e3, e4, e5, e6 given as B, E, A, T; inline, so that FLOP85 in the pool
// creation's loop over its types overlaps the estimates of several types.
inline Int flopEstimate(Int b, Int e, Int a, Int t, Int MODE) {
  const Real B = Real(b), E = Real(e), A = Real(a), T = Real(t);
  // The fractions are the single-precision values the estimates were tuned with.
  const Real twoThirds = Real(2.0f / 3.0f), third = Real(1.0f / 3.0f), sixth = Real(1.0f / 6.0f);
  Real F = 0.0;
  if (MODE <= 1) {
    const Real F0 = 0.75 * A * A * (B - twoThirds * A);
    if (B > 2 * E)
      F = F0 + 2 * (E * (E * (B / 2 - E * third) + A * (B - A / 2) - A * E / 2) + A * E / 2);
    else if (B > E)
      F = F0 + 2 * (E * (E * (B * sixth + E * third + A / 2) + A * (1.5 - A / 2) + A * B / 2) -
                    A * B / 2);
    else
      F = F0 + 2 * E * (B * (E / 2 + A) - A * A / 2);
  } else {
    F = 2 * (B * E + A * (B - A / 2)) + 2 * T * (B + E);
  }
  const Real q = F / 1000000.0;
  Int mflop = 0;
  if (std::fabs(q) < 1.0e15) {
    // Halves away from zero, as nearestInt rounds; below 2**52 the fraction is exact, and the
    // pool creation asks this twice per type, so the rounding stays in line.
    mflop = static_cast<Int>(q);
    const Real fraction = q - static_cast<Real>(mflop);
    if (fraction >= 0.5) ++mflop;
    else if (fraction <= -0.5) --mflop;
  } else {
    mflop = nearestInt(q);
  }
  return mflop <= 1 ? 1 : mflop;
}

}  // namespace

Int FLOP85(std::span<const Int> S, Int MODE) {
  return flopEstimate(wordOf(S, 1), wordOf(S, 2), wordOf(S, 3), wordOf(S, 4), MODE);
}

namespace {

// MEMO85 with the value of "PARCOM+DHS+MAXSUB" given.
Int memoryEstimate(std::span<const Int> S, std::span<const Int> C, Int NSUB, Int maxsub) {
  const Real m = Real(maxsub);
  // S starts at e3: e4 is S(2), e5 S(3), w8 = e10+NSUB is S(8+NSUB), w9 S(9+NSUB).
  const Real B = m + Real(wordOf(S, 2)), Cc = m + Real(wordOf(S, 3)), D = m + Real(wordOf(S, 1));
  const Real g8 = std::max<Real>(0, Real(wordOf(S, 8 + NSUB)));
  const Real g9 = std::max<Real>(0, Real(wordOf(S, 9 + NSUB)));
  Real sum = (0.75 * B + Cc) * D + 0.5 * (B * B - Cc * Cc) + (D + B) * (g8 + 2 * g9) + 1000000.0;
  for (Int k = 1; k <= NSUB; ++k) {
    const Real c = Real(wordOf(C, k));
    sum += c >= 0 ? (1 + c) * c : (2 * m + std::fabs(c)) * std::fabs(c);
  }
  return static_cast<Int>(sum * 8 * Real(0.000001f));
}

}  // namespace

Int MEMO85(std::span<const Int> S, std::span<const Int> C, Int NSUB, std::optional<Int> MAXSUB) {
  return memoryEstimate(S, C, NSUB, MAXSUB ? *MAXSUB : namedInteger("PARCOM+DHS+MAXSUB"));
}

namespace {

// The pool image in W: record r, word k; writes outside W mark the image as too large.
class PoolImage {
 public:
  PoolImage(std::span<Int> w, Int start, Int nwirec) : w_(w), start_(start), nwirec_(nwirec) {}
  Int& at(Int r, Int k) {
    const Int i = start_ + (r - 1) * nwirec_ + (k - 1);
    if (r < 1 || k < 1 || k > nwirec_ || i < 1 || i > static_cast<Int>(w_.size())) {
      tooLarge = true;
      scratch_ = 0;
      return scratch_;
    }
    return w_[std::size_t(i - 1)];
  }
  // Word K (from 0) of a list that starts at record R and runs on through the records after it.
  Int& listWord(Int r, Int k) {
    const Int i = start_ + (r - 1) * nwirec_ + k;
    if (r < 1 || k < 0 || i < 1 || i > static_cast<Int>(w_.size())) {
      tooLarge = true;
      scratch_ = 0;
      return scratch_;
    }
    return w_[std::size_t(i - 1)];
  }
  // Whether list words 0..N-1 from record R lie in W (no word: true).
  bool holdsList(Int r, Int n) const {
    if (n <= 0) return true;
    const Int i = start_ + (r - 1) * nwirec_;
    return r >= 1 && i >= 1 && i + n - 1 <= static_cast<Int>(w_.size());
  }
  bool fits(Int lastRecord) const {
    return start_ + lastRecord * nwirec_ - 1 <= static_cast<Int>(w_.size());
  }
  Int* record(Int r) { return &w_[std::size_t(start_ + (r - 1) * nwirec_ - 1)]; }
  bool tooLarge = false;

 private:
  std::span<Int> w_;
  Int start_, nwirec_, scratch_ = 0;
};

}  // namespace

void CRPO85(Int IREC1, Int ICTR1, Int NTYP, std::span<const Int> P, std::span<const Int> E,
            std::span<Int> W, Int& IERR) {
  IERR = 0;
  Int4 created = 0;
  WallTimeDelta(created);
  const Int nwirec = namedInteger("MAILBX1+NWIREC");
  const Int iprint = namedInteger("PARCOM+IPRINT");
  const Int iuprint = namedInteger("PARCOM+IUPRINT");
  auto failure = [&](Int flag, std::string_view why) {
    put(iuprint, "");
    put(iuprint, " *** ERROR RETURN FROM CRPO85 *** ");
    put(iuprint, why);
    IERR = flag;
  };
  if (NTYP < 1 || nwirec < 1 || nwirec > kPoolWords || static_cast<Int>(W.size()) < NTYP + 16)
    return failure(-2, "     Limitations on size of hierachy");
  auto entry = [&](Int t, Int k) { return wordOf(E, wordOf(P, t) + k); };
  // ORDER in W(1..NTYP), the graph behind it.
  std::span<Int> order = W.first(std::size_t(NTYP));
  ORDL85(NTYP, P, E, order, 1);
  const Int nlev = entry(order[std::size_t(NTYP - 1)], 1);
  std::span<Int> graph = W.subspan(std::size_t(NTYP));
  Int next = 0, gerr = 0;
  AGRAPH(NTYP, P, E, order, graph, next, gerr);
  if (gerr != 0) return failure(-1, "     Error from AGRAPH");
  const Int nproc = namedInteger("PARCOM+NPROC");
  // The image's place in W: what fits there bounds the pool as it always has. Records of the
  // pool's own width are built in the pool itself (records IREC1 on), once every check has
  // passed, so that a refused creation leaves the pool as it was; narrower ones in W, written
  // with WRPO01 at the end.
  PoolImage image(W, NTYP + next + 2, nwirec);
  const bool inPlace = nwirec == kPoolWords && IREC1 >= 1 && IREC1 <= kPoolRecords;
  PoolImage target = inPlace ? PoolImage(std::span<Int>(shpool.words).subspan(std::size_t((IREC1 - 1) * kPoolWords)), 1, nwirec)
                             : image;
  const Int w0 = NTYP + 4 + std::max<Int>(0, nproc) / nwirec;
  const Int maxsub = namedInteger("PARCOM+DHS+MAXSUB");
  std::vector<Int> types(static_cast<std::size_t>(NTYP));
  for (Int t = 1; t <= NTYP; ++t) types[std::size_t(t - 1)] = entry(t, 0);
  TypeKeyedValues<Int> recordOfType(types);  // type -> task record (0: none yet)
  // The graph's node of every type in one walk (FIND's answers), FIND itself where it is not.
  TypeKeyedValues<Int> nodeOfType = recordOfType;  // the same keys, every value still 0
  const bool allKnown = graphNodesByType(
      std::span<const Int>(graph).first(std::size_t(std::clamp<Int>(next - 1, 0, Int(graph.size())))),
      nodeOfType);
  Int fitting = NTYP + 2;
  while (fitting >= 3 && !image.fits(fitting)) --fitting;
  // The words of each task's entry from e0, in the order of the task records: straight from
  // E when the entry lies whole in it, else copied word by word (0 beyond E) so that both read
  // alike.
  std::vector<const Int*> entryOf(static_cast<std::size_t>(NTYP));
  std::vector<std::vector<Int>> copies;
  for (Int i = 1; i <= NTYP; ++i) {
    const Int t = order[std::size_t(i - 1)];
    const Int j = wordOf(P, t), nsub = entry(t, 7);
    const Int length = std::max<Int>(13, 12 + 2 * std::max<Int>(0, nsub));
    if (j >= 1 && j - 1 + length <= static_cast<Int>(E.size())) {
      entryOf[std::size_t(i - 1)] = &E[std::size_t(j - 1)];
      continue;
    }
    std::vector<Int>& copy = copies.emplace_back(std::size_t(length));
    for (Int k = 0; k < length; ++k) copy[std::size_t(k)] = entry(t, k);
    entryOf[std::size_t(i - 1)] = copy.data();
  }
  // A task record's words run to word 24: a narrower width makes the pool too large.
  constexpr Int kLastTaskWord = 24;
  // Checks first, in the order of the task records: each record's place, its parent field
  // (FIND's answer) and the places of its lists. Nothing is written until all have passed.
  const std::span<const Int> graphWords(graph);
  std::vector<Int> parentOf(static_cast<std::size_t>(NTYP));
  Int w = w0;
  for (Int i = 1; i <= NTYP; ++i) {
    const Int r = i + 2;
    if (r > fitting) return failure(-2, "     Limitations on size of hierachy");
    const Int* e = entryOf[std::size_t(i - 1)];
    const Int type = e[0], nsub = e[7];
    if (nwirec < kLastTaskWord) image.tooLarge = true;
    Int parent = 0, word3 = 0;
    const Int* known = nodeOfType.find(type);
    if (allKnown && known != nullptr && *known > 0) {
      parent = wordOf(graphWords, *known + 3);
    } else {
      const std::array<Int, 2> asked{0, type};
      if (!FIND(asked, 1, graph, parent, word3, 1)) return failure(-2, "     Error from FIND");
    }
    parentOf[std::size_t(i - 1)] = parent;
    if (parent < 0) {
      const Int n = wordOf(graphWords, -parent);
      if (!image.holdsList(w, n)) image.tooLarge = true;
      w += ceilDiv(n, nwirec);
    }
    if (nsub > 0) {
      if (!image.holdsList(w, nsub)) image.tooLarge = true;
      w += ceilDiv(nsub, nwirec);
    }
    if (image.tooLarge) return failure(-2, "     Limitations on size of hierachy");
  }
  if (IREC1 < 1 || IREC1 + w > kPoolRecords || !image.fits(w + 1))
    return failure(-2, "     Limitations on size of hierachy");
  // The records, each written whole: header records, task records, the process table, the
  // lists (each from a fresh record, the rest of its last record 0), the empty record after
  // them and the one after that.
  // The work estimates first, in a loop of their own: each type's are independent of the
  // others', and a short loop lets the processor work on several types at once.
  std::vector<Int> estimates(static_cast<std::size_t>(2 * NTYP));
  for (Int i = 1; i <= NTYP; ++i) {
    const Int t = order[std::size_t(i - 1)];
    const Int* e = entryOf[std::size_t(i - 1)];
    const Int nsub = e[7];
    const std::span<const Int> words(e + 3, 4);  // e3, e4, e5, e6
    estimates[std::size_t(2 * (i - 1))] = FLOP85(words, 0);
    estimates[std::size_t(2 * i - 1)] = FLOP85(words, 2) *
                                        std::max<Int>(1, nsub >= 0 ? e[10 + nsub] : entry(t, 10 + nsub));
  }
  std::fill_n(target.record(1), std::size_t(2 * nwirec), Int(0));
  Int number = ICTR1;
  w = w0;
  for (Int i = 1; i <= NTYP; ++i) {
    const Int r = i + 2;
    const Int* e = entryOf[std::size_t(i - 1)];
    const Int type = e[0], nsub = e[7];
    const Int first = number;
    number += 2 * e[2];
    if (Int* record = recordOfType.find(type)) *record = r;
    Int parentField = 0, listAt = 0, listed = 0;
    const Int parent = parentOf[std::size_t(i - 1)];
    auto list = [&](const Int* words, Int n) {
      const Int records = ceilDiv(n, nwirec);
      if (n <= 0) {
        w += records;
        return;
      }
      Int* at = target.record(w);
      std::copy_n(words, n, at);
      std::fill_n(at + n, records * nwirec - n, Int(0));
      w += records;
    };
    if (parent >= 0) {
      parentField = parent;
    } else {
      const Int l = -parent, n = wordOf(graphWords, l);
      parentField = -w;
      if (l >= 1 && l - 1 + n <= static_cast<Int>(graphWords.size())) {
        list(&graphWords[std::size_t(l - 1)], n);
      } else {
        std::vector<Int> words(static_cast<std::size_t>(std::max<Int>(0, n)));
        for (Int k = 0; k < n; ++k) words[std::size_t(k)] = wordOf(graphWords, l + k);
        list(words.data(), n);
      }
    }
    if (nsub > 0) {
      listAt = w;
      listed = nsub;
      list(e + 8, nsub);
    }
    // Every word of the record stored once, word by word (words 6 and 20 follow with the path
    // estimates); a narrower record is formed aside and its words copied.
    auto store = [&](Int* rec) {
      rec[0] = 0;
      rec[1] = type;
      rec[2] = e[1];
      rec[3] = first;
      rec[4] = estimates[std::size_t(2 * (i - 1))];
      for (std::size_t k = 5; k <= 10; ++k) rec[k] = 0;
      rec[11] = nsub;
      rec[12] = parentField;
      for (std::size_t k = 13; k <= 20; ++k) rec[k] = 0;
      rec[21] = listAt;
      rec[22] = listed;
      rec[23] = estimates[std::size_t(2 * i - 1)];
    };
    Int* out = target.record(r);
    if (nwirec == kPoolWords) {
      store(out);
      out[24] = 0;
      out[25] = 0;
    } else {
      std::array<Int, kPoolWords> rec{};
      store(rec.data());
      std::copy_n(rec.data(), nwirec, out);
    }
  }
  std::fill_n(target.record(NTYP + 3), std::size_t((w0 - NTYP - 3) * nwirec), Int(0));
  std::fill_n(target.record(w), std::size_t(2 * nwirec), Int(0));
  // Path estimates from the top down: the parents' records come later in the type order.
  for (Int i = NTYP; i >= 1; --i) {
    const Int r = i + 2;
    Int* rec = target.record(r);
    const Int up = rec[12];
    Int longest = 0;
    auto consider = [&](Int type) {
      const Int* f = recordOfType.find(type);
      if (f != nullptr && *f > r) longest = std::max(longest, target.record(*f)[19]);
    };
    if (up > 0) {
      consider(up);
    } else if (up < 0) {
      const Int n = target.at(-up, 1);
      for (Int k = 1; k < n; ++k) consider(target.listWord(-up, k));
    }
    rec[19] = rec[4] + longest;
    const Int* e = entryOf[std::size_t(i - 1)];
    const Int nsub = e[7];
    const Int length = std::max<Int>(13, 12 + 2 * std::max<Int>(0, nsub));
    const std::span<const Int> words(e, std::size_t(length));
    rec[5] = MEMO85(words.subspan(3), words.subspan(std::size_t(std::clamp<Int>(12 + nsub, 0, length))), nsub,
                    maxsub);
  }
  if (iprint > 0) {
    for (Int r = 3; r <= NTYP + 2; ++r) {
      put(iuprint, " Record:" + intField(r, 5));
      std::string a, b;
      for (Int k = 1; k <= 13; ++k) a += intField(target.at(r, k), 6);
      for (Int k = 14; k <= 26; ++k) b += intField(target.at(r, k), 6);
      put(iuprint, a);
      put(iuprint, b);
    }
  }
  const std::array<Int, 15> first{w + 1, nwirec, 3, NTYP + 3, w0, w + 1, -1, -1,
                                  -1,    -1,     w, -1,       -1, -2, -1};
  const std::array<Int, 15> second{w + 3, nwirec, 3, NTYP + 3, w0, w + 3, w + 1, -1,
                                   -1,    -1,     w, -1,       -1, -2,    -1};
  for (Int k = 1; k <= 15; ++k) {
    target.at(1, k) = first[std::size_t(k - 1)];
    target.at(2, k) = second[std::size_t(k - 1)];
  }
  for (Int h = 1; h <= 2; ++h) {
    target.at(h, nwirec - 2) = created;
    target.at(h, nwirec - 1) = kPoolMarker;
    target.at(h, nwirec) = nlev;
  }
  if (!inPlace) WRPO01("W", IREC1, w + 1, image.record(1));
  if (iprint > 0) {
    // The task records as well: what the run will hand out is seen before it starts.
    for (Int part : {1, 2, 4}) DUMP85("POOL", part, "DUMP of POOL in CRPO85");
  }
}

void SUBL85(Int NIN, std::span<const Int> LIN, Int& NCAP, std::span<Int> LOUT, Int& IERR) {
  IERR = 0;
  const Int room = std::min<Int>(NCAP, static_cast<Int>(LOUT.size()));
  if (room < NIN || NIN < 0 || static_cast<Int>(LIN.size()) < NIN) {
    IERR = -71;
    return;
  }
  std::array<Int, kPoolWords> head{};
  WRPO01("R", 1, 1, head.data());
  const Int F = head[kHeadIpsel - 1], T = head[kHeadIphis - 1];
  // Records are read in the pool itself where they are full width, else copied.
  std::array<Int, kPoolWords> task{};
  auto taskWords = [&](Int r) -> const Int* {
    if (const Int* in = poolRecordInPlace(r)) return in;
    task = poolRecord(r);
    return task.data();
  };
  // The tasks with a subelement list, in the sweeps' order (last record first): nothing
  // changes the pool meanwhile, so the sweeps need not walk the records again.
  std::vector<TaskListing> listings;
  std::vector<Int> types;
  types.reserve(std::size_t(std::clamp<Int>(T - F, 0, kPoolRecords)));
  for (Int r = T - 1; r >= F && r >= 1; --r) {
    const Int* rec = taskWords(r);
    types.push_back(rec[1]);
    if (rec[22] > 0) listings.push_back({rec[1], rec[22], rec[21]});
  }
  closeOverTaskLists(NIN, LIN, types, listings, NCAP, LOUT, IERR);
}

void closeOverTaskLists(Int NIN, std::span<const Int> LIN, std::span<const Int> TYPES,
                        std::span<const TaskListing> LISTINGS, Int& NCAP, std::span<Int> LOUT,
                        Int& IERR) {
  IERR = 0;
  const Int room = std::min<Int>(NCAP, static_cast<Int>(LOUT.size()));
  if (room < NIN || NIN < 0 || static_cast<Int>(LIN.size()) < NIN) {
    IERR = -71;
    return;
  }
  // Repeated entries are dropped, the first kept. Each sweep expands the types that were in
  // the list when it began: a type remembers the sweep that added it (1 for the given ones,
  // 0 while it is not in the list), in a table keyed by the tasks' and the given types.
  std::array<Int, kPoolWords> words{};
  std::vector<Int> keys(LIN.begin(), LIN.begin() + NIN);
  keys.insert(keys.end(), TYPES.begin(), TYPES.end());
  TypeKeyedValues<Int> addedIn(keys);
  std::unordered_map<Int, Int> addedOthers;  // subelement types without a task of their own
  auto add = [&](Int type, Int sweep) {
    Int* known = addedIn.find(type);
    Int& in = known != nullptr ? *known : addedOthers[type];
    if (in != 0) return false;
    in = sweep;
    return true;
  };
  std::vector<Int> list;
  for (Int k = 0; k < NIN; ++k)
    if (add(LIN[std::size_t(k)], 1)) list.push_back(LIN[std::size_t(k)]);
  const Int* listed = words.data();  // the list record read last
  for (Int sweep = 2, added = 1; added > 0; ++sweep) {
    const std::size_t before = list.size();
    for (const auto& [type, nsub, first] : LISTINGS) {
      const Int* in = addedIn.find(type);
      if (in == nullptr || *in == 0 || *in >= sweep) continue;
      for (Int k = 0; k < nsub; ++k) {
        if (k % kPoolWords == 0) {
          const Int at = first + k / kPoolWords;
          if (const Int* in = poolRecordInPlace(at)) {
            listed = in;
          } else {
            // Narrower records are copied; a record outside the pool is reported by WRPO01,
            // which transfers nothing: the words last read stay, as in its buffer.
            WRPO01("R", at, 1, words.data());
            if (at >= 1 && at <= kPoolRecords) listed = words.data();
          }
        }
        const Int sub = listed[std::size_t(k % kPoolWords)];
        if (add(sub, sweep)) list.push_back(sub);
      }
    }
    added = static_cast<Int>(list.size() - before);
  }
  if (static_cast<Int>(list.size()) > room) {
    IERR = -71;
    list.resize(std::size_t(room));
  }
  std::copy(list.begin(), list.end(), LOUT.begin());
  NCAP = static_cast<Int>(list.size());
}

void SCED85(std::string_view PREFIX, Int IREC1, Int ICTR1, Int NLIST, std::span<const Int> LIST,
            Int& IERR) {
  IERR = 0;
  const Int htop = namedInteger("PARCOM+DDSTOP");
  const Int iuprint = namedInteger("PARCOM+IUPRINT");
  std::vector<Int> work(std::size_t(kPoolCreationWords), 0);
  auto failure = [&](Int flag) {
    put(iuprint, " *** ERROR RETURN FROM SCED85 *** ");
    put(iuprint, "");
    IERR = flag;
  };
  Int ntyp = 0, ktyp = 1, kpos = 0, status = 0;
  OVER85(PREFIX, htop, ntyp, ktyp, kpos, work, status);
  if (status != 0) return failure(-1);
  const Int l = kpos + work[std::size_t(ntyp + ktyp - 1)];
  std::span<const Int> q(work);
  CRPO85(IREC1, ICTR1, ntyp, q.subspan(std::size_t(ktyp - 1), std::size_t(ntyp + 1)),
         q.subspan(std::size_t(kpos - 1)), std::span<Int>(work).subspan(std::size_t(l - 1)), status);
  if (status != 0) return failure(-2);
  // A list whose first type is 0 names no superelement: the whole hierarchy of the top runs.
  std::vector<Int> named(LIST.begin(), LIST.begin() + std::clamp<Int>(NLIST, 0, Int(LIST.size())));
  if (named.empty() || named[0] <= 0) named.assign(1, htop);
  Int ncap = 10000;
  SUBL85(static_cast<Int>(named.size()), named, ncap, work, status);
  const std::span<const Int> closure(work.data(), std::size_t(ncap));
  std::array<Int, kPoolWords> head{}, task{};
  WRPO01("R", 1, 1, head.data());
  const Int F = head[kHeadIpsel - 1], T = head[kHeadIphis - 1];
  for (Int r = F; r < T; ++r) {
    WRPO01("R", r, 1, task.data());
    if (task[0] == 0) {
      task[0] = -9;
      WRPO01("W", r, 1, task.data());
    }
  }
  for (Int r = F; r < T; ++r) {
    WRPO01("R", r, 1, task.data());
    if (task[0] == -9 && std::find(closure.begin(), closure.end(), task[1]) != closure.end()) {
      task[0] = 0;
      WRPO01("W", r, 1, task.data());
    }
  }
}

}  // namespace pelmox
