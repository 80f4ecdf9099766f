// The SUBDATA line sources belong to the object framework (objects/SubDataLineSource.h);
// this header keeps the element readers' include working.
#pragma once

#include "objects/SubDataLineSource.h"
