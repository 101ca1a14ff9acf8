#pragma once

#include <cstdint>
#include <string>

namespace demo {

// A time of the server's data (seconds since the epoch) as the replies show it, in the
// server's local time: "2015-03-01 10:00"; "未知" when it cannot be shown.
std::string localTime(std::int64_t seconds);

}  // namespace demo
