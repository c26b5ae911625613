// diction-search: the application's word search without the window, for word
// lists such as a speech therapist's worksheet. See --help (SearchOptions.cpp).
#include <csignal>
#include <iostream>

#include "platform/Log.h"
#include "tools/diction-search/SearchOptions.h"
#include "tools/diction-search/SearchOutput.h"
#include "tools/diction-search/SearchSession.h"

namespace {

int fail(int code, const std::string& message) {
    std::cerr << "diction-search: " << message << "\n";
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    SearchOptions options;
    std::string error;
    if (!parseSearchOptions(argc, argv, options, error)) return fail(2, error);
    if (options.help) {
        std::cout << searchUsage();
        return 0;
    }
    if (options.version) {
        std::cout << "diction-search " << DICTION_VERSION_TEXT << "\n";
        return 0;
    }
    pf::setLogToStderr(options.verbose);
    // NOTE: the session is never destroyed: freeing its 140,000 words one by
    // one at exit took a tenth of a whole run, and the system takes the
    // memory back at once. Reachable from this static, it is no leak.
    static SearchSession& session = *new SearchSession;
    if (!session.prepare(options.vocabulary, error)) return fail(options.vocabulary.empty() ? 1 : 2, error);
    if (!session.run(options, error)) return fail(1, error);
    // NOTE: SIGPIPE (a reader that stops early: diction-search ... | head)
    // ends the program quietly with the status a shell expects of a filter
    // (even when the parent left SIGPIPE ignored); any other failed write
    // says so and ends with code 1.
    std::signal(SIGPIPE, SIG_DFL);
    if (!writeSearchResult(stdout, formatSearchResult(session.request(), options), error)) return fail(1, error);
    return 0;
}
