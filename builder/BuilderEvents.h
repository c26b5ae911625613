// Custom events of the pattern builder (the engine's own are in
// engine/EngineEvents.h).
#pragma once

// A key tile was tapped; the payload is the BaseHolder.
inline constexpr const char* KEY_HAS_BEEN_RRESSED = "KEY_HAS_BEEN_RRESSED";
// A search or filter run has been handled; the progress overlay closes.
inline constexpr const char* EVENT_PARSE_COMPLETE = "EVENT_PARSE_COMPLETE";
// The pattern slot was emptied: first the keys unlock, then the request goes.
inline constexpr const char* EVENT_UNLOCK_KEYBOARD = "EVENT_UNLOCK_KEYBOARD";
inline constexpr const char* EVENT_CLEAR_PATTERNS = "EVENT_CLEAR_PATTERNS";
