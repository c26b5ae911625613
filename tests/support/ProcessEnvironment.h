// Changing the process's environment from a test while other threads run.
//
// setenv may move the environment's array while another thread's getenv walks
// it, and that thread then reads freed memory. The application's own threads
// read the environment only while they start (espeak-ng looks up its data
// path when the speech engine starts on its own thread, soon after launch),
// so these wait for that start to be over before they change anything.
#pragma once

#include <optional>
#include <string>

namespace harness {

// Sets `name` to `value`, or removes it when there is no value.
void setEnvironment(const char* name, const std::optional<std::string>& value);

}  // namespace harness
