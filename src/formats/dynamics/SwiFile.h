// BPA stability card decks (SWI): the cards of a deck read into the case's dynamic models,
// events, zero-sequence data, run options and result marks, and the case's written as such
// a deck.
//
// A deck is one 80-column card per line, the card type in columns 1 and 2, fields in fixed
// columns, numbers often without a decimal point (it is then implied at a fixed place). The
// generator-side cards (machine, exciter, governor, stabilizer, compensator) name a bus by
// name (columns 4-11) and kV (12-15) and a generator by its ID (column 16); each card id
// reaches its model family's card reader through one table (SwiGeneratorCardTable).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ky {

class TFileStringList;
class TGen;
class TPowerSystem;
struct TSwiReader;

// What one reading found.
struct TSwiReadResult {
  int ValidCount = 0;
  int CommentCount = 0;
  std::vector<std::string> UnknownLines;
  std::vector<std::string> DeviceNotFoundLines;
  // The cards refused for a number the gate of outside values does not take (each logged
  // with its file, line and columns), and the first one's message.
  int Refused = 0;
  std::string FirstRefusal;
};

// Reads the deck into the case: the case's events, sequence data and stability plots are
// replaced by what the deck gives, models are added or re-read in place. Cards whose element
// the case lacks go to DeviceNotFoundLines, cards of no known class (and of families this
// program does not have) to UnknownLines; a card whose numbers the gate of outside values
// refuses is logged with the file, line and card, counted, and leaves its model as it was. No card stops the reading. With Verbose
// the start and the closing counts are logged.
void ReadSwiFile(TFileStringList& lines, const std::string& fileName, bool verbose, TPowerSystem& ps,
                 TSwiReadResult& result);
// The same for a file by its name; false with the reason when it cannot be loaded, or when a
// card was refused: the other cards are read, one counted line says how many were not, and
// the reason is the first refused card's message. Changed tells whether the deck was read.
bool ReadSwiCaseFile(const std::string& fileName, TPowerSystem& ps, std::string& errorText, bool* changed = nullptr);

// One row of the generator-side card table: the card id (one or two characters; a blank
// second character is written as a blank) and the family's entry point.
using TSwiGenCardReader = void (*)(TSwiReader& reader, TGen& gen, const std::string& card);
struct TSwiCardRow {
  const char* Id;
  TSwiGenCardReader Read;
};
// The rows of the families this program has; a two-character id is tried before a
// one-character one.
const std::vector<TSwiCardRow>& SwiGeneratorCardTable();

// The flag columns of the output section's G card and the save fields they mark:
// TSSaveGenDelta, W, FieldV, PMech, P, PAccel, Q, Ifd.
inline constexpr std::pair<int, std::uint16_t> kSwiGenOutputColumns[] = {
    {20, 2231}, {23, 2232}, {26, 2238}, {35, 2234}, {38, 2235}, {47, 2886}, {50, 2236}, {59, 2545}};
// The same of the B card: TSSaveBusVPU, Freq, LoadP, LoadQ.
inline constexpr std::pair<int, std::uint16_t> kSwiBusOutputColumns[] = {{18, 2239}, {21, 2559}, {24, 2601}, {27, 2602}};

// The first of the three columns that hold a plot group number on the output section's G, B
// and L/LC cards.
inline constexpr int kSwiGenGroupColumn = 76;
inline constexpr int kSwiBusGroupColumn = 32;
inline constexpr int kSwiLineGroupColumn = 72;

// The case's dynamic data as a deck: LS cards of the events, the generator model cards with
// MZ and LN cards, motor and load cards, zero-sequence cards, the FF card and the output
// section. With Verbose the counts are logged.
std::string SwiDeckText(const TPowerSystem& ps, const std::string& fileName, bool verbose);
// Writes the deck to the file (replaced safely). False with the reason.
bool WriteSwiCaseFile(const std::string& fileName, const TPowerSystem& ps, std::string& errorText);

}  // namespace ky
