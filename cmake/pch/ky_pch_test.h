// Precompiled for every test program: the core set and GoogleTest.
#pragma once

#include "ky_pch_core.h"

#include <gtest/gtest.h>
