// Power-flow card decks of the IPF family (file type 35, "BPA IPF Format (*.net)"): read
// and written here.
//
// A deck is one card per line in fixed columns: column 1 the card type, column 2 the
// subtype, column 3 the change code. Cards may stand in any order; the reader sorts them
// (MVA base, areas, interchanges, buses, continuation buses, branches, regulators,
// percentage changes, and the cards behind a '.' last, read as out-of-service elements)
// and keeps the file order within one kind. Buses are named by name and base kV; once
// read, every bus of the case is numbered by name and kV.
//
// Numbers are written and read with '.' as the decimal separator whatever the locale;
// fields with implied decimals hold no point and are divided by their power of ten.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

namespace ky {

class IKyLogSink;
class TFileStringList;
class TPowerSystem;

inline constexpr std::uint8_t KyFileTypeIPF = 35;

struct TIPFReadResult {
  // Cards that named something missing, were skipped or could not be used (each logged
  // with the file's name and line).
  int Warnings = 0;
  // Bus cards dropped because the bus table was full.
  bool BusTableFull = false;
  // Set when a card holds a field that must be a number and is not one: the read stopped
  // there (the file, the line, the card type and the columns).
  std::string ErrorText;
};

// Reads the cards into the case (which it adds to; "D" cards delete what the case holds),
// then finishes the case: folds converter transformers into DC lines, rebuilds the
// connection lists, spreads start voltages, sets area slack buses and remote regulation
// shares, resolves repeated branches, splits the zones no area card named into areas by
// island and numbers all buses by name and kV. The system MVA base follows a "/MVABASE="
// card. Log lines go to Log (else the installed log).
void ReadIPFCards(TFileStringList& lines, TPowerSystem& ownerCase, IKyLogSink* log,
                  TIPFReadResult& result);

// Writes the case as cards: MVA base, areas, interchanges, buses (loads and generation as
// totals per bus), branches with regulator cards, switched reactances. Bus names longer than
// eight characters are shortened and repeated names made unique, and parallel branches are
// numbered 1, 2, ... for the file only: the case keeps its names and circuits on every path.
// A value too large for its field is written as the largest value the field holds and
// logged. False with the reason when nothing could be written.
bool WriteIPFCards(std::ostream& out, TPowerSystem& ownerCase, IKyLogSink* log, std::string& errorText);

// Files: the file (or Text, when given) read into the case; the case written to the file,
// which is replaced only by a complete new one.
bool ReadIPFCaseFile(const std::string& fileName, const std::string* text, TPowerSystem& ownerCase,
                     IKyLogSink* log, int& warnings, std::string& errorText);
bool WriteIPFCaseFile(const std::string& fileName, TPowerSystem& ownerCase, IKyLogSink* log,
                      std::string& errorText);

// Plugs type 35 into the open and save dispatchers (once, through RegisterForeignCaseFormats).
void RegisterIPFFileTypes();

}  // namespace ky
