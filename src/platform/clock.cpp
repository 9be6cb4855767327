// Clocks of the process: the system clock reads getrusage and the real-time clock; a test may
// put a FixedClock in its place through setClock.
#include "platform/clock.hpp"

#include <sys/resource.h>
#include <sys/time.h>

#include <chrono>
#include <ctime>

namespace pelmox {
namespace {

class SystemClock : public Clock {
 public:
  double cpuSeconds() const override {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec) + 1.0e-6 * double(u.ru_utime.tv_usec);
  }
  double systemSeconds() const override {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_stime.tv_sec) + 1.0e-6 * double(u.ru_stime.tv_usec);
  }
  // One getrusage for both: step timers read them at every start and stop.
  void processSeconds(double& user, double& system) const override {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    user = double(u.ru_utime.tv_sec) + 1.0e-6 * double(u.ru_utime.tv_usec);
    system = double(u.ru_stime.tv_sec) + 1.0e-6 * double(u.ru_stime.tv_usec);
  }
  double wallSeconds() const override {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return double(ts.tv_sec) + 1.0e-9 * double(ts.tv_nsec);
  }
  LocalDateTime localNow() const override {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::tm t{};
    localtime_r(&ts.tv_sec, &t);
    return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec,
            int(ts.tv_nsec / 1000000)};
  }
};

std::shared_ptr<const Clock>& clockInForce() {
  static std::shared_ptr<const Clock> current = std::make_shared<SystemClock>();
  return current;
}

}  // namespace

const Clock& clock() { return *clockInForce(); }

void setClock(std::shared_ptr<const Clock> replacement) {
  clockInForce() = replacement ? std::move(replacement) : std::make_shared<SystemClock>();
}

}  // namespace pelmox
