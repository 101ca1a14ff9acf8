/*
 * Builds the Accept-Language and User-Agent header values from what the caller passes in. Both are
 * plain string assembly, with the User-Agent passed through the ASCII transliteration last.
 */
#include "net/HttpHeaders.h"

#include <algorithm>

#include "base/Text.h"

namespace net {

std::string acceptLanguage(const std::vector<std::string>& preferredLanguages) {
    std::string value;
    // With %0.1g the qualities print as 1, 0.9, 0.8 and down to 0.5. The cap of six means the
    // quality never reaches zero.
    const std::size_t count = std::min<std::size_t>(preferredLanguages.size(), 6);
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) value += ", ";
        const double quality = 1.0 - 0.1 * static_cast<double>(i);
        value += base::format("%s;q=%0.1g", preferredLanguages[i].c_str(), quality);
    }
    return value;
}

std::string userAgent(std::string_view executableName, std::string_view shortVersion,
                      std::string_view deviceModel, std::string_view systemVersion, double scale) {
    // The scale prints with two decimals, so a scale of 3 becomes "Scale/3.00".
    const std::string value = std::string(executableName) + "/" + std::string(shortVersion) + " (" +
                              std::string(deviceModel) + "; iOS " + std::string(systemVersion) + "; Scale/" +
                              base::format("%0.2f", scale) + ")";
    return base::transliterateToAscii(value);
}

}  // namespace net
