/*
 * Keeps one process-wide chooser pointer, exchanged atomically so that installing returns exactly
 * the pointer it replaced.
 */
#include "plots/PlotChoosers.h"

#include <atomic>

namespace ky {

namespace {
std::atomic<IKyPlotChoosers*> gChoosers{nullptr};
}

IKyPlotChoosers* SetKyPlotChoosers(IKyPlotChoosers* choosers) { return gChoosers.exchange(choosers); }

IKyPlotChoosers* KyPlotChoosers() { return gChoosers.load(); }

}  // namespace ky
