#include "formats/flowgates/Flowgates.h"
