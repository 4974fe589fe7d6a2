// core/fix/bridge_log.h: the lines of captured bridge logs.
#pragma once

#include <string_view>

namespace vorthal::fix {

// The row-header expression of bridge log lines: a text reader given it as
// its row header frames a log into records and captures timestamp,
// msgthreadid, msgsessionid, msgctxid, msgseqnum, msgpluginid and level.
inline constexpr std::string_view ULBRIDGE_ROWHEADER =
    R"(^(?P<timestamp>\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3}(?:_\d{3})?) )"
    R"(\[(?P<msgthreadid>[1-9]\d*)(?:-(?P<msgsessionid>[0-9a-f]{8}):(?P<msgctxid>[0-9a-f]{10}):(?P<msgseqnum>\d+))?\] )"
    R"(\[(?P<msgpluginid>[^\]]+)\] \((?P<level>[A-Z]+)\) )";

}  // namespace vorthal::fix
