// Load sums kept in memory for the element loop (see the header).
#include "loads/kept_load_sums.hpp"

#include <exception>
#include <vector>

#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"

namespace pelmox {

namespace {

// A sums area far larger than any superelement's 9·NLT words is a damaged descriptor: it is
// left to the file, where the transfers report it.
constexpr Int kMostKeptWords = Int{1} << 24;

struct KeptLoadSums {
  bool on = false;
  Int file = 0, address = 0;  // the area held in WORDS (file 0: none)
  std::vector<Real> words;
};
KeptLoadSums kept;

}  // namespace

bool loadSumsKeepable() {
  return kept.on && safe.IERR() >= 0 && safe.IPSWMD() == 0 && safe.IPSWCD() == 0;
}

[[gnu::hot]] Real* keptLoadSums(Int file, Int address, Int words, Int at, Int nw) {
  if (!loadSumsKeepable()) {
    // Transfers traced or counted from now on: what is kept goes to the file first.
    if (safe.IERR() >= 0) writeBackLoadSums();
    return nullptr;
  }
  const bool same = kept.file == file && kept.address == address &&
                    static_cast<Int>(kept.words.size()) == words;
  if (!same) {
    if (kept.file != 0 && !writeBackLoadSums()) return nullptr;
    if (file < 1 || address < 1 || words < 1 || words > kMostKeptWords) return nullptr;
  }
  if (nw < 1 || at < address || at + nw > address + words) {
    writeBackLoadSums();
    return nullptr;
  }
  if (!same) {
    kept.words.assign(static_cast<std::size_t>(words), 0.0);
    Int ip = address;
    MARD02(file, ip, words, kept.words.data());
    if (safe.IERR() < 0) {
      kept.words.clear();
      return nullptr;
    }
    kept.file = file;
    kept.address = address;
  }
  return kept.words.data() + (at - address);
}

bool writeBackLoadSums() {
  if (kept.file == 0) return true;
  const Int before = safe.IERR();
  if (before < 0) safe.IERR() = 0;
  Int ip = kept.address;
  MAWT02(kept.file, ip, static_cast<Int>(kept.words.size()), kept.words.data());
  const bool ok = safe.IERR() >= 0;
  if (before < 0) safe.IERR() = before;
  kept.file = kept.address = 0;
  kept.words.clear();
  return ok;
}

LoadSumsKeepScope::LoadSumsKeepScope() {
  writeBackLoadSums();
  kept.on = true;
}

LoadSumsKeepScope::~LoadSumsKeepScope() {
  if (std::uncaught_exceptions() == 0) writeBackLoadSums();
  kept = KeptLoadSums{};
}

}  // namespace pelmox
