// The text files that give time points their input data: the hourly data file (.phr), the
// CSV data file and the load format file. Each reader makes the time points its data names
// and puts loads, generator MW and desired tie flows into them (MW and Mvar in the files,
// kW and kvar in the load format file; per unit of the MVA base in the points); the hourly
// and CSV files also name tie-flow control generators. Elements the case lacks are skipped.
//
// .phr: a header line (ignored number, append flag: 0 deletes the present time data), the
// control generators (bus, ID) up to a line whose first number is 0, then blocks up to a
// block header whose first number is 0. A block: month, day, year, first and last hour
// (0..23); tie flow lines (from bus, to bus, circuit, MW per hour), load lines (bus, ID, MW
// and Mvar per hour) and generator lines (bus, ID, MW per hour), each group ended by a line
// whose first number is 0. A line whose first number is negative is skipped.
//
// CSV: blocks opened by CLEAR, GENDATA (dates, hours, one column per bus; the file's last
// block), SECONTROLS (label, bus, ID; up to END) and TIELINEFLOWS (dates, hours, one column
// per branch "12TO34" or interface "INTERFACE name"; up to END). Hours 1 to 24.
//
// Load format: a header line, then lines of two ignored cells, the bus, an ignored cell, the
// date (yyyymmdd), then the hour, kW and kvar; values of one bus and hour add up.
#pragma once

#include <string>

namespace ky {

class TPowerSystem;

// False with the reason when the file cannot be read or a field that must be a number is
// not one (the file, the line, the record kind and the field); the time data is left as it
// was then, as the whole file is checked before any of it is taken.
bool ReadHourlyDataFile(const std::string& fileName, TPowerSystem& ps, std::string& errorText);
bool ReadCSVDataFile(const std::string& fileName, TPowerSystem& ps, std::string& errorText);
bool ReadLoadFormatFile(const std::string& fileName, TPowerSystem& ps, std::string& errorText);

// The same from texts (the readers' own work); Name stands for the file in the error text.
bool ReadHourlyDataText(const std::string& text, TPowerSystem& ps, std::string* errorText = nullptr,
                        const std::string& name = {});
bool ReadCSVDataText(const std::string& text, TPowerSystem& ps, std::string* errorText = nullptr,
                     const std::string& name = {});
bool ReadLoadFormatText(const std::string& text, TPowerSystem& ps, std::string* errorText = nullptr,
                        const std::string& name = {});

}  // namespace ky
