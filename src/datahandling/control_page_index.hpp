// Index of the resident pages of the control-data arrays: for each array and page number, the
// block of the CD file that holds the page and the buffer frame that took it in, so that the
// frame holding a word is found at once instead of by walking the array's chain of frames.
// An entry is believed only while its frame still holds that block of the CD file, so the
// pool's evictions, its flushes and its closing need no upkeep here. Every page comes into the
// pool through the page fault, which enters the frame; a block of the CD file belongs to one
// array page for as long as the file is open, so an entry that checks is the array's page in
// the array's chain. An array with a page whose first word number is not the regular one for
// its place (a damaged file) is found by walking its chain, as is every array while a page
// fault went wrong. The index is emptied whenever the arrays' chains are emptied.
#pragma once
#include <vector>

#include "datahandling/buffer_pool.hpp"
#include "datahandling/low_level_files.hpp"
#include "platform/types.hpp"

namespace pelmox {

struct ControlPageIndex {
  struct Slot {
    Int block = -1;  // 0-based word address of the page's block on the CD file
    Int frame = 0;   // LAD of the frame that took the page in (0: none)
  };
  std::vector<std::vector<Slot>> pages;  // pages[IA][k]: page k of array IA
  std::vector<unsigned char> walked;     // walked[IA] != 0: look IA's pages up by walking
};
inline ControlPageIndex controlPageIndex;

// Forgets every entry: the arrays' chains are empty (opening, closing, a test's reset).
void resetControlPageIndex();

// Enters frame F under array IA after the page fault has moved words of block BLOCK (0-based
// address) of the CD file CD into it; PER is the array words per page. A frame that does not
// hold that block, or whose page does not carry the regular first word number, sends IA's
// look-ups to the chain walk from now on.
void notePageFrame(Int IA, Int f, Int block, Int cd, Int per);

// Sends IA's look-ups to the chain walk from now on (a transfer of its page fault failed, so
// that a frame may have come in unnoted).
void walkPagesOf(Int IA);

// Whether array IA's pages are looked up by walking its chain.
inline bool pagesWalked(Int IA) {
  const auto& w = controlPageIndex.walked;
  const auto i = static_cast<std::size_t>(IA);
  return i < w.size() && w[i] != 0;
}

// The frame that holds page K of array IA of the CD file CD, or 0 when the page is not in the
// pool. For an array that is not walked (pagesWalked false).
inline Int indexedPageFrame(Int IA, Int k, Int cd) {
  const auto& pages = controlPageIndex.pages;
  const auto ia = static_cast<std::size_t>(IA), kk = static_cast<std::size_t>(k);
  if (ia >= pages.size() || kk >= pages[ia].size()) return 0;
  const ControlPageIndex::Slot s = pages[ia][kk];
  if (s.frame <= 0 || s.frame + kFrameOwner > cdPagePool.length()) return 0;
  if (cdPagePool.word(s.frame + kFrameBlock) != s.block) return 0;
  const Int owner = cdPagePool.word(s.frame + kFrameOwner);
  if (owner != cd && owner != -cd) return 0;
  return s.frame;
}

}  // namespace pelmox
