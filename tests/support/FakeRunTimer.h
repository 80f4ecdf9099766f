// A run timer for tests of run controls: it only remembers what the control set.
#pragma once

#include "analysis/timestep/TimeStepRunControl.h"

namespace ky::test {

struct TFakeRunTimer : IKyRunTimer {
  void SetInterval(int ms) override { interval = ms; }
  int Interval() const override { return interval; }
  void SetEnabled(bool on) override { enabled = on; }
  bool Enabled() const override { return enabled; }
  int interval = 0;
  bool enabled = false;
};

}  // namespace ky::test
