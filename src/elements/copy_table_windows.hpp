// Words of the element-load copy table (control-data array 68) read in runs: a window holds
// consecutive words moved in one piece from a page in memory, so that the list pointers and
// lists of neighbouring elements, which lie one behind the other, are read once for many
// elements. The readers that keep a window say how long its words hold.
#pragma once
#include <array>

#include "datahandling/safe_parameters.hpp"
#include "platform/types.hpp"

namespace pelmox {

struct CopyTableWindow {
  Int first = 0, count = 0;  // words FIRST .. FIRST + COUNT - 1 of array 68
  std::array<Int, 128> words{};
};

// Word IP of array 68 taken into WINDOW with the words after it up to IP + SPAN - 1 (within its
// page and the array's written length) where its page is in memory and no control-data trace is
// asked, or read alone with ICDR00 (which fails and reports as it does).
Int copyTableWordRead(CopyTableWindow& window, Int IP, Int SPAN);

// Word IP of array 68, from WINDOW where it holds it and no control-data trace is asked (a traced
// read prints a line for every word); else as copyTableWordRead. In line: the lists of a loop's
// elements are read a word at a time, nearly always from the window.
inline Int copyTableWord(CopyTableWindow& window, Int IP, Int SPAN) {
  const Int k = IP - window.first;
  if (k >= 0 && k < window.count && safe.IPSWCD() <= 0)
    return window.words[static_cast<std::size_t>(k)];
  return copyTableWordRead(window, IP, SPAN);
}

}  // namespace pelmox
