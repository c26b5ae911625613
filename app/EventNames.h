// Every custom event name of the application, in one place, so a typo is a
// compile error instead of a listener that never fires. Events carry only
// what crosses threads (a worker's completion) or scenes (the settings
// closing); within a scene a widget calls the handler it was given. The engine's workers
// post theirs from engine/EngineEvents.h (the engine cannot see this layer);
// they are repeated here by reference, not by value.
#pragma once

#include "engine/EngineEvents.h"

// The settings scene is closing; the scene that opened it pops it.
inline constexpr const char* EVENT_CLOSE_SETTINGS = "EVENT_CLOSE_SETTINGS";
