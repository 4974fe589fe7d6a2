// core/test_pch.h: precompiled header of the core's tests: the library's,
// with GoogleTest and GoogleMock.
#pragma once

#include "core/pch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
