// copyTableWordRead (see the header).
#include "elements/copy_table_windows.hpp"

#include <algorithm>

#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"

namespace pelmox {

// Serves one word of array 68 and, where it can, refills the caller's window with the run that
// starts there. The run is cut to the smallest of SPAN, the window's size, the rest of the page
// and the written length: with 100 words a page, IP = 95 and SPAN = 20 give the 6 words 95 to 100.
// Otherwise ICDR00 reads the word alone and the window keeps its old contents.
[[gnu::hot]] Int copyTableWordRead(CopyTableWindow& window, Int IP, Int SPAN) {
  constexpr Int kCopyArray = 68;
  if (safe.IPSWCD() > 0) return ICDR00(kCopyArray, IP);  // every read traced
  if (IP >= window.first && IP < window.first + window.count)
    return window.words[static_cast<std::size_t>(IP - window.first)];
  if (safe.IERR() == 0 && IP >= 1 && storageControl.NWR() > 3) {
    const Int perPage = storageControl.NWR() - 3;
    const Int pageEnd = ((IP - 1) / perPage + 1) * perPage;
    const Int n = std::min({SPAN, static_cast<Int>(window.words.size()), pageEnd - IP + 1,
                            controlDataLength(kCopyArray) - IP + 1});
    if (n >= 1) {
      if (const Int* in = controlWordsInPage(kCopyArray, IP, n, false)) {
        std::copy_n(in, n, window.words.begin());
        window.first = IP;
        window.count = n;
        return window.words[0];
      }
    }
  }
  return ICDR00(kCopyArray, IP);
}

}  // namespace pelmox
