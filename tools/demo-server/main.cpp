// merchant-demo-server: a local stand-in for the platform's server, so a person can use
// the merchant application on a machine of their own. See README.md.
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "DemoDatabase.h"
#include "DemoOptions.h"
#include "DemoServer.h"
#include "DemoService.h"

// Exits with 2 when the arguments do not parse, with 0 after printing the usage for help, with 1
// when the database or the listening socket cannot be set up, and with 0 after a stop signal.
int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed = demo::DemoOptions::parse(args);
    if (const auto* message = std::get_if<std::string>(&parsed)) {
        std::fprintf(stderr, "merchant-demo-server: %s\n(see merchant-demo-server --help)\n",
                     message->c_str());
        return 2;
    }
    const demo::DemoOptions options = std::get<demo::DemoOptions>(parsed);
    if (options.help) {
        std::fputs(demo::DemoOptions::usageText().c_str(), stdout);
        return 0;
    }

    // Ctrl-C and SIGTERM are taken by sigwait below, so every thread must block them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Threads inherit the signal mask of the thread that creates them, so the mask is set here,
    // before the database, service and server exist; any thread started later then leaves SIGINT
    // and SIGTERM pending for the sigwait below.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    std::unique_ptr<demo::DemoDatabase> db;
    std::unique_ptr<demo::DemoService> service;
    try {
        // A failure to create the directory is ignored here; it shows up as an exception when the
        // database file is opened, and the catch below reports it.
        std::error_code ignored;
        if (options.db.has_parent_path())
            std::filesystem::create_directories(options.db.parent_path(), ignored);
        db = std::make_unique<demo::DemoDatabase>(options.db);
        service = std::make_unique<demo::DemoService>(*db, options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "merchant-demo-server: cannot use the database %s: %s\n", options.db.c_str(),
                     e.what());
        return 1;
    }

    // The server holds the service, which holds the database; locals are destroyed in reverse
    // order, so the server goes first and never outlives what it uses.
    demo::DemoServer server(*service);
    if (!server.start(options.port)) {
        std::fprintf(stderr, "merchant-demo-server: cannot listen on 127.0.0.1:%d\n", options.port);
        return 1;
    }
    std::fprintf(stderr,
                 "merchant-demo-server: listening on http://127.0.0.1:%d/biz/index.php\n"
                 "  database: %s\n  sample account: %s\n  press Ctrl-C to stop\n",
                 server.port(), options.db.c_str(), options.account.c_str());

    int signal = 0;
    // Blocks the main thread until one of the two signals arrives; which signal it was is not
    // used.
    sigwait(&stopSignals, &signal);
    std::fprintf(stderr, "merchant-demo-server: stopping\n");
    server.stop();
    return 0;
}
