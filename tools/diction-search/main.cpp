// diction-search: the application's word search without the window, for word
// lists such as a speech therapist's worksheet. See --help (SearchOptions.cpp).
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/WordStress.h"
#include "platform/Log.h"
#include "tools/diction-search/SearchOptions.h"
#include "tools/diction-search/SearchOutput.h"
#include "tools/diction-search/SearchPdf.h"
#include "tools/diction-search/SearchSession.h"

namespace {

// NOTE: stdio, not iostream: the iostream objects of the runtime linked in
// were set up at every start (some 90 us, a fiftieth of a search).
int fail(int code, const std::string& message) {
    std::fprintf(stderr, "diction-search: %s\n", message.c_str());
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    SearchOptions options;
    std::string error;
    if (!parseSearchOptions(argc, argv, options, error)) return fail(2, error);
    if (options.help) {
        std::fputs(searchUsage().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::fputs("diction-search " DICTION_VERSION_TEXT "\n", stdout);
        return 0;
    }
    pf::setLogToStderr(options.verbose);
    if (options.needsStressTable()) {
        WordStress::LoadShared();
        if (WordStress::shared().empty())
            return fail(1, "the stress table res/word_stress.bin cannot be read (see --verbose)");
    }
    if (!options.describe.empty()) {
        std::vector<std::string> unknown;
        if (!writeDescriptions(stdout, options.describe, unknown, error)) return fail(1, error);
        for (const std::string& word : unknown) fail(1, "'" + word + "' is not a word of the vocabulary");
        return unknown.empty() ? 0 : 1;
    }
    // NOTE: the session is never destroyed: freeing its 140,000 words one by
    // one at exit took a tenth of a whole run, and the system takes the
    // memory back at once. Reachable from this static, it is no leak.
    static SearchSession& session = *new SearchSession;
    if (!session.prepare(options.vocabulary, error)) return fail(options.vocabulary.empty() ? 1 : 2, error);
    if (!session.run(options, error)) return fail(1, error);
    if (!options.pdf.empty()) {
        int pages = 0;
        if (!writeSearchPdf(session.request(), options, pages, error)) return fail(1, error);
        std::printf("%s: %d\n", options.pdf.c_str(), pages);
        return 0;
    }
    // NOTE: SIGPIPE (a reader that stops early: diction-search ... | head)
    // ends the program quietly with the status a shell expects of a filter
    // (even when the parent left SIGPIPE ignored); any other failed write
    // says so and ends with code 1.
    std::signal(SIGPIPE, SIG_DFL);
    if (!writeSearchResult(stdout, session.request(), options, error)) return fail(1, error);
    return 0;
}
