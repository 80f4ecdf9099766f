// Precompiled for the test programs of forms libraries: the forms set and GoogleTest.
#pragma once

#include "ky_pch_forms.h"

#include <gtest/gtest.h>
