// Clocks of the process behind one interface, so that tests can fix them: processor time
// (user and system), wall-clock seconds since the epoch, and the local date and time of day.
#pragma once
#include <cstdint>
#include <memory>

namespace pelmox {

struct LocalDateTime {
  int year = 2000, month = 1, day = 1;         // calendar date
  int hour = 0, minute = 0, second = 0, millisecond = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual double cpuSeconds() const = 0;       // user processor time of the process
  virtual double systemSeconds() const = 0;    // kernel processor time of the process
  virtual double wallSeconds() const = 0;      // seconds since the epoch, with fractions
  virtual LocalDateTime localNow() const = 0;  // local date and time of day
  // User and system processor time together; a clock that reads both at once overrides it.
  virtual void processSeconds(double& user, double& system) const {
    user = cpuSeconds();
    system = systemSeconds();
  }
};

// The clock in force (the system's until a test sets another).
const Clock& clock();
// Replaces the clock in force; null restores the system clock.
void setClock(std::shared_ptr<const Clock> replacement);

// A clock that stands still at the values given; tests set and advance its fields.
class FixedClock : public Clock {
 public:
  double cpu = 0.0, system = 0.0, wall = 1.0e9;
  LocalDateTime now{2008, 11, 20, 12, 34, 56, 0};
  double cpuSeconds() const override { return cpu; }
  double systemSeconds() const override { return system; }
  double wallSeconds() const override { return wall; }
  LocalDateTime localNow() const override { return now; }
};

}  // namespace pelmox
