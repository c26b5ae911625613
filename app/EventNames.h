// Every custom event name of the application, in one place, so a typo is a
// compile error instead of a listener that never fires. The engine's workers
// post theirs from engine/EngineEvents.h (the engine cannot see this layer);
// they are repeated here by reference, not by value.
#pragma once

#include "engine/EngineEvents.h"

// A letter tile was pressed; the payload is the pressed tile.
inline constexpr const char* EVENT_KEY_PRESSED = "KEY_HAS_BEEN_RRESSED";
// The builder handled a search or filter result; the progress overlay closes.
inline constexpr const char* EVENT_PARSE_COMPLETE = "EVENT_PARSE_COMPLETE";
// The pattern slot was emptied: first the keyboard unlocks, then the patterns clear.
inline constexpr const char* EVENT_UNLOCK_KEYBOARD = "EVENT_UNLOCK_KEYBOARD";
inline constexpr const char* EVENT_CLEAR_PATTERNS = "EVENT_CLEAR_PATTERNS";
// The settings scene is closing; the scene that opened it pops it.
inline constexpr const char* EVENT_CLOSE_SETTINGS = "EVENT_CLOSE_SETTINGS";
