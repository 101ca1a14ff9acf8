#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace base {

enum class LogLevel { Debug, Info, Warning, Error };

// The one log sink of the process. By default lines go to standard error; tests
// capture them with LogCapture. Any thread may log.
void log(LogLevel level, std::string_view message);
inline void logDebug(std::string_view m) { log(LogLevel::Debug, m); }
inline void logInfo(std::string_view m) { log(LogLevel::Info, m); }
inline void logWarning(std::string_view m) { log(LogLevel::Warning, m); }
inline void logError(std::string_view m) { log(LogLevel::Error, m); }

// Lines below this level are dropped before any sink sees them (default: Debug).
void setMinimumLogLevel(LogLevel level);

using LogSink = std::function<void(LogLevel, std::string_view)>;
// Installs a sink in addition to standard error and returns its id.
int addLogSink(LogSink sink);
void removeLogSink(int id);
// Standard error output on or off (tests keep it on; the desktop host may quiet it).
void setLogToStderr(bool on);

// Collects every line logged while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const;
    std::string text() const;  // all lines joined by "\n"
    bool contains(std::string_view needle) const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    int id_;
};

}  // namespace base
