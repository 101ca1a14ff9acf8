/*
 * Decides what to do with a URL the application opens and then acts on it: a web link is handed to
 * xdg-open through the injected spawn function, a telephone number is shown in an alert, and
 * anything else is only logged. The decision is a pure function of the URL, kept apart from the
 * actions so it can be checked without starting programs or showing views. The default spawn
 * starts the program directly without a shell and leaves a detached thread to wait for it.
 */
#include "DesktopUrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>
#include <thread>

#include "base/Log.h"
#include "ui/AlertView.h"

extern char** environ;

namespace desktop {

namespace {

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The text without control characters (a number is shown, never interpreted).
std::string printable(const std::string& text) {
    std::string out;
    for (char c : text) {
        // Drops bytes below 0x20 and DEL; bytes of 0x80 and above are kept, so UTF-8 text stays
        // intact.
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) out += c;
    }
    return out;
}

}  // namespace

DesktopUrlOpener::Decision DesktopUrlOpener::decide(const std::string& url) {
    const auto colon = url.find(':');
    // A URL with no colon, or one starting with a colon, has no scheme and is ignored.
    if (colon == std::string::npos || colon == 0) return {};
    const std::string scheme = lower(url.substr(0, colon));
    std::string rest = url.substr(colon + 1);
    if (scheme == "http" || scheme == "https") {
        // A web link needs a host after "//".
        if (rest.rfind("//", 0) != 0 || rest.size() <= 2) return {};
        return {Kind::Browser, {}};
    }
    if (scheme == "telprompt" || scheme == "tel") {
        if (rest.rfind("//", 0) == 0) rest.erase(0, 2);
        rest = printable(rest);
        if (rest.empty()) return {};
        return {Kind::Telephone, rest};
    }
    return {};
}

DesktopUrlOpener::DesktopUrlOpener(Spawn spawn) : spawn_(std::move(spawn)) {}

void DesktopUrlOpener::open(const std::string& url) const {
    const Decision decision = decide(url);
    switch (decision.kind) {
        case Kind::Browser:
            base::logInfo("desktop: opening " + url + " in the browser");
            // With no spawn function set, or a spawn that fails, it only logs; nothing is shown to
            // the user.
            if (!spawn_ || !spawn_({"xdg-open", url})) {
                base::logError("desktop: could not start xdg-open for " + url);
            }
            break;
        case Kind::Telephone:
            base::logInfo("desktop: showing the telephone number " + decision.number +
                          " (this computer does not dial)");
            std::make_shared<ui::AlertView>(kPhoneTitle, decision.number + "\n" + kPhoneNote, nullptr,
                                            kPhoneButton, std::vector<std::string>{})
                ->show();
            break;
        case Kind::Ignored:
            base::logWarning("desktop: not opening \"" + printable(url) +
                             "\": only web links and telephone numbers are handled here");
            break;
    }
}

bool DesktopUrlOpener::spawnDetached(const std::vector<std::string>& argv) {
    if (argv.empty() || argv.front().empty()) return false;
    // posix_spawnp takes non-const char pointers, so it is given pointers into a copy of the
    // arguments, which stays alive until the call returns.
    std::vector<std::string> copies = argv;
    std::vector<char*> pointers;
    for (auto& a : copies) pointers.push_back(a.data());
    pointers.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, pointers[0], nullptr, nullptr, pointers.data(), environ);
    // posix_spawnp returns its error number rather than setting errno, which is why rc is what
    // gets passed to strerror.
    if (rc != 0) {
        base::logWarning("desktop: cannot start " + argv.front() + ": " + std::strerror(rc));
        return false;
    }
    // Reaped by a thread of its own, so no child is left as a zombie and no signal handler
    // of the process is touched.
    std::thread([pid] {
        int status = 0;
        // waitpid is retried only when a signal interrupts it; any other failure ends the thread.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace desktop
