// The diction trainer: a window by default, headless with --headless (and a
// --script to drive it).
#include "launch/AppDelegate.h"
#include "platform/Application.h"

int main(int argc, char** argv) {
    pf::RunOptions options;
    if (auto exitCode =
            pf::parseCommandLine(argc, argv, options, "diction", DICTION_VERSION_TEXT, "Тренажёр дикции и речи")) {
        return *exitCode;
    }
    AppDelegate delegate;
    return pf::Application::getInstance().run(delegate, options);
}
