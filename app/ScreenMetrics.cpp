#include "app/ScreenMetrics.h"

#include <algorithm>
#include <cmath>

#include "app/Common.h"
#include "app/Constants.h"

namespace {

// Each metric is a factor of the visible height, except the two ratios (used
// as they are) and textWidth (a factor of the visible width).
struct MetricFactors {
    double elementSize, keyboardFontSize, keyboardRowRatio, wordFontSize, lineGap, textWidth, labelFontSize,
        popupFontSize, spinnerTitleFontSize, spinnerInfoFontSize, popupMessageFontSize, popupVerticalRatio,
        listItemHeight, listLabelFontSize, optionFontSize;
};

constexpr MetricFactors HIGH_FACTORS{0.05, 0.02,  0.25, 0.04, 0.01, 0.98,  0.015, 0.035,
                                     0.03, 0.015, 0.03, 0.5,  0.03, 0.025, 0.03};
constexpr MetricFactors MID_FACTORS{0.05, 0.02,  0.25, 0.04, 0.01, 0.98,  0.02, 0.035,
                                    0.03, 0.015, 0.03, 0.5,  0.04, 0.025, 0.03};
constexpr MetricFactors LOW_FACTORS{0.05, 0.025, 0.3,  0.04, 0.01, 0.98, 0.03, 0.035,
                                    0.04, 0.025, 0.05, 0.5,  0.05, 0.04, 0.03};

const MetricFactors& factorsOf(ResolutionBucket bucket) {
    switch (bucket) {
    case ResolutionBucket::HIGH: return HIGH_FACTORS;
    case ResolutionBucket::MID: return MID_FACTORS;
    case ResolutionBucket::LOW: break;
    }
    return LOW_FACTORS;
}

}  // namespace

ResolutionBucket chooseResolutionBucket(float frameHeight) {
    if (frameHeight > mediumResolution.height) return ResolutionBucket::HIGH;
    if (frameHeight > smallResolution.height) return ResolutionBucket::MID;
    return ResolutionBucket::LOW;
}

pf::Size designSizeOf(ResolutionBucket bucket) {
    switch (bucket) {
    case ResolutionBucket::HIGH: return largeResolution;
    case ResolutionBucket::MID: return mediumResolution;
    case ResolutionBucket::LOW: break;
    }
    return smallResolution;
}

float contentScaleFactorOf(ResolutionBucket bucket) {
    if (bucket == ResolutionBucket::HIGH) return 1.f;
    const pf::Size design = designSizeOf(bucket);
    const float byHeight = largeResolution.height / design.height;
    const float byWidth = largeResolution.width / design.width;
    return byHeight < byWidth ? byHeight : byWidth;
}

const char* logLineOf(ResolutionBucket bucket) {
    switch (bucket) {
    case ResolutionBucket::HIGH: return "high resolution";
    case ResolutionBucket::MID: return "mid resolution";
    case ResolutionBucket::LOW: break;
    }
    return "low resolution";
}

// 9 px at the smallest window, 12 px from 720 px of height up: a window
// maximised on a 1366x768 screen is 749 px high under its title bar.
float readableCapitalPixels(float frameHeight) {
    constexpr float low = 480.f, high = 720.f;
    const float share = std::clamp((frameHeight - low) / (high - low), 0.f, 1.f);
    return 9.f + 3.f * share;
}

void raiseSmallTextToReadable(Common& common, float frameHeight, float pixelsPerPoint) {
    if (pixelsPerPoint <= 0) return;
    // The capitals of the Ubuntu faces and of PT Mono are about 0.69 of the em.
    common.readableFontSize = readableCapitalPixels(frameHeight) / 0.69f / pixelsPerPoint;
    const int least = static_cast<int>(std::ceil(common.readableFontSize));
    for (int* size : {&common.keyboardFontSize, &common.labelFontSize}) *size = std::max(*size, least);
}

void fillScreenMetrics(Common& common, ResolutionBucket bucket, const pf::Size& visible) {
    const MetricFactors& f = factorsOf(bucket);
    // NOTE: the products are taken in double precision and only then
    // truncated (int) or narrowed (float); single-precision factors sit just
    // below their decimal value and can truncate a whole product one short.
    const double h = visible.height;
    common.elementSize = static_cast<int>(h * f.elementSize);
    common.keyboardFontSize = static_cast<int>(h * f.keyboardFontSize);
    common.keyboardRowRatio = static_cast<float>(f.keyboardRowRatio);
    common.wordFontSize = static_cast<int>(h * f.wordFontSize);
    common.lineGap = static_cast<float>(h * f.lineGap);
    common.textWidth = static_cast<float>(visible.width * f.textWidth);
    common.labelFontSize = static_cast<int>(h * f.labelFontSize);
    common.popupFontSize = static_cast<float>(h * f.popupFontSize);
    common.spinnerTitleFontSize = static_cast<int>(h * f.spinnerTitleFontSize);
    common.spinnerInfoFontSize = static_cast<int>(h * f.spinnerInfoFontSize);
    common.popupMessageFontSize = static_cast<int>(h * f.popupMessageFontSize);
    common.popupVerticalRatio = static_cast<float>(f.popupVerticalRatio);
    common.listItemHeight = static_cast<float>(h * f.listItemHeight);
    common.listLabelFontSize = static_cast<float>(h * f.listLabelFontSize);
    common.optionFontSize = static_cast<float>(h * f.optionFontSize);
}
