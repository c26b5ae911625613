// Custom events the engine's workers post to the main thread (no payload).
#pragma once

// A search, or the read of its cached result, completed.
inline constexpr const char* EVENT_PATTERN_CHANGE = "EVENT_PATTERN_CHANGE";
// A search was aborted or its cache file was unusable; the request is unchanged.
inline constexpr const char* EVENT_PATTERN_REMOVE_LAST = "EVENT_PATTERN_REMOVE_LAST";
// A filter run ended (also when it was aborted or had no words).
inline constexpr const char* EVENT_FILTER_APPLIED = "EVENT_FILTER_APPLIED";
