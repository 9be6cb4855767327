// The first failed write of the run (see the header). The writer thread of the data handling
// system records its failures too, so the record is guarded by a mutex.
#include "platform/failed_writes.hpp"

#include <cstring>
#include <mutex>

namespace pelmox {
namespace {

struct FailedWrite {
  std::mutex lock;
  std::string path;
  int errnum = 0;
};

FailedWrite& failedWrite() {
  static FailedWrite f;
  return f;
}

}  // namespace

void recordFailedWrite(std::string_view PATH, int ERRNUM) {
  FailedWrite& f = failedWrite();
  std::lock_guard<std::mutex> g(f.lock);
  if (f.errnum != 0 || ERRNUM == 0) return;
  f.path = std::string(PATH);
  f.errnum = ERRNUM;
}

std::string failedWriteReason() {
  FailedWrite& f = failedWrite();
  std::lock_guard<std::mutex> g(f.lock);
  if (f.errnum == 0) return {};
  return "The file " + (f.path.empty() ? std::string("(no name)") : f.path) +
         " could not be written: " + std::strerror(f.errnum) + ".";
}

void resetFailedWrite() {
  FailedWrite& f = failedWrite();
  std::lock_guard<std::mutex> g(f.lock);
  f.path.clear();
  f.errnum = 0;
}

}  // namespace pelmox
