// The records the case keeps beside its element tables that name elements directly: the
// OPF's controls and rows, the fault solver's working records, timed events and timed value
// changes of event scripts, connection status records, bus data keys, FACTS devices and the
// slack errors of the last solution. Each lets go of an object about to be freed, so that
// none of them is left pointing at freed memory.
#include <algorithm>
#include <memory>

#include "case/PowerSystem.h"
#include "case/TimedChanges.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/events/TimedEvent.h"
#include "network/facts/FactsDevice.h"
#include "network/records/BusDataKey.h"
#include "network/records/ConnStatus.h"

namespace ky {

void TPowerSystem::ForgetInCaseRecords(TKyObject* object) {
  if (opfState_) opfState_->ObjectDeleted(object);
  if (marketPower_) marketPower_->ObjectDeleted(object);
  if (unitCommitment_) unitCommitment_->ObjectDeleted(object);
  if (faultSolver_ && (dynamic_cast<const TBus*>(object) || dynamic_cast<const TGen*>(object)))
    faultSolver_->ElementDeleted(*object);
  // Events that act on the object go (each unlinks itself from the chain).
  for (TEvent* event = eventChain_; event;) {
    TEvent* next = event->Next();
    if (event->Element == object) delete event;
    event = next;
  }
  if (timedChanges_) {
    std::unique_ptr<TTimedValueChange> head(timedChanges_);
    for (std::unique_ptr<TTimedValueChange>* link = &head; *link;) {
      if ((*link)->Target && static_cast<TKyObject*>((*link)->Target) == object)
        *link = std::move((*link)->Next);
      else
        link = &(*link)->Next;
    }
    timedChanges_ = head.release();
  }
  if (connStatus_)
    for (int i = 0; i < connStatus_->Count(); ++i) connStatus_->Get(i)->ForgetObject(object);
  if (busDataKeys_)
    for (int i = 0; i < busDataKeys_->Count(); ++i)
      if (TBusDataKey* key = busDataKeys_->GetKey(i); key && key->GetBus() == object) key->SetBus(nullptr);
  for (const auto& device : factsDevices_) device->ForgetObject(object);
  if (slackErrors_)
    std::erase_if(*slackErrors_, [object](const TAccumulatedSlackErrorGen& e) { return e.Gen == object; });
}

}  // namespace ky
