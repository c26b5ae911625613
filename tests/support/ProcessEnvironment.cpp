#include "support/ProcessEnvironment.h"

#include <cstdlib>

#include "platform/HostServices.h"

namespace harness {

void setEnvironment(const char* name, const std::optional<std::string>& value) {
    // Starting the engine here is harmless: every launch starts it anyway,
    // and a second start is ignored.
    pf::SpeachWords::init();
    pf::SpeachWords::waitUntilStarted(30);
    if (value) {
        ::setenv(name, value->c_str(), 1);
    } else {
        ::unsetenv(name);
    }
}

}  // namespace harness
