// File codes of diagram records: which class a 16-bit code of the diagram file names, how
// its record is read, and which code a class is written under.
//
// Every window class has a table. The base window's table (BaseOnelineFileCodes) knows the
// codes 10000-10060; a window class that knows more (the case diagrams, codes from 10100)
// makes a table whose parent is its base class's table and registers its own codes there;
// its own codes are found first and every other code goes to the parent. A class is written
// under the code registered for its exact class (not for an ancestor); a class without a
// code is not written. Object classes of later diagram features (texts, graphics, symbols,
// fields) join by calling Register at start-up; nothing in the window changes for them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ky {

class TNWin;
class TScreenObject;
class TKyObjectClass;
class TOnelineReader;

// Reads the record of one code and answers the object made from it; null for records that
// make no object (and when the reader failed: the caller tests the reader).
using TOnelineObjectReader =
    std::function<std::unique_ptr<TScreenObject>(TOnelineReader& reader, TNWin& window)>;

struct TOnelineFileCode {
  std::int16_t Code = 0;
  // The exact class written under the code; null for window records that are not objects.
  const TKyObjectClass* Class = nullptr;
  // Written only from this format index on.
  int MinFormatIndex = 0;
  // Null: the code is not read by this table (the window has no entry for it).
  TOnelineObjectReader Reader;
};

class TOnelineFileCodeTable {
 public:
  explicit TOnelineFileCodeTable(const TOnelineFileCodeTable* parent = nullptr)
      : parent_(parent) {}

  // Adds the code; false (nothing changed) when this table already has the code or the class.
  bool Register(TOnelineFileCode entry);
  // The entry of the code, this table's own first.
  const TOnelineFileCode* FindCode(std::int16_t code) const;
  // The code of the exact class for the format index; 0 when it is not stored.
  std::int16_t CodeOfClass(const TKyObjectClass& cls, int formatIndex) const;
  const TOnelineFileCodeTable* Parent() const { return parent_; }

 private:
  const TOnelineFileCodeTable* parent_;
  std::vector<TOnelineFileCode> entries_;
};

// Codes of the base window.
inline constexpr std::int16_t KyOnelineCodeBasicPoint = 10000;
inline constexpr std::int16_t KyOnelineCodeLine = 10006;
inline constexpr std::int16_t KyOnelineCodeMeasureLine = 10007;
inline constexpr std::int16_t KyOnelineCodeScreenObject = 10008;
inline constexpr std::int16_t KyOnelineCodePicture = 10011;
inline constexpr std::int16_t KyOnelineCodeRectangle = 10012;
inline constexpr std::int16_t KyOnelineCodeEllipse = 10013;
inline constexpr std::int16_t KyOnelineCodeText = 10015;
inline constexpr std::int16_t KyOnelineCodeDocumentLink = 10016;
inline constexpr std::int16_t KyOnelineCodeTextBox = 10017;
inline constexpr std::int16_t KyOnelineCodeValueField = 10020;
inline constexpr std::int16_t KyOnelineCodeSpinField = 10021;
inline constexpr std::int16_t KyOnelineCodeSupplementalDataField = 10025;
inline constexpr std::int16_t KyOnelineCodePokeObject = 10010;
inline constexpr std::int16_t KyOnelineCodeWindowText = 10022;
inline constexpr std::int16_t KyOnelineCodeGroupObject = 10030;
inline constexpr std::int16_t KyOnelineCodeSelectionGroup = 10050;
inline constexpr std::int16_t KyOnelineCodeLayerList = 10060;

// The base window's table.
TOnelineFileCodeTable& BaseOnelineFileCodes();

// Registers the classes of this library in the base window's table (start-up; repeated
// calls change nothing).
void RegisterOnelineObjectClasses();

// The stream constructor's second half: reads the record into a new object; null when the
// reader failed.
std::unique_ptr<TScreenObject> ReadRecordInto(std::unique_ptr<TScreenObject> object,
                                              TOnelineReader& reader);

}  // namespace ky
