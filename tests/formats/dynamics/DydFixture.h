// A GE dynamic data file with every record form once, for the 9-bus case (generators at
// buses 1 to 3, loads at 5, 7 and 9): the reader's tests and the import tests read it. Its
// records with values that are no numbers (lines 12, 24 and 31) are refused.
#pragma once

#include <string>

namespace ky::test {

// Every record form once; the comments name what each record shows.
inline const std::string kDydFixture =
    "# a comment line, then a blank one\n"
    "\n"
    "# mva=150 on a 100 MVA unit, 14 values over three lines (text after / is dropped)\n"
    "genrou 1 \"BUS 1\" 345 \"1\" : #9 mva=150 6.5 0.06 0.2 0.05 / ignored 99\n"
    "  4.0 0 1.8 1.75 0.3 0.55 /\n"
    "  0.25 0.2 0.1 0.4\n"
    "# 100.005 is within the tolerance: silent\n"
    "'GENROU' 2 \"BUS 2\" 345 \"1\" : #9 mva=100.005 6.5 0.06 0.2 0.05 4.0 0 1.8 1.75 0.3 0.55 0.25 0.2 0.1 0.4 0.01 0 0\n"
    "# EXDC2 is the GE variant\n"
    "EXDC2 1 \"BUS 1\" 345 \"1\" : #9 0 0.05 1 0.1 0.2 0.3 0.8 -0.8 1.0 0.5 0.04 1.0 0.1 0.3 3.0 4.0\n"
    "# abc at entry 12: the record is refused whole\n"
    "EXDC2 2 \"BUS 2\" 345 \"1\" : #9 0 0.05 1 0.1 0.2 abc 0.8 -0.8 1.0 0.5 0.04 1.0 0.1 0.3 3.0 4.0\n"
    "# mwcap= sets the capacity; without it the generator's MVA base\n"
    "TGOV1 1 \"BUS 1\" 345 \"1\" : #9 mwcap=80 0.05 0.5 1.05 0.3 1.0 0 0\n"
    "TGOV1 2 \"BUS 2\" 345 \"1\" : #9 0.05 0.5 1.05 0.3 1.0 0 0\n"
    "# one value fewer than the fewest\n"
    "GENCLS 3 \"BUS 3\" 345 \"1\" : #9 3 0 0 0 0\n"
    "# exactly the fewest\n"
    "SEXS 3 \"BUS 3\" 345 \"1\" : #9 0.1 10 100 0.05 0 5\n"
    "# over the most: zeros dropped silently, 1.5 warned\n"
    "IEEEST 1 \"BUS 1\" 345 \"1\" : #9 1 1 0 0 0 0 1 1 1 1 0.1 0.1 5 0.02 3 0.5 0.1 -0.1 0 0 0.0 0.0 0.0 0.0 0.0\n"
    "IEEEST 2 \"BUS 2\" 345 \"1\" : #9 1 1 0 0 0 0 1 1 1 1 0.1 0.1 5 0.02 3 0.5 0.1 -0.1 0 0 0.0 1.5\n"
    "# en dashes as the code-page byte and in UTF-8\n"
    "TGOV1 3 \"BUS 3\" 345 \"1\" : #9 0.05 \x96" "0.5 1.05 \xE2\x80\x93" "0.3 1.0 0 0\n"
    "# a generator the bus does not have: nothing, no message\n"
    "GENCLS 1 \"BUS 1\" 345 \"2\" : #9 3 0 0 0 0 0\n"
    "# meters\n"
    "VMETA 0 \"x\" 0 \"1\" : #9 0\n"
    "FMETA 0 \"x\" 0 \"1\" : #9 1 1\n"
    "AMETR 5 \"BUS 5\" 345 \"1\" :\n"
    "VMETR x \"BUS 5\" 345 \"1\" :\n"
    "# WSCC load records: 12 values at a bus, then area, zone and the system\n"
    "BLWSCC 5 \"BUS 5\" 345 \"1\" : #9 0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.8 0.9 1.0 1.1 1.2\n"
    "ALWSCC 5 \"BUS 5\" 345 \"1\" : #9 1 0.2 0.3 0.4 0.5 0.6 0.7 0.8 0.9 1.0 1.1\n"
    "ZLWSCC 5 \"BUS 5\" 345 \"1\" : #9 1 0.2 0.3 0.4 0.5 0.6 0.7 0.8 0.9 1.0 1.1\n"
    "WLWSCC 1 \"BUS 1\" 345 \"1\" : #9 0 0.2 0.3 0.4 0.5 0.6 0.7 0.8 0.9 1.0 1.1\n"
    "# an unsupported record of 20 entries, then the same after NETTING\n"
    "XYZMOD 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19\n"
    "NETTING 1 2 3 4 5\n"
    "XYZMOD 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19\n"
    "MODELS 1 2 3 4 5\n"
    "# five entries: ignored\n"
    "GENCLS 1 \"BUS 1\" 345 \"1\"\n"
    "list of out of service models\n"
    "exdc2 1 \"BUS 1\" 345 \"1\" : 0\n"
    "ieeest 1 \"BUS 1\" 345 \"1\" : 1\n"
    "ieeest 3 \"BUS 3\" 345 \"1\" : 0\n";

}  // namespace ky::test
