// The move of the equipment mover: the ticked devices and branch ends of the origin bus go
// to the destination bus, then the list shows what is left at the origin.
#pragma once

namespace ky {

class TKyEquipmentTransferList;

// Executes the list. A refusal (1 same buses, 2 no origin, 3 no destination, 4 a device
// whose two terminals would be one bus) moves nothing and its text goes through the message
// sink. After a move the displays are told to refresh and the list is filled again from the
// origin, every record unticked. Answers the result code.
int MoveEquipment(TKyEquipmentTransferList& list);

}  // namespace ky
