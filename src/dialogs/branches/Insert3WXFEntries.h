// What "Inserting Three Winding Transformer" shows and reads, without Qt: the primary
// winding's control data on the winding's own base (the defaults for a new transformer or a
// primary winding without transformer data), and the read of the entries with the
// regulated bus.
#pragma once

#include "dialogs/branches/ThreeWindingEditors.h"

namespace ky {

class IObjectDialogPort;
class T3WXFormer;
class TPowerSystem;

// The values the dialog opens with. Scale is the display power unit: the defaults' limit A
// is 1000 in it.
TInsert3WXFValues Insert3WXFShownValues(const T3WXFormer* xf, double scale);
// The entries' texts of the values (the limits go to the limit grid): taps and regulation
// limits (6, 4), step (7, 5), phase (6, 2), regulated bus (5, 0); the regulation limits of
// the Mvar and phase controls in the display unit.
TInsert3WXFTexts Insert3WXFTextsOf(const TInsert3WXFValues& values, double scale);
// Reads the entries with their defaults and corrections and looks up the regulated bus; an
// unknown number with a control other than "Fixed" is told through the port and leaves the
// regulated bus unset, so that the primary bus is regulated.
TInsert3WXFValues ReadInsert3WXFEntries(const TPowerSystem& ps, const TInsert3WXFTexts& texts, double scale,
                                       IObjectDialogPort& port);

}  // namespace ky
