// The keyboard shortcuts as the object type "ShortCut" of the case: auxiliary files and grids
// read and write the program's table (ShortCuts.h) through it. Fields: KeyBoardShortCut (the
// key as text, the primary key), KeyBoardShortCutType and KeyBoardShortCutArg:0..8. Reading a
// record of a key the table lacks makes its entry when the loader may create objects.
#pragma once

#include <cstdint>
#include <string>

#include "objects/KyObject.h"

namespace ky {

class IKyLogSink;
class TPowerSystem;
struct TKyShortCut;

class TKyShortCutAction : public TKyObject {
 public:
  explicit TKyShortCutAction(std::uint16_t key) : key_(key) {}
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override { return StaticClass(); }
  std::uint16_t Key() const { return key_; }
  // The table's entry of the key; null once it is gone.
  TKyShortCut* Entry() const;

 private:
  std::uint16_t key_;
};

// Makes "ShortCut" an object type of every case (once).
void RegisterShortCutObjectType();

// The whole table as one DATA section of object type "ShortCut" (the key, the type and the
// arguments 0 to 8), the file written safely; false with the reason.
bool SaveShortCutsToAuxFile(const std::string& fileName, TPowerSystem& ownerCase, std::string& errorText);
// Reads the auxiliary file into the case with its messages on the log: its ShortCut records
// change or make the table's entries. False with the reason.
bool LoadShortCutsFromAuxFile(const std::string& fileName, TPowerSystem& ownerCase, IKyLogSink* log,
                              std::string& errorText);

}  // namespace ky
