// Control-data words kept through one fetch sequence, in pages of a fixed number of words read
// on first use. Pages are clipped to the array's written length, so that keeping never reads a
// word the per-word reads would not; a page that cannot be read leaves IERR set as NCDR01 does.
#include "superelement/kept_control_words.hpp"

#include <algorithm>
#include <vector>

#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"

namespace pelmox {

namespace {
constexpr Int kPageShift = 11, kPageWords = Int(1) << kPageShift, kPageMask = kPageWords - 1;

// The page of an array asked for last: most reads of a fetch fall into it.
struct LastPage {
  Int k = -1;
  const Int* data = nullptr;
  std::size_t size = 0;
};
constexpr std::size_t kRemembered = 64;

struct KeptPages {
  bool on = false;
  // pages[IA][k]: words k*kPageWords+1 .. of array IA (empty while not read).
  std::vector<std::vector<std::vector<Int>>> pages;
  LastPage last[kRemembered];
};
KeptPages kept;

// The kept page of word IP of array IA, read when it is not kept or no longer reaches IP
// (the array grew). Null after a failed read; a word beyond the array's written length is
// not kept (null, IERR untouched).
const std::vector<Int>* pageOf(Int IA, Int IP) {
  const auto ia = static_cast<std::size_t>(IA);
  const auto k = static_cast<std::size_t>((IP - 1) >> kPageShift);
  const Int first = static_cast<Int>(k) * kPageWords + 1;
  const Int length = controlDataLength(IA);
  if (IP > length) return nullptr;
  std::vector<Int> words(static_cast<std::size_t>(std::min(kPageWords, length - first + 1)));
  Int ip = first;
  NCDR01(IA, ip, static_cast<Int>(words.size()), words.data());
  if (safe.IERR() < 0) return nullptr;
  if (kept.pages.size() <= ia) kept.pages.resize(ia + 1);
  if (kept.pages[ia].size() <= k) kept.pages[ia].resize(k + 1);
  kept.pages[ia][k] = std::move(words);
  if (ia < kRemembered) kept.last[ia] = {};
  return &kept.pages[ia][k];
}
}  // namespace

void beginKeptControlWords() {
  kept = {};
  kept.on = true;
}

void endKeptControlWords() { kept = {}; }

bool keepingControlWords() { return kept.on; }

const Int* keptControlWords(Int IA, Int IP, Int N, Int* SCRATCH) {
  if (N < 1) return SCRATCH;
  if (kept.on && IA >= 1 && IP >= 1 && safe.IERR() >= 0) {
    const auto ia = static_cast<std::size_t>(IA);
    const auto k = static_cast<std::size_t>((IP - 1) >> kPageShift);
    const auto d = static_cast<std::size_t>((IP - 1) & kPageMask);
    if (ia < kRemembered) {
      const LastPage& l = kept.last[ia];
      if (l.k == static_cast<Int>(k) && d + static_cast<std::size_t>(N) <= l.size)
        return l.data + d;
    }
    if (ia < kept.pages.size() && k < kept.pages[ia].size()) {
      const auto& page = kept.pages[ia][k];
      if (d + static_cast<std::size_t>(N) <= page.size()) {
        if (ia < kRemembered) kept.last[ia] = {static_cast<Int>(k), page.data(), page.size()};
        return page.data() + d;
      }
    }
    // Not kept yet, or running over the end of a page: word by word through the pages.
    for (Int i = 0; i < N; ++i) {
      const Int ip = IP + i;
      const auto ki = static_cast<std::size_t>((ip - 1) >> kPageShift);
      const auto di = static_cast<std::size_t>((ip - 1) & kPageMask);
      const std::vector<Int>* page = nullptr;
      if (ia < kept.pages.size() && ki < kept.pages[ia].size() &&
          di < kept.pages[ia][ki].size())
        page = &kept.pages[ia][ki];
      else
        page = pageOf(IA, ip);
      if (page) {
        SCRATCH[i] = (*page)[di];
        continue;
      }
      if (safe.IERR() < 0) return nullptr;
      SCRATCH[i] = ICDR00(IA, ip);
      if (safe.IERR() < 0) return nullptr;
    }
    return SCRATCH;
  }
  for (Int i = 0; i < N; ++i) {
    SCRATCH[i] = ICDR00(IA, IP + i);
    if (safe.IERR() < 0) return nullptr;
  }
  return SCRATCH;
}

Int keptControlWord(Int IA, Int IP) {
  // A word of a page kept already, the usual case, straight from it.
  if (kept.on && IA >= 1 && IP >= 1 && safe.IERR() >= 0) {
    const auto ia = static_cast<std::size_t>(IA);
    const auto k = static_cast<std::size_t>((IP - 1) >> kPageShift);
    const auto d = static_cast<std::size_t>((IP - 1) & kPageMask);
    if (ia < kept.pages.size() && k < kept.pages[ia].size() && d < kept.pages[ia][k].size())
      return kept.pages[ia][k][d];
  }
  Int word = 0;
  const Int* w = keptControlWords(IA, IP, 1, &word);
  return w ? *w : 0;
}

void noteControlWordWritten(Int IA, Int IP, Int VALUE) {
  if (!kept.on || IA < 1 || IP < 1) return;
  const auto ia = static_cast<std::size_t>(IA);
  const auto k = static_cast<std::size_t>((IP - 1) >> kPageShift);
  if (ia >= kept.pages.size() || k >= kept.pages[ia].size()) return;
  auto& page = kept.pages[ia][k];
  const auto d = static_cast<std::size_t>((IP - 1) & kPageMask);
  if (d < page.size()) page[d] = VALUE;
}

}  // namespace pelmox
