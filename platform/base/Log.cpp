/*
 * Routes every log line through one process-wide registry: log() drops lines below the minimum
 * level, prints the rest to standard error when that is on, then hands them to each installed
 * sink. One mutex guards the level, the stderr switch and the sink map, so every function here may
 * run on any thread. LogCapture is a sink that registers itself on construction, removes itself on
 * destruction and stores lines under its own mutex.
 */
#include "base/Log.h"

#include <cstdio>
#include <map>

namespace base {

namespace {

struct Sinks {
    std::mutex mutex;
    std::map<int, LogSink> sinks;
    int nextId = 1;
    bool toStderr = true;
    LogLevel minimum = LogLevel::Debug;
};

// A function-local static is created once, on first use, even when several threads race to call
// it.
Sinks& sinks() {
    static Sinks* s = new Sinks();  // usable from any thread until the process ends
    return *s;
}

const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

}  // namespace

void log(LogLevel level, std::string_view message) {
    auto& s = sinks();
    std::lock_guard lock(s.mutex);
    // Levels compare in enum order Debug < Info < Warning < Error; with the minimum at Warning,
    // Debug and Info lines return here.
    if (level < s.minimum) return;
    if (s.toStderr) {
        // %.*s prints exactly message.size() bytes, since a string_view need not end in a NUL.
        std::fprintf(stderr, "[%s] %.*s\n", levelName(level), static_cast<int>(message.size()), message.data());
    }
    // Sinks run in ascending id order, which is install order, while the mutex is held, so a sink
    // must not call log() or add or remove sinks.
    for (auto& [id, sink] : s.sinks) sink(level, message);
}

void setMinimumLogLevel(LogLevel level) {
    auto& s = sinks();
    std::lock_guard lock(s.mutex);
    s.minimum = level;
}

int addLogSink(LogSink sink) {
    auto& s = sinks();
    std::lock_guard lock(s.mutex);
    // Ids start at 1 and are never reused, so removing an old id cannot drop a newer sink.
    const int id = s.nextId++;
    s.sinks.emplace(id, std::move(sink));
    return id;
}

void removeLogSink(int id) {
    auto& s = sinks();
    std::lock_guard lock(s.mutex);
    s.sinks.erase(id);
}

void setLogToStderr(bool on) {
    auto& s = sinks();
    std::lock_guard lock(s.mutex);
    s.toStderr = on;
}

// mutex_ and lines_ are declared before id_, so both exist before the sink is registered and can
// receive a line.
LogCapture::LogCapture()
    : id_(addLogSink([this](LogLevel, std::string_view line) {
          std::lock_guard lock(mutex_);
          lines_.emplace_back(line);
      })) {}

// removeLogSink waits for the registry mutex, which log() holds while calling sinks, so once it
// returns the lambda capturing this cannot be running or run again.
LogCapture::~LogCapture() { removeLogSink(id_); }

std::vector<std::string> LogCapture::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::string LogCapture::text() const {
    std::lock_guard lock(mutex_);
    std::string all;
    for (const auto& l : lines_) {
        // The separator goes only between lines: {"a", "b"} gives "a\nb", with no trailing
        // newline.
        if (!all.empty()) all += '\n';
        all += l;
    }
    return all;
}

// The search runs over the joined text, so a needle may span a line break.
bool LogCapture::contains(std::string_view needle) const { return text().find(needle) != std::string::npos; }

void LogCapture::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace base
