// The result selections of the elements in the native case file and in the engine input
// stream: one block per kind (generators 1200, buses 1202, loads 1204, AC lines 1206, DC
// lines 1208, areas 1220, zones 1222). A block is an int32 count, two bytes 0, then per
// element its key and either its two flag words (case form) or the (result field,
// location) pairs the engine stores for it, ended by a 16-bit 0 (engine form).
//
// Keys (little-endian): generators and loads int32 bus number and a uint16-length ID;
// buses, areas and zones int32 number; AC lines int32 from and to bus numbers and a
// uint16-length circuit; DC lines the rectifier and inverter bus numbers and the
// one-character circuit ID behind a length 1.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "network/TSResultInput.h"

namespace ky {

class TKyObject;
class TKyStream;
class TPowerSystem;
class TPSElement;
class TTSEventObjectVector;

// The block tag of a kind, and the kind of a tag (false for another tag).
std::uint16_t TSResultSelectionTag(TTSResultInputKind kind);
bool TSResultSelectionKindOfTag(std::uint16_t tag, TTSResultInputKind& kind);
// Whether a case file of the version carries the kind's block: loads above 213, AC and DC
// lines above 216, areas and zones above 224.
bool TSResultSelectionInCaseVersion(TTSResultInputKind kind, int version);

// The elements of a kind in the case's order.
std::vector<TPSElement*> TSResultSelectionElements(const TPowerSystem& ps, TTSResultInputKind kind);
// Generators online, buses connected, loads closed, AC lines energized, DC lines in service;
// areas and zones always.
bool TSResultSelectionInService(const TPSElement& element, TTSResultInputKind kind);

// The case form: every element that has a selection object, with its flag words.
void WriteTSResultSelectionCaseBlock(TKyStream& stream, const TPowerSystem& ps, TTSResultInputKind kind);

// What a case block read: the element found for each record and the flag words.
struct TTSResultSelectionRead {
  TPSElement* Element;
  std::uint16_t Word1;
  std::uint16_t Word2;
};
// Reads a case block; a record whose element is not in the case is read and dropped. False
// with the reason when the block is damaged (Out is then incomplete and must not be used).
bool ReadTSResultSelectionCaseBlock(TKyStream& stream, const TPowerSystem& ps, TTSResultInputKind kind,
                                    std::vector<TTSResultSelectionRead>& out, std::string& errorText);
// Gives each element read its selection object (the previous one freed).
void ApplyTSResultSelections(TTSResultInputKind kind, const std::vector<TTSResultSelectionRead>& read);

// An element's result field that a plot shows.
struct TTSPlottedField {
  const TKyObject* Element;
  std::uint16_t ResultField;
};

// The engine form: every element with a flag on that is in service, or named by one of the
// events, or any element when saveForOpenDevices. The plain pairs are those of the save
// fields in order (every one with Save All), then the model state pairs the flags ask for.
// A plotted field turns its flag on for the run (the element's own selection stays as it is),
// so that what a plot shows is stored.
void WriteTSResultSelectionEngineBlock(TKyStream& stream, const TPowerSystem& ps, TTSResultInputKind kind,
                                       const TTSEventObjectVector* events, bool saveForOpenDevices,
                                       const std::vector<TTSPlottedField>* plotted = nullptr);

// Sets Save All on or off for every element of the kind that has a selection object.
void SetSaveAllForKind(const TPowerSystem& ps, TTSResultInputKind kind, bool on);

}  // namespace ky
