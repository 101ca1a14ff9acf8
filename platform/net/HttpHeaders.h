#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace net {

// The Accept-Language value of the user's first six preferred languages, each with its
// quality 1 minus 0.1 times its position: "zh-Hans-CN;q=1, en;q=0.9, ...".
std::string acceptLanguage(const std::vector<std::string>& preferredLanguages);

// The User-Agent value "Name/Version (Model; iOS System; Scale/2.00)", transliterated
// to ASCII when any part holds other characters.
std::string userAgent(std::string_view executableName, std::string_view shortVersion,
                      std::string_view deviceModel, std::string_view systemVersion, double scale);

}  // namespace net
