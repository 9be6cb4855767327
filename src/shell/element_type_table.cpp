// Element-type table: one row per type number 1 to 70 and a shared row 71 for the types 100
// to 163. The node codes of a row are kept as a bit mask, bit n-1 for local node n.
#include "shell/element_type_table.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <initializer_list>

#include "shell/message_buffer.hpp"

namespace pelmox {
namespace {

struct ElementTypeRow {
  bool exists = false;
  Int4 nodes = 0;      // -1 or -2: not a fixed count
  Int4 freedoms = 0;   // per node; -2 and 0 as stored
  Int4 kind = 0;       // 0, 1 or 2
  std::uint32_t codes = 0;  // bit n-1: node n has code 1
};

constexpr std::uint32_t nodeMask(std::initializer_list<int> nodes) {
  std::uint32_t mask = 0;
  for (int n : nodes) mask |= std::uint32_t(1) << (n - 1);
  return mask;
}

constexpr std::uint32_t nodeRange(int first, int last) {
  std::uint32_t mask = 0;
  for (int n = first; n <= last; ++n) mask |= std::uint32_t(1) << (n - 1);
  return mask;
}

struct Table {
  ElementTypeRow rows[kElementTypeRows + 1];  // 1-based; row 0 unused

  constexpr Table() : rows{} {
    auto set = [this](int type, Int4 nodes, Int4 freedoms, Int4 kind, std::uint32_t codes) {
      rows[type] = {true, nodes, freedoms, kind, codes};
    };
    set(2, 2, 3, 0, 0);
    set(3, 3, 2, 0, 0);
    set(5, 4, 0, 0, 0);
    set(6, 6, 2, 0, nodeRange(4, 6));
    set(8, 8, 2, 0, nodeRange(5, 8));
    set(9, 4, 2, 0, 0);
    set(10, 2, 3, 1, 0);
    set(11, 1, -2, 0, 0);
    set(12, 2, -2, 0, 0);
    set(13, 2, -2, 0, 0);
    set(15, 2, 6, 2, 0);
    set(16, 2, -2, 0, 0);
    set(17, 2, -2, 0, 0);
    set(18, 1, -2, 0, 0);
    set(19, 1, -2, 0, 0);
    set(20, 20, 3, 1, nodeMask({2, 4, 6, 14, 16, 18, 20}) | nodeRange(8, 12));
    set(21, 8, 3, 1, 0);
    set(22, 0, 0, 0, 0);
    set(23, 3, 6, 2, nodeMask({2}));
    set(24, 4, 5, 0, 0);
    set(25, 3, 5, 0, 0);
    set(26, 6, 6, 2, nodeRange(4, 6));
    set(27, 6, 6, 2, nodeRange(4, 6));
    set(28, 8, 6, 2, nodeMask({2, 4, 6, 8}));
    set(29, 8, 6, 2, nodeMask({2, 4, 6, 8}));
    set(30, 15, 3, 1, nodeMask({2, 4, 11, 13, 15}) | nodeRange(6, 9));
    set(31, 10, 3, 1, nodeMask({2, 4}) | nodeRange(6, 9));
    set(32, 6, 3, 1, 0);
    set(33, 4, 3, 1, 0);
    set(34, 6, 6, 2, nodeRange(4, 6));
    set(35, 8, 6, 2, nodeMask({2, 4, 6, 8}));
    set(36, 18, -2, 0, nodeMask({2, 3, 5, 7, 8, 10, 11, 13, 14, 16, 18}));
    set(37, 15, -2, 0, nodeMask({2, 3, 5, 6, 8, 10, 12, 13, 15}));
    set(38, 12, -2, 0, nodeMask({6, 8, 11, 12}) | nodeRange(2, 4));
    set(40, 2, -2, 0, 0);
    set(41, 3, 3, 1, 0);
    set(42, 4, 3, 1, 0);
    set(43, 6, 3, 1, nodeRange(4, 6));
    set(44, 8, 3, 1, nodeRange(5, 8));
    set(45, 1, 0, 0, 0);
    set(46, 2, 0, 0, 0);
    set(47, 1, 0, 0, 0);
    set(51, 2, 6, 2, 0);
    set(52, 4, 6, 2, 0);
    set(55, 6, 3, 1, 0);
    set(56, 8, 3, 1, 0);
    set(57, 16, 3, 1, nodeRange(5, 8) | nodeRange(13, 16));
    set(58, 18, 3, 1, nodeRange(5, 8) | nodeRange(13, 18));
    set(59, 3, 5, 0, 0);
    set(60, 4, 5, 0, 0);
    set(61, 9, 6, 2, nodeMask({2, 4, 6, 8, 9}));
    set(70, -1, -2, 0, 0);
    // Row 71, the types 100 to 163; its node count is computed from the type.
    set(71, -2, 3, 1,
        nodeMask({2, 4, 6, 14, 16, 18}) | nodeRange(8, 12) | nodeRange(20, 27));
  }
};

constexpr Table kTable;

}  // namespace

void ETINDX(Int4 type, Int4& row, Int4& status) {
  row = 0;
  status = -1;
  if (type >= 1 && type <= 70) {
    if (!kTable.rows[type].exists) return;
    row = type;
  } else if (type >= 100 && type <= 163) {
    row = 71;
  } else {
    return;
  }
  status = 0;
}

void ETNODS(Int4 type, Int4& nodes, Int4& status) {
  Int4 row = 0;
  ETINDX(type, row, status);
  if (status != 0) {
    nodes = 0;
    return;
  }
  nodes = row == 71 ? 21 + Int4(std::popcount(std::uint32_t(type - 100)))
                    : kTable.rows[row].nodes;
}

void ETDOFS(Int4 type, Int4 node, Int4& freedoms, std::span<Int4> list, Int4 listLength) {
  Int4 row = 0, status = 0;
  ETINDX(type, row, status);
  if (status != 0) {
    freedoms = 0;
    return;
  }
  const std::size_t n = std::min<std::size_t>(std::size_t(std::max<Int4>(listLength, 0)), list.size());
  std::fill_n(list.begin(), n, Int4(-1));
  const ElementTypeRow& r = kTable.rows[row];
  freedoms = r.freedoms;
  if (freedoms <= 0) return;
  // The list names the translational freedoms of solid, shell and beam kinds; for kind 0
  // no list is known and it stays -1.
  if (r.kind == 1 || r.kind == 2)
    for (std::size_t i = 0; i < std::min<std::size_t>(n, 3); ++i) list[i] = Int4(i + 1);
}

void ETNODC(Int4 type, Int4 node, Int4& result) {
  Int4 nodes = 0, status = 0;
  ETNODS(type, nodes, status);
  if (status != 0) {
    result = -1;
    return;
  }
  if (node < 1 || node > nodes) {
    result = -2;
    // The report needs the message buffer; before it is set up the result alone tells.
    if (messageBuffer.initialised) {
      MSGPUT("ILLEGAL NODE NUMBER $$$$$$ ");
      MSGINT(node);
      MSGUSE(0);
    }
    return;
  }
  Int4 row = 0;
  ETINDX(type, row, status);
  result = (kTable.rows[row].codes >> (node - 1)) & 1u ? 1 : 0;
}

}  // namespace pelmox
