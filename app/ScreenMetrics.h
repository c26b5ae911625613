// The resolution buckets chosen from the frame height at launch, and the
// screen metrics (font sizes, spacings) each bucket gives Common.
#pragma once

#include "platform/Types.h"

class Common;

enum class ResolutionBucket {
    HIGH,
    MID,
    LOW
};

// High above 1024 frame pixels of height, mid above 480, low at 480 and below.
// The width plays no part.
ResolutionBucket chooseResolutionBucket(float frameHeight);
pf::Size designSizeOf(ResolutionBucket bucket);
// min(large height / design height, large width / design width); the high
// bucket keeps the engine's default of 1.
float contentScaleFactorOf(ResolutionBucket bucket);
// "high resolution", "mid resolution" or "low resolution".
const char* logLineOf(ResolutionBucket bucket);

// Fills Common's metrics from the visible size (design points); the integer
// metrics are truncated towards zero.
void fillScreenMetrics(Common& common, ResolutionBucket bucket, const pf::Size& visible);
