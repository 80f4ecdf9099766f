// The rules of the PTDF window that need no screen: which records its result lists show at
// a threshold, the seller and buyer check before a single-direction calculation and the
// memory estimate of a multiple-direction calculation.
#pragma once

#include <cstdint>
#include <string>

namespace ky {

class TBusGroup;
class TGen;
class TInterface;
class TTRLine;

// The transfer-end kinds the window offers (TransferEndKind; 6, the bus hub, is not offered).
inline constexpr int KyTransferEndArea = 0;
inline constexpr int KyTransferEndZone = 1;
inline constexpr int KyTransferEndSuperArea = 2;
inline constexpr int KyTransferEndSlack = 3;
inline constexpr int KyTransferEndInjectionGroup = 4;
inline constexpr int KyTransferEndBus = 5;

// Threshold: a fraction (the shown percentage / 100); a record is listed when the absolute
// value of its factor reaches it. A branch: either end (0 while not energized). A group:
// the generators' sum G or G less the tie-line sum T (so a group whose units take no share
// but whose ties carry part of the transfer is listed). A generator: its share. An
// interface: its PTDF.
bool LinePTDFListed(const TTRLine& branch, double threshold);
bool GroupPTDFListed(const TBusGroup& group, double threshold, bool dc);
bool GenPTDFListed(const TGen& gen, double threshold);
bool InterfacePTDFListed(const TInterface& item, double threshold);

// The check of the seller and buyer: empty when the calculation may run, else the key of the
// message that refuses it ("KYS_Msg_SellerBuyerNotFound" when a side that is not the slack
// has no object, "KYS_Msg_BuyerSellerCanNotBeSlack" when both sides are the slack).
std::string CheckPTDFSellerAndBuyer(bool sellerFound, int sellerKind, bool buyerFound, int buyerKind);

// Bytes the per-direction values of a multiple-direction calculation need: directions x
// (40 x branches + 20 x interfaces), in 64 bits.
std::int64_t PTDFDirectionsMemoryBytes(std::int64_t directions, std::int64_t branches, std::int64_t interfaces);
// True when the user is to be warned: less than a tenth of the physical memory would stay
// available (available - needed taken signed, so a need above what is available warns).
bool PTDFDirectionsMemoryWarns(std::int64_t needed, std::int64_t totalMemory, std::int64_t availableMemory);
// The machine's physical memory (total, available) in bytes; false when it cannot be read.
bool ReadPhysicalMemory(std::int64_t& totalMemory, std::int64_t& availableMemory);

}  // namespace ky
