#include "case/tools/EquipmentMover.h"

#include "case/PowerSystem.h"
#include "foundation/StringClass.h"
#include "objects/EquipmentTransfer.h"
#include "ui/MessageSink.h"

namespace ky {

int MoveEquipment(TKyEquipmentTransferList& list) {
  const int result = list.Execute();
  if (result != KyTransferSuccess) {
    KyShowMessage(UTF8ToWide(KyTransferResultText(result)), false);
    return result;
  }
  SendMainWindowMessage(KyMsgRefreshAllDisplays, 0, 0);
  list.FreeAll();
  if (TKyObject* origin = list.GetOrigin()) origin->TransferEquipment(list.GetOption(), list);
  return result;
}

}  // namespace ky
