// Packing of texts into header-and-words form for the interface files (the byte-order
// packed words read through a byte-swapped matrix-data file.
#include "shell/text_packing.hpp"

#include <algorithm>
#include <cstring>


namespace pelmox {

namespace {

// Whether header H (characters n, words w) describes a text that can be unpacked: at least
// one text word, every word holding 1 to 4 characters, and no more than the 20 text words that
// one internal record of 132 characters takes.
bool validHeader(Int n, Int w) {
  return w >= 2 && w <= kPackedTextWords && n > 0 && w - 1 <= n && n <= 4 * (w - 1);
}

}  // namespace

Int packText(std::string_view text, Int4* words) {
  const Int n = std::min<Int>(static_cast<Int>(text.size()), kPackedTextChars);
  const Int w = (n - 1) / 4 + 2;  // truncating: n = 0 gives 2
  words[0] = static_cast<Int4>(n * 256 + w);
  char buffer[4 * (kPackedTextWords - 1)];
  std::memset(buffer, ' ', sizeof buffer);
  std::memcpy(buffer, text.data(), static_cast<std::size_t>(n));
  std::memcpy(words + 1, buffer, static_cast<std::size_t>(4 * (w - 1)));
  return w;
}

std::string unpackText(const Int4* words, std::size_t length) {
  std::string text(length, ' ');
  Int nchar = 0, nword = 0;
  TXPK73(text, nchar, const_cast<Int4*>(words), nword, 2);
  return text;
}

void TXPK73(std::string& TEXT, Int& NCHAR, Int4* IWORDS, Int& NWORD, Int MODE) {
  if (MODE == 1) {
    NWORD = packText(TEXT, IWORDS);
    NCHAR = std::min<Int>(static_cast<Int>(TEXT.size()), kPackedTextChars);
    return;
  }
  if (MODE != 2) return;
  const Int h = IWORDS[0];
  NWORD = h % 256;
  NCHAR = h / 256;
  const std::size_t length = TEXT.size();
  std::fill(TEXT.begin(), TEXT.end(), ' ');
  if (!validHeader(NCHAR, NWORD)) {
    NCHAR = 0;
    return;
  }
  // Every character of the text words arrives, the blanks that fill the last word included.
  const std::size_t chars = std::min<std::size_t>(static_cast<std::size_t>(4 * (NWORD - 1)), length);
  std::memcpy(TEXT.data(), IWORDS + 1, chars);
}

Int swapPackedTextWords(Int4* IBUF, Int NBUF) {
  if (NBUF < 1) return 0;
  const Int n = IBUF[0] % 256;
  const Int last = std::min(n, NBUF);
  for (Int k = 2; k <= last; ++k) {
    std::uint32_t v;
    std::memcpy(&v, &IBUF[k - 1], 4);
    v = __builtin_bswap32(v);
    std::memcpy(&IBUF[k - 1], &v, 4);
  }
  return n;
}

}  // namespace pelmox
