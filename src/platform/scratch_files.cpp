// The table of scratch files and the signal handler that removes them. Every slot holds a
// state word and a path buffer: a slot is taken by one atomic exchange from free to busy, its
// path written, then marked ready; the handler reads only ready slots and calls only unlink,
// sigaction and raise, all of which may be called from a signal handler.
#include "platform/scratch_files.hpp"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>

namespace pelmox {

namespace {

constexpr std::size_t kSlots = 256;
enum SlotState : int { kFree = 0, kBusy = 1, kReady = 2 };

struct Slot {
  std::atomic<int> state{kFree};
  char path[kScratchPathLength + 1] = {};
};

std::array<Slot, kSlots> slots;
std::atomic<bool> installed{false};

extern "C" void removeAndReraise(int signal) {
  for (Slot& s : slots)
    if (s.state.load(std::memory_order_acquire) == kReady) ::unlink(s.path);
  // The handler was installed to reset itself: the signal raised again, once this handler
  // returns, ends the process as it would have without the handler.
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  sigaction(signal, &plain, nullptr);
  raise(signal);
}

}  // namespace

int recordScratchFile(std::string_view PATH) {
  if (PATH.empty() || PATH.size() > kScratchPathLength) return -1;
  for (std::size_t k = 0; k < kSlots; ++k) {
    int expected = kFree;
    if (!slots[k].state.compare_exchange_strong(expected, kBusy, std::memory_order_acq_rel)) continue;
    std::memcpy(slots[k].path, PATH.data(), PATH.size());
    slots[k].path[PATH.size()] = '\0';
    slots[k].state.store(kReady, std::memory_order_release);
    return static_cast<int>(k);
  }
  return -1;
}

void forgetScratchFile(int SLOT) {
  if (SLOT < 0 || static_cast<std::size_t>(SLOT) >= kSlots) return;
  slots[static_cast<std::size_t>(SLOT)].state.store(kFree, std::memory_order_release);
}

std::size_t recordedScratchFiles() {
  std::size_t n = 0;
  for (const Slot& s : slots) n += s.state.load(std::memory_order_acquire) == kReady ? 1 : 0;
  return n;
}

void removeScratchFilesOnSignals() {
  if (installed.exchange(true)) return;
  for (int signal : {SIGINT, SIGTERM}) {
    struct sigaction old {};
    sigaction(signal, nullptr, &old);
    if (old.sa_handler == SIG_IGN) continue;  // e.g. a run started in the background by a shell
    struct sigaction action {};
    action.sa_handler = removeAndReraise;
    sigemptyset(&action.sa_mask);
    sigaddset(&action.sa_mask, SIGINT);
    sigaddset(&action.sa_mask, SIGTERM);
    sigaction(signal, &action, nullptr);
  }
}

}  // namespace pelmox
