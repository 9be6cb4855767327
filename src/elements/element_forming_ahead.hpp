// Solid element stiffnesses (LHEX, IHEX) formed ahead of the element loop on the run's threads. The loop offers
// the kernel inputs of coming elements, which it reads itself; helper threads form them with
// the kernel's silent form (the same operations, so the same words); when the loop reaches the
// element it takes the ready matrices only if the inputs it would hand the kernel are the
// offered words and the kernel raised no flag. Otherwise it calls the kernel itself, so that
// every line, flag and word is the plain loop's. Everything that touches the data handling,
// the common blocks or a print unit stays on the loop's thread; the helpers touch only their
// slots. One thread, or the switch off, is the plain loop.
#pragma once
#include <array>
#include <atomic>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "platform/types.hpp"

namespace pelmox {

// Element matrices formed ahead on helper threads (on by default; tests turn it off to
// compare with the plain loop).
inline bool elementFormingAhead = true;

// The words a solid stiffness kernel depends on: the element type (21 LHEX, 20 IHEX), the
// elasticity, the node coordinates (all x, then all y, then all z: 8 or 20 each), the
// integration order (LHEX's NIP, IHEX's INT1) and LHEX's mode option.
struct SolidKernelInputs {
  Int eltyp = 0;
  std::array<Real, 36> D{};
  std::array<Real, 60> XYZ{};
  Int NIP = 0, IOP = 0;
  // Nodes of the element type.
  Int nodes() const { return eltyp == 20 ? 20 : 8; }
  // Whether every word is the same bit pattern.
  bool sameWords(const SolidKernelInputs& o) const {
    return eltyp == o.eltyp && NIP == o.NIP && IOP == o.IOP &&
           std::memcmp(D.data(), o.D.data(), sizeof(Real) * 36) == 0 &&
           std::memcmp(XYZ.data(), o.XYZ.data(), sizeof(Real) * 3 * static_cast<std::size_t>(nodes())) == 0;
  }
};

class ElementFormingAhead {
 public:
  // THREADS threads in all (the loop's one of them; helpers start at the first offer); up to
  // WINDOW elements offered and not yet taken.
  ElementFormingAhead(Int threads, Int window);
  ~ElementFormingAhead();
  ElementFormingAhead(const ElementFormingAhead&) = delete;
  ElementFormingAhead& operator=(const ElementFormingAhead&) = delete;

  // Elements that may still be offered now.
  Int room() const;
  // Offers element ISE (elements are offered in increasing order) with inputs IN.
  void offer(Int ISE, const SolidKernelInputs& in);
  // Wakes the helpers for what was offered since the last call.
  void startOffered();
  // The kernel's output of element ISE when it was offered with the words IN and formed without
  // a flag: LHEX31's EK (24 x 24), A1 (24 x 9) and A2 (9 x 9, both with the modes only), or
  // IHEX31's packed EK (1890 words; A1, A2 untouched); false otherwise (the caller forms it).
  // Elements are asked for in increasing order; what was offered before ISE is dropped.
  bool take(Int ISE, const SolidKernelInputs& in, Real* EK, Real* A1, Real* A2);

  // Returns once every element offered is formed, forming those no helper has claimed on the
  // calling thread.
  void finishOffered();

  // Values the loop's own kernel calls used, kept for guessing the inputs of coming elements:
  // the elasticity of material MATNO, the integration order of record NUMBER for type ELTYP.
  void rememberMaterial(Int matno, const Real* D);
  const Real* rememberedMaterial(Int matno) const;
  void rememberIntegration(Int eltyp, Int number, Int nip);
  bool rememberedIntegration(Int eltyp, Int number, Int& nip) const;

  // Elements taken ready so far.
  Int taken() const { return taken_; }

 private:
  struct Slot;
  void helperLoop();
  // Forms the slot the calling thread claimed and marks it done.
  void form(Slot& s);
  // Claims and forms the next offered element no one claimed; false when none was left.
  bool formNext();
  void release(Slot& s);

  Int threads_ = 1, window_ = 1;
  std::vector<Slot> slots_;
  std::vector<std::thread> helpers_;
  std::atomic<Int> offered_{0}, next_{0}, signal_{0}, sleepers_{0};
  std::atomic<bool> stop_{false};
  Int consumed_ = 0, signalled_ = 0, taken_ = 0;
  std::vector<std::pair<Int, std::array<Real, 36>>> materials_;
  std::vector<std::array<Int, 3>> integrations_;  // type, number, order
};

// The forming ahead of the running element loop (null: none, every kernel call is plain).
inline ElementFormingAhead* elementsFormedAhead = nullptr;

// Sets elementsFormedAhead for its life when the switch is on, more than one thread runs and no
// trace would be written by the kernel or the reads ahead; back to null at the end.
class ElementFormingAheadScope {
 public:
  ElementFormingAheadScope();
  ~ElementFormingAheadScope();
  ElementFormingAheadScope(const ElementFormingAheadScope&) = delete;
  ElementFormingAheadScope& operator=(const ElementFormingAheadScope&) = delete;
  // The forming ahead of this scope, or null.
  ElementFormingAhead* get() const { return ahead_.get(); }

 private:
  std::unique_ptr<ElementFormingAhead> ahead_;
  ElementFormingAhead* before_ = nullptr;
};

}  // namespace pelmox
