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

// The smallest capitals a text a user reads may have on a frame of that
// height (device pixels): 9 at 480 and below, 12 from 768, straight between.
float readableCapitalPixels(float frameHeight);
// Sets Common::readableFontSize for readableCapitalPixels and raises the
// small-text metrics (the keyboard's captions and counts, the trainer's clock
// and progress, the version) to it where the bucket's factors give less; a
// taller window scales the upright design up less than its texts need.
// pixelsPerPoint: device pixels per design point.
void raiseSmallTextToReadable(Common& common, float frameHeight, float pixelsPerPoint);
