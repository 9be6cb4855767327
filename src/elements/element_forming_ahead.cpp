// Element stiffnesses formed ahead (see the header). A slot passes from empty to queued (the
// loop filled it), to working (one thread claimed it by exchanging its state) and to done;
// the loop empties it when it takes or drops it. Helpers take the offered elements in order
// from a shared counter; a helper that finds no work watches for a while and then sleeps on a
// signal word that every batch of offers and the end change.
#include "elements/element_forming_ahead.hpp"

#include <algorithm>

#include "datahandling/safe_parameters.hpp"
#include "deps/blas_lapack.hpp"
#include "elements/zorvu/hexahedron20.hpp"
#include "elements/zorvu/hexahedron8.hpp"

namespace pelmox {

namespace {

enum SlotState : int { kEmpty = 0, kQueued = 1, kWorking = 2, kDone = 3 };

// Looks a helper makes at the counters before it sleeps.
constexpr int kWatchRounds = 256;

}  // namespace

struct ElementFormingAhead::Slot {
  std::atomic<int> state{kEmpty};
  Int ise = 0, flag = 0;
  SolidKernelInputs in;
  std::array<Real, 1890> ek{};  // IHEX31's packed strips, or LHEX31's 24 x 24
  std::array<Real, 24 * 9> a1{};
  std::array<Real, 9 * 9> a2{};
};

ElementFormingAhead::ElementFormingAhead(Int threads, Int window)
    : threads_(std::max<Int>(threads, 1)), window_(std::max<Int>(window, 1)),
      slots_(static_cast<std::size_t>(window_)) {}

ElementFormingAhead::~ElementFormingAhead() {
  stop_.store(true, std::memory_order_seq_cst);
  signal_.fetch_add(1, std::memory_order_seq_cst);
  signal_.notify_all();
  for (auto& t : helpers_) t.join();
}

Int ElementFormingAhead::room() const {
  return window_ - (offered_.load(std::memory_order_relaxed) - consumed_);
}

void ElementFormingAhead::offer(Int ISE, const SolidKernelInputs& in) {
  const Int n = offered_.load(std::memory_order_relaxed);
  if (n - consumed_ >= window_) return;
  Slot& s = slots_[static_cast<std::size_t>(n % window_)];
  s.ise = ISE;
  s.in = in;
  s.flag = 0;
  s.state.store(kQueued, std::memory_order_release);
  offered_.store(n + 1, std::memory_order_seq_cst);
}

void ElementFormingAhead::startOffered() {
  const Int n = offered_.load(std::memory_order_relaxed);
  if (n == signalled_) return;
  signalled_ = n;
  if (helpers_.empty() && threads_ > 1) {
    try {
      for (Int k = 1; k < threads_; ++k) helpers_.emplace_back([this] { helperLoop(); });
    } catch (...) {
      // Fewer helpers (none): the loop forms what no helper claimed itself.
    }
  }
  signal_.fetch_add(1, std::memory_order_seq_cst);
  if (sleepers_.load(std::memory_order_seq_cst) > 0) signal_.notify_all();
}

void ElementFormingAhead::form(Slot& s) {
  thread_local std::array<Real, 33 * 33> ekk;
  thread_local std::array<Real, 6 * 33> db;
  Int e = 0;
  const Real* xyz = s.in.XYZ.data();
  if (s.in.eltyp == 20) {
    // Unit 0 and print switch 0: IHEX31 writes no line and touches only its arguments.
    IHEX31(s.ek.data(), xyz, xyz + 20, xyz + 40, s.in.D.data(), 0, s.in.NIP, 0, 0, e);
  } else {
    lhexStiffnessQuietly(s.ek.data(), s.a1.data(), s.a2.data(), s.in.D.data(), xyz, xyz + 8,
                         xyz + 16, s.in.NIP, s.in.IOP, ekk.data(), db.data(), e);
  }
  s.flag = e;
  s.state.store(kDone, std::memory_order_release);
}

bool ElementFormingAhead::formNext() {
  Int n = next_.load(std::memory_order_relaxed);
  while (n < offered_.load(std::memory_order_acquire)) {
    if (!next_.compare_exchange_weak(n, n + 1, std::memory_order_relaxed)) continue;
    Slot& s = slots_[static_cast<std::size_t>(n % window_)];
    int queued = kQueued;
    if (s.state.compare_exchange_strong(queued, kWorking, std::memory_order_acq_rel)) form(s);
    return true;
  }
  return false;
}

void ElementFormingAhead::helperLoop() {
  for (;;) {
    if (stop_.load(std::memory_order_acquire)) return;
    if (formNext()) continue;
    bool work = false;
    for (int k = 0; k < kWatchRounds && !work; ++k) {
      std::this_thread::yield();
      work = stop_.load(std::memory_order_relaxed) ||
             next_.load(std::memory_order_relaxed) < offered_.load(std::memory_order_relaxed);
    }
    if (work) continue;
    const Int seen = signal_.load(std::memory_order_seq_cst);
    sleepers_.fetch_add(1, std::memory_order_seq_cst);
    if (!stop_.load(std::memory_order_seq_cst) &&
        next_.load(std::memory_order_seq_cst) >= offered_.load(std::memory_order_seq_cst))
      signal_.wait(seen, std::memory_order_seq_cst);
    sleepers_.fetch_sub(1, std::memory_order_seq_cst);
  }
}

void ElementFormingAhead::release(Slot& s) {
  int queued = kQueued;
  if (!s.state.compare_exchange_strong(queued, kEmpty, std::memory_order_acq_rel)) {
    while (s.state.load(std::memory_order_acquire) != kDone) std::this_thread::yield();
    s.state.store(kEmpty, std::memory_order_relaxed);
  }
  ++consumed_;
}

bool ElementFormingAhead::take(Int ISE, const SolidKernelInputs& in, Real* EK, Real* A1,
                               Real* A2) {
  const Int offered = offered_.load(std::memory_order_relaxed);
  while (consumed_ < offered && slots_[static_cast<std::size_t>(consumed_ % window_)].ise < ISE)
    release(slots_[static_cast<std::size_t>(consumed_ % window_)]);
  if (consumed_ == offered) return false;
  Slot& s = slots_[static_cast<std::size_t>(consumed_ % window_)];
  if (s.ise != ISE) return false;
  // Not claimed yet: dropped, and the caller forms it at once.
  int queued = kQueued;
  if (s.state.compare_exchange_strong(queued, kEmpty, std::memory_order_acq_rel)) {
    ++consumed_;
    return false;
  }
  while (s.state.load(std::memory_order_acquire) != kDone)
    if (!formNext()) std::this_thread::yield();
  const bool ready = s.flag == 0 && s.in.sameWords(in);
  if (ready) {
    std::copy_n(s.ek.begin(), in.eltyp == 20 ? 1890 : 24 * 24, EK);
    if (in.eltyp == 21 && in.IOP >= 1) {
      std::copy(s.a1.begin(), s.a1.end(), A1);
      std::copy(s.a2.begin(), s.a2.end(), A2);
    }
    ++taken_;
  }
  s.state.store(kEmpty, std::memory_order_relaxed);
  ++consumed_;
  return ready;
}

void ElementFormingAhead::finishOffered() {
  while (formNext()) {
  }
  const Int offered = offered_.load(std::memory_order_relaxed);
  for (Int n = consumed_; n < offered; ++n) {
    Slot& s = slots_[static_cast<std::size_t>(n % window_)];
    int queued = kQueued;
    // A slot whose claim a helper skipped (its counter moved on) is formed here.
    if (s.state.compare_exchange_strong(queued, kWorking, std::memory_order_acq_rel)) {
      form(s);
      continue;
    }
    while (s.state.load(std::memory_order_acquire) != kDone) std::this_thread::yield();
  }
}

void ElementFormingAhead::rememberMaterial(Int matno, const Real* D) {
  for (auto& m : materials_)
    if (m.first == matno) {
      std::copy_n(D, 36, m.second.begin());
      return;
    }
  materials_.emplace_back(matno, std::array<Real, 36>{});
  std::copy_n(D, 36, materials_.back().second.begin());
}

const Real* ElementFormingAhead::rememberedMaterial(Int matno) const {
  for (const auto& m : materials_)
    if (m.first == matno) return m.second.data();
  return nullptr;
}

void ElementFormingAhead::rememberIntegration(Int eltyp, Int number, Int nip) {
  for (auto& r : integrations_)
    if (r[0] == eltyp && r[1] == number) {
      r[2] = nip;
      return;
    }
  integrations_.push_back({eltyp, number, nip});
}

bool ElementFormingAhead::rememberedIntegration(Int eltyp, Int number, Int& nip) const {
  for (const auto& r : integrations_)
    if (r[0] == eltyp && r[1] == number) {
      nip = r[2];
      return true;
    }
  return false;
}

namespace {

// The forming window: elements offered ahead of the loop.
constexpr Int kFormingWindow = 512;

}  // namespace

ElementFormingAheadScope::ElementFormingAheadScope() : before_(elementsFormedAhead) {
  const Int threads = openblas_get_num_threads();
  const bool silent = safe.IPSW03() < 2 && safe.IPSW01() <= 0 && safe.IPSWMD() <= 0 &&
                      safe.IPSWCD() <= 0;
  if (elementFormingAhead && threads > 1 && silent) {
    ahead_ = std::make_unique<ElementFormingAhead>(threads, kFormingWindow);
    elementsFormedAhead = ahead_.get();
  }
}

ElementFormingAheadScope::~ElementFormingAheadScope() {
  elementsFormedAhead = before_;
  ahead_.reset();
}

}  // namespace pelmox
