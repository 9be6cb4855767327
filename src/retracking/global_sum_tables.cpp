// PGLO91, PGRE91 and PGDI91: see the header. The sums are read from the pool as 8-byte reals;
// the identifying values 10-12 are reals taken to the nearest integer. The reaction sums are
// the tasks' shares added in the order of the retracking tree (reactionSumsInTreeOrder), so
// that they do not depend on the order in which the tasks ended.
#include "retracking/global_sum_tables.hpp"

#include <array>
#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "parallel/reaction_sum_shares.hpp"
#include "parallel/task_pool.hpp"
#include "results/finished_file_records.hpp"
#include "control/line_helpers.hpp"
#include "retracking/result_sums.hpp"
#include "retracking/results_file.hpp"
#include "shell/print_module.hpp"
#include "shell/text_utilities.hpp"
#include "solution/sum_tables.hpp"

namespace pelmox {
namespace {

// One sum record of the pool: the six sums and the three identifying integers.
struct SumRecord {
  std::array<Real, 6> sums{};
  Int index = 0, icplx = 0, icase = 0;
  bool allZero() const {
    for (Real v : sums)
      if (v != 0.0) return false;
    return true;
  }
};

SumRecord sumRecord(Int R) {
  const std::array<Int, kPoolWords> w = poolRecord(R);
  SumRecord s;
  for (int k = 0; k < 6; ++k) s.sums[std::size_t(k)] = std::bit_cast<Real>(w[std::size_t(k)]);
  auto nearest = [&](int k) { return static_cast<Int>(std::llround(std::bit_cast<Real>(w[std::size_t(k)]))); };
  s.index = nearest(9);
  s.icplx = nearest(10);
  s.icase = nearest(11);
  return s;
}

// Sets the global data sub heading (sub-page number kept).
void globalSubHeading() {
  std::vector<std::string> sub = {"", "    RETRACKING MODULE - GLOBAL DATA", ""};
  for (std::string& l : sub) l.resize(65, ' ');
  SUBHDG(sub, 3, 0);
}

void setHeading(const std::vector<std::string>& lines) {
  TABHDG(lines, static_cast<Int4>(lines.size()));
}

// The digits of V.
std::string digits(Int V) {
  std::string text(12, ' ');
  Int4 count = 0;
  INTTXT(static_cast<Int4>(V), "L", text, 12, count);
  return text.substr(0, static_cast<std::size_t>(std::max<Int4>(count, 0)));
}

}  // namespace

void PGLO91(Int IPRI, Int& IERR) {
  IERR = 0;
  globalSubHeading();
  const auto head = poolRecord(1);
  const Int first = head[kHeadLoadSums - 1], end = head[kHeadGrfFirst - 1];
  if (first > 0) {
    Int IFIRST = -1;
    for (Int r = first; r < end && r <= kPoolRecords; ++r) {
      const SumRecord s = sumRecord(r);
      if (IPRI < 0 && s.allZero()) continue;
      PGLS78(IFIRST, "    ", s.index, s.icplx, s.icase, s.sums.data());
      IFIRST = 0;
    }
  }
  TABHDG({}, 0);
}

void PGRE91(Int IPRI, Int& IERR) {
  IERR = 0;
  const auto head = poolRecord(1);
  const Int first = head[kHeadIprs - 1], last = head[kHeadIpre - 1];
  std::vector<std::string> heading = {
      "", " THE SUM OF REACTION FORCES INCLUDES CONTRIBUTIONS FROM THE FOLLOWING"
          " SUPERELEMENTS (TYPE AND INDEX):", ""};
  std::string line;
  int onLine = 0;
  bool any = false, notHere = false;
  for (Int r = std::max<Int>(first, 1); first > 0 && r <= last && r <= kPoolRecords; ++r) {
    const auto w = poolRecord(r);
    if (w[22] != 10) continue;
    if (!any) {
      setHeading(heading);
      CHGPAG(0);
      CHGLIN(1);
      any = true;
    }
    notHere = notHere || w[0] != 3;
    std::string type = digits(w[12]), index = digits(w[13]);
    if (type.size() < 5) type = std::string(5 - type.size(), ' ') + type;
    index.resize(std::max<std::size_t>(index.size(), 5), ' ');
    const std::size_t column = 24 + 25 * static_cast<std::size_t>(onLine);
    if (line.size() < column) line.resize(column, ' ');
    line += type + "." + index;
    if (++onLine == 3) {
      WRLINE(line);
      line.clear();
      onLine = 0;
    }
  }
  if (!any) return;
  if (onLine > 0) WRLINE(line);
  if (notHere) {
    heading.insert(heading.end(),
                   {"", " NOTE THAT THE SUM OF REACTION FORCES  PRINTED BELOW MIGHT NOT CONTAIN THE",
                    " REACTION FORCES FOR THE ENTIRE MODEL SINCE THERE ARE SUPERELEMENTS",
                    " THAT NOT HAVE BEEN RETRACKED.", ""});
    setHeading(heading);
    CHGPAG(0);
    CHGLIN(1);
  }
  Int IFIRST = -1;
  const Int from = head[kHeadGrfFirst - 1], to = head[kHeadGrfLast - 1];
  const std::vector<std::array<Real, 6>> sums = reactionSumsInTreeOrder();
  for (Int r = std::max<Int>(from, 1); from > 0 && r <= to && r <= kPoolRecords; ++r) {
    SumRecord s = sumRecord(r);
    if (std::size_t(r - from) < sums.size()) s.sums = sums[std::size_t(r - from)];
    if (IPRI < 0 && s.allZero()) continue;
    PGRS78(IFIRST, s.index, s.icplx, s.icase, s.sums.data());
    IFIRST = 0;
  }
  TABHDG({}, 0);
}

void PGDI91(Real PTOL1, Real PTOL2, Int& IERR) {
  IERR = 0;
  const auto head = poolRecord(1);
  const Int loads = head[kHeadLoadSums - 1], reactions = head[kHeadGrfFirst - 1],
            last = head[kHeadGrfLast - 1];
  if (loads > 0 && last > 0 && 2 * reactions == loads + last + 1) {
    Int IFIRST = -1;
    const std::vector<std::array<Real, 6>> sums = reactionSumsInTreeOrder();
    for (Int i = 0; loads + i < reactions && reactions + i <= kPoolRecords; ++i) {
      const SumRecord l = sumRecord(loads + i);
      SumRecord r = sumRecord(reactions + i);
      if (std::size_t(i) < sums.size()) r.sums = sums[std::size_t(i)];
      std::array<Real, 6> d{};
      bool beyond = false;
      for (std::size_t k = 0; k < 6; ++k) {
        d[k] = l.sums[k] + r.sums[k];
        beyond = beyond || std::abs(d[k]) > (k < 3 ? PTOL1 : PTOL2);
      }
      if (!beyond) continue;
      PGDS78(IFIRST, l.index, l.icplx, l.icase, PTOL1, PTOL2, d.data());
      IFIRST = 0;
    }
  }
  TABHDG({}, 0);
  SUBHDG({}, 0, 1);
}

void storeStructureSumRecords(Int& IERR) {
  IERR = 0;
  const auto head = poolRecord(1);
  const Int loads = head[kHeadLoadSums - 1], reactions = head[kHeadGrfFirst - 1],
            last = head[kHeadGrfLast - 1], first = head[kHeadIprs - 1];
  if (loads < 1 || first < 1 || first > kPoolRecords) return;
  // The structure is the first retracking record: word 13 its type, which names its file.
  bool formatted = false;
  const std::string path = sequentialResultsFilePath(poolRecord(first)[12], formatted);
  if (path.empty()) return;
  // One buffer from record to record, as the structure's own sum records are formed: the
  // imaginary part's record of a complex case carries the real part stored just before it.
  std::array<Real4, 15> buffer{};
  std::vector<SequentialRecord> records;
  auto add = [&](const char* name, Int i, Int ICPLX, const std::array<Real, 6>& six) {
    const auto n = static_cast<std::size_t>(packSumRecord(buffer.data(), i, ICPLX, six.data()));
    records.push_back({name, std::vector<Real4>(buffer.begin(), buffer.begin() + std::ptrdiff_t(n))});
  };
  Int i = 0;
  for (Int r = loads; r < reactions && r <= kPoolRecords; ++r) {
    const SumRecord s = sumRecord(r);
    add("RSUMLOAD", ++i, s.icplx, s.sums);
  }
  // The mass sum that the structure's own retracking stored stays as it is, between the load
  // and the reaction sums as a plain run writes them.
  records.push_back({"RSUMMASS", {}});
  if (reactions > 0 && last >= reactions) {
    const std::vector<std::array<Real, 6>> sums = reactionSumsInTreeOrder();
    i = 0;
    for (Int r = reactions; r <= last && r <= kPoolRecords; ++r, ++i)
      if (std::size_t(i) < sums.size()) add("RSUMREAC", i + 1, sumRecord(r).icplx, sums[std::size_t(i)]);
  }
  const std::vector<std::string> names = {"RSUMLOAD", "RSUMMASS", "RSUMREAC"};
  const Int e = formatted ? replaceFormattedRecordsBeforeEnd(path, names, records)
                          : replaceRecordsBeforeEnd(path, names, records);
  if (e == 0) return;
  IERR = -1;
  writeMessage("");
  writeMessage(std::string(e == -3 ? "     THE FILE CANNOT BE WRITTEN: " : "     NOT A FINISHED RESULTS FILE: ") + path);
}

}  // namespace pelmox
