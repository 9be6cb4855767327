// Index of the resident pages of the control-data arrays: entering the frames that the page
// fault fills, and giving an array over to the chain walk when its pages cannot be indexed.
#include "datahandling/control_page_index.hpp"

#include "datahandling/control_data.hpp"

namespace pelmox {

void resetControlPageIndex() {
  controlPageIndex.pages.clear();
  controlPageIndex.walked.clear();
}

void walkPagesOf(Int IA) {
  if (IA < 0) return;
  auto& w = controlPageIndex.walked;
  const auto ia = static_cast<std::size_t>(IA);
  if (ia >= w.size()) w.resize(ia + 1, 0);
  w[ia] = 1;
}

void notePageFrame(Int IA, Int f, Int block, Int cd, Int per) {
  if (IA < 0 || pagesWalked(IA)) return;
  const bool frame = f > 0 && f + kFrameData <= cdPagePool.length();
  const Int owner = frame ? cdPagePool.word(f + kFrameOwner) : 0;
  if (!frame || per < 1 || cdPagePool.word(f + kFrameBlock) != block || (owner != cd && owner != -cd))
    return walkPagesOf(IA);
  // The page's first word number names its place: 1 + k·PER for page k, and an array has no
  // more pages than the file.
  const Int first = cdPagePool.word(f + kFrameData);
  if (first < 1 || (first - 1) % per != 0 || (first - 1) / per >= controlData.NXTPAG)
    return walkPagesOf(IA);
  const auto k = static_cast<std::size_t>((first - 1) / per);
  auto& pages = controlPageIndex.pages;
  const auto ia = static_cast<std::size_t>(IA);
  if (ia >= pages.size()) pages.resize(ia + 1);
  auto& slots = pages[ia];
  if (k >= slots.size()) slots.resize(k + 1);
  // A page keeps its block while the file is open: another block claiming the same page is
  // a damaged file, whose words the chain walk finds as the pages' headers say.
  if (slots[k].frame != 0 && slots[k].block != block) return walkPagesOf(IA);
  slots[k] = {block, f};
}

}  // namespace pelmox
