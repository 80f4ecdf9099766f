// Breaker-to-device conversion of the contingency list: every contingency of a breaker-level
// model is rewritten into the devices its actions disconnect (generators, loads, shunts,
// lines), keeping only the breakers whose opening splits a node group (the buses joined by
// closed breakers, disconnectors and zero-impedance branches). Both lists are written as
// auxiliary files named after the case file ("_CBCTGs" and "_DEVCTGs" with one date-time
// text) and a text report of what each contingency disconnects.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace ky {

class TCtgRec;
class TPowerSystem;

struct TCTGConversionFiles {
  std::string BreakerList;  // the list before the conversion
  std::string DeviceList;   // the converted list
  std::string Report;
};

// "mm-dd-yyyy_hh-mm-ss" of the present time.
std::string ConversionDateTimeText();
// The three file names: beside the case file for the lists (the case's name without its
// extension, "_CBCTGs" or "_DEVCTGs", the date-time, ".aux"), in Folder for the report
// ("CTGConversionResult", the date-time, ".txt").
TCTGConversionFiles ConversionFileNames(const TPowerSystem& ps, const std::string& dateTime, const std::string& folder);

// Converts every contingency; with Replace the converted records replace the list. The
// report goes to Folder (the present folder when empty); DateTime names the files (the
// present time when empty). False with the reason when there is nothing to convert or a file
// cannot be written.
bool ConvertContingenciesToDevices(TPowerSystem& ps, bool replace, std::string dateTime, const std::string& folder,
                                   TCTGConversionFiles& files, std::string& errorText);
// The device contingency of C, its report lines appended to Report. The case is left in the
// contingency's state.
std::unique_ptr<TCtgRec> ConvertContingencyToDevices(std::vector<std::string>& report, TPowerSystem& ps,
                                                     TCtgRec& contingency);

}  // namespace ky
