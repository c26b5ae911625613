// Private helpers of the scene layer's core: the director without creating
// it, and the assertion used for programmer mistakes.
#pragma once

namespace pf {

class Director;

// The director if one exists; never creates it. Destructors and clean-up
// paths use it so that tearing down a node after Director::reset() is safe.
Director* directorIfExists();

// Records the calling thread as the main thread (the Director does on
// creation).
void recordMainThread();

// Logs the message and aborts. Used for mistakes of the caller, never for
// bad input.
[[noreturn]] void failAssertion(const char* message, const char* file, int line);

}  // namespace pf

// Always on, also in release builds: these guard the tree's invariants, and a
// violation caught late is far harder to find.
#define PF_ASSERT(condition, message)                                       \
    do {                                                                    \
        if (!(condition)) ::pf::failAssertion(message, __FILE__, __LINE__); \
    } while (0)
