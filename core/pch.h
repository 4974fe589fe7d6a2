// core/pch.h: precompiled header of the core and its tests: the standard
// library and the Arrow headers nearly every source file of the core reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <arrow/api.h>
