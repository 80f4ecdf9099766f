// Precompiled for the forms libraries that paint grids and diagrams: the forms set, at
// their own optimisation.
#pragma once

#include "ky_pch_forms.h"
