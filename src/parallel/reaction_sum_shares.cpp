// Reaction-sum shares of a split run: see the header.
#include "parallel/reaction_sum_shares.hpp"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>

#include "parallel/task_pool.hpp"

namespace pelmox {
namespace {

using Six = std::array<Real, 6>;
using Shares = std::map<Int, std::vector<Six>>;

constexpr Int kMaxColumns = 1 << 20;  // a column count beyond it marks a damaged file

// The shares kept in the file; false when it exists but cannot be read whole.
bool readShares(Shares& shares) {
  shares.clear();
  std::ifstream in(reactionShareFilePath(), std::ios::binary);
  if (!in) return true;  // no task has kept a share yet
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() % 8 != 0) return false;
  std::vector<Int> words(bytes.size() / 8);
  for (std::size_t i = 0; i < words.size(); ++i) {
    std::array<char, 8> b{};
    std::copy_n(bytes.data() + 8 * i, 8, b.begin());
    words[i] = std::bit_cast<Int>(b);
  }
  for (std::size_t at = 0; at < words.size();) {
    if (words.size() - at < 2) return false;
    const Int task = words[at], columns = words[at + 1];
    at += 2;
    if (columns < 0 || columns > kMaxColumns || Int(words.size() - at) < 6 * columns) return false;
    std::vector<Six> six(static_cast<std::size_t>(columns));
    for (Six& s : six)
      for (Real& v : s) v = std::bit_cast<Real>(words[at++]);
    shares[task] = std::move(six);
  }
  return true;
}

bool writeShares(const Shares& shares) {
  std::string bytes;
  auto word = [&](Int w) {
    const auto b = std::bit_cast<std::array<char, 8>>(w);
    bytes.append(b.data(), b.size());
  };
  for (const auto& [task, six] : shares) {
    word(task);
    word(Int(six.size()));
    for (const Six& s : six)
      for (Real v : s) word(std::bit_cast<Int>(v));
  }
  const std::string path = reactionShareFilePath(), partial = path + "+";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(bytes.data(), std::streamsize(bytes.size()));
    out.close();
    if (!out) return false;
  }
  return std::rename(partial.c_str(), path.c_str()) == 0;
}

}  // namespace

std::string reactionShareFilePath() { return administrationFilePath() + ".RSUM"; }

void dropReactionShares() { std::remove(reactionShareFilePath().c_str()); }

Int keepReactionShare(Int TASK, const std::vector<ReactionSumReport>& REPORTS) {
  Shares shares;
  // A file that cannot be read is started anew: the shares of tasks marked before are then
  // missing, and the tables fall back to the pool's own sums.
  if (!readShares(shares)) shares.clear();
  std::vector<Six>& six = shares[TASK];
  six.clear();
  for (const ReactionSumReport& r : REPORTS) six.push_back(r.sums);
  return writeShares(shares) ? 0 : -1;
}

std::vector<Six> addSharesInTreeOrder(const std::vector<std::vector<Six>>& SHARES,
                                      const std::vector<Int>& MOTHER, std::size_t COLUMNS) {
  const std::size_t n = SHARES.size();
  if (n == 0) return std::vector<Six>(COLUMNS, Six{});
  // Each task starts from its own share (zero without one) ...
  std::vector<std::vector<Six>> total(n, std::vector<Six>(COLUMNS, Six{}));
  for (std::size_t k = 0; k < n; ++k)
    for (std::size_t c = 0; c < COLUMNS && c < SHARES[k].size(); ++c) total[k][c] = SHARES[k][c];
  // ... and the last task first hands its total to its mother, which comes before it, so that
  // every total is complete before it is handed on.
  auto motherOf = [&](std::size_t k) -> std::size_t {
    const Int m = k < MOTHER.size() ? MOTHER[k] : 0;
    return m >= 1 && std::size_t(m) < k + 1 ? std::size_t(m - 1) : n;
  };
  for (std::size_t k = n; k-- > 1;) {
    const std::size_t m = motherOf(k);
    if (m == n) continue;
    for (std::size_t c = 0; c < COLUMNS; ++c)
      for (std::size_t i = 0; i < 6; ++i) total[m][c][i] += total[k][c][i];
  }
  std::vector<Six> sums = total[0];
  for (std::size_t k = n; k-- > 1;) {
    if (motherOf(k) != n) continue;
    for (std::size_t c = 0; c < COLUMNS; ++c)
      for (std::size_t i = 0; i < 6; ++i) sums[c][i] += total[k][c][i];
  }
  return sums;
}

std::vector<Six> reactionSumsInTreeOrder() {
  const std::array<Int, kPoolWords> head = poolRecord(1);
  const Int from = head[kHeadGrfFirst - 1], to = head[kHeadGrfLast - 1];
  std::vector<Six> pooled;
  for (Int r = std::max<Int>(from, 1); from > 0 && r <= to && r <= kPoolRecords; ++r) {
    const std::array<Int, kPoolWords> w = poolRecord(r);
    Six s{};
    for (std::size_t k = 0; k < 6; ++k) s[k] = std::bit_cast<Real>(w[k]);
    pooled.push_back(s);
  }
  const Int first = head[kHeadIprs - 1], last = std::min(head[kHeadIpre - 1], kPoolRecords);
  if (pooled.empty() || first < 1 || last < first) return pooled;
  Shares kept;
  if (!readShares(kept)) return pooled;
  const std::size_t n = std::size_t(last - first + 1);
  std::vector<std::vector<Six>> shares(n);
  std::vector<Int> mother(n, 0);
  for (std::size_t k = 0; k < n; ++k) {
    const std::array<Int, kPoolWords> w = poolRecord(first + Int(k));
    mother[k] = w[6];
    const auto at = kept.find(Int(k) + 1);
    if (at != kept.end()) shares[k] = at->second;
    else if (w[22] == 10) return pooled;  // a share lost: the pool's sums are all there is
  }
  return addSharesInTreeOrder(shares, mother, pooled.size());
}

}  // namespace pelmox
