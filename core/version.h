// core/version.h: the library's version, the one place it is written.
#pragma once

#define VORTHAL_VERSION "0.1.13"

namespace vorthal {

inline constexpr const char* VERSION = VORTHAL_VERSION;

}  // namespace vorthal
