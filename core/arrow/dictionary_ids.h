// core/arrow/dictionary_ids.h: the key of the Arrow schema metadata entry
// that carries the dictionary ids of dictionary fields.
#pragma once

#include <string_view>

namespace vorthal {

inline constexpr std::string_view IPC_DICTIONARY_IDS_KEY = "VORTHAL:ipc:dictionary-ids";

}  // namespace vorthal
