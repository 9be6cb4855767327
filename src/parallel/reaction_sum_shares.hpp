// Reaction-sum shares of a split run: the six sums of each result column that one retracking
// task adds to the pool's GRF records, kept task by task beside the administration file
// ("A<n>.ADM.RSUM"). The GRF records add the shares in the order the tasks end, which changes
// the last bits of the sums from run to run; the tables printed at the end add the shares
// again in the order of the retracking tree, as a plain run carries its reaction sums up the
// tree (a superelement's own sums first, then each subelement's total, the last subelement
// first), so that they print the plain run's digits whatever the order the tasks ended in.
// The file holds 8-byte words: for each task its number, its column count c and 6 c sums. It
// is written whole under another name and renamed, so it is there complete or not at all.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "parallel/retracking_exchange.hpp"
#include "platform/types.hpp"

namespace pelmox {

// The shares file of the run's administration file.
std::string reactionShareFilePath();

// Keeps REPORTS as the share of retracking task TASK (its number in the section), replacing
// one kept before. Called under the administration file's lock, before the task is marked.
// 0, or -1 when the file cannot be written.
Int keepReactionShare(Int TASK, const std::vector<ReactionSumReport>& REPORTS);

// Removes the shares file: a new retracking section starts without shares.
void dropReactionShares();

// The sums of the GRF records of the pool in memory (header words 13 to 14), each the shares
// kept for the tasks added in the order of the retracking tree (word 7 of a retracking record
// names its mother). Every task marked done (word 23 = 10) must have a share in the file (the
// section's last task is never marked, yet keeps its share); when one has none, or the file
// cannot be read, the GRF records' own sums are given. Empty without GRF records.
std::vector<std::array<Real, 6>> reactionSumsInTreeOrder();

// The tree-order addition on its own: SHARES[k] the share of task k + 1 (empty: none), MOTHER[k]
// its mother's task number (a number that is not below k + 1 makes it a root), COLUMNS the
// sums wanted. Each task's total is its own share followed by its subelements' totals, the
// last first; the result is the first root's total followed by the other roots', the last first.
std::vector<std::array<Real, 6>> addSharesInTreeOrder(
    const std::vector<std::vector<std::array<Real, 6>>>& SHARES, const std::vector<Int>& MOTHER,
    std::size_t COLUMNS);

}  // namespace pelmox
