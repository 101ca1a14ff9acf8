/*
 * Formats epoch seconds as local "YYYY-MM-DD HH:MM" via localtime_r and strftime, giving "未知" when
 * either fails.
 */
#include "DemoTime.h"

#include <ctime>

namespace demo {

std::string localTime(std::int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    char text[32] = "";
    if (localtime_r(&t, &tm) && std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &tm) > 0) return text;
    return "未知";
}

}  // namespace demo
