#include "trainer/RecordingComparison.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/Constants.h"
#include "ui/ScreenParts.h"

namespace {

constexpr int kFigureLines = 5;
constexpr float kFloorDb = -60.f;
constexpr float kLowHz = 60.f, kHighHz = 400.f;

const pf::Color4F kPlate(1.f, 1.f, 1.f, 1.f);
const pf::Color4F kRing(COLOR_DARK_RED, 0.5f);
const pf::Color4F kEnvelope(0.35f, 0.50f, 0.64f, 0.55f);
const pf::Color4F kPause(0.55f, 0.55f, 0.55f, 0.16f);
const pf::Color4F kPitch(COLOR_DARK_RED);
const pf::Color4F kAxis(0.4f, 0.4f, 0.4f, 0.6f);

std::string seconds(double value) { return RecordingComparison::decimal(value) + " с"; }

// The stretch of a track worth drawing: from a little before its first
// speech to a little after its last (a take's silence at either end says
// nothing). Seconds.
struct Span {
    double start = 0, length = 0;
};

Span speechSpan(const audio::Analysis& a) {
    constexpr double kMargin = 0.3;
    size_t first = a.speech.size(), last = 0;
    for (size_t f = 0; f < a.speech.size(); ++f) {
        if (!a.speech[f]) continue;
        first = std::min(first, f);
        last = f;
    }
    if (first > last) return {0, a.durationSeconds};
    // The start may fall before the sound's own: the tracks align on speech.
    const double start = static_cast<double>(first) * audio::kFrameSeconds - kMargin;
    const double end = static_cast<double>(last + 1) * audio::kFrameSeconds + kMargin;
    return {start, end - start};
}

}  // namespace

std::string RecordingComparison::decimal(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", std::abs(value) < 0.05 ? 0.0 : value);
    std::string text = buffer;
    for (char& c : text)
        if (c == '.') c = ',';
    if (!text.empty() && text[0] == '-') text = "\u2212" + text.substr(1);
    return text;
}

std::vector<std::string> RecordingComparison::figureLines(const audio::Analysis& model, const audio::Analysis& take) {
    auto pauses = [](const audio::Analysis& a) {
        return a.pauses == 0 ? std::string("нет") : std::to_string(a.pauses) + " (" + seconds(a.pauseSeconds) + ")";
    };
    auto loudness = [](const audio::Analysis& a) {
        return a.hasLoudness ? decimal(a.lufs) + " LUFS" : std::string("—");
    };
    auto range = [](const audio::Analysis& a) {
        return a.hasPitch ? decimal(a.pitchRangeSemitones) : std::string("—");
    };
    // NOTE: a number with a decimal fraction takes the genitive singular in
    // Russian ("1,5 слога", "7,0 полутона"), and every figure here has one.
    return {
        "Длительность речи: " + seconds(take.speakingSeconds) + ", образец " + seconds(model.speakingSeconds),
        "Паузы: " + pauses(take) + ", образец " + pauses(model),
        "Темп: " + decimal(take.syllablesPerSecond) + " слога в секунду, образец " + decimal(model.syllablesPerSecond),
        "Громкость: " + loudness(take) + ", образец " + loudness(model),
        "Диапазон тона: " + range(take) + (take.hasPitch ? " полутона" : "") + ", образец " + range(model),
    };
}

pf::Ptr<RecordingComparison> RecordingComparison::create(const pf::Size& size, float fontSize) {
    return pf::createNode<RecordingComparison>(size, fontSize);
}

bool RecordingComparison::init(const pf::Size& size, float fontSize) {
    setName("RecordingComparison");
    setContentSize(size);
    m_fontSize = fontSize;
    m_drawing = pf::DrawNode::create(1.5f);
    addChild(m_drawing);
    m_modelTitle = makeLabel("Образец", FONT_REGULAR, fontSize);
    m_takeTitle = makeLabel("Моя запись", FONT_REGULAR, fontSize);
    for (const auto& title : {m_modelTitle, m_takeTitle}) {
        title->setAnchorPoint(pf::Vec2(0.f, 1.f));
        addChild(title);
    }
    for (int i = 0; i < kFigureLines; ++i) {
        auto line = makeLabel("", FONT_REGULAR, fontSize);
        line->setName("RecordingFigure");
        line->setAnchorPoint(pf::Vec2(0.f, 1.f));
        addChild(line);
        m_figures.push_back(line);
    }
    return true;
}

std::vector<std::string> RecordingComparison::figureTexts() const {
    std::vector<std::string> texts;
    for (const auto& line : m_figures) texts.push_back(line->getString());
    return texts;
}

void RecordingComparison::show(const audio::Analysis& model, const audio::Analysis& take) {
    const pf::Size size = getContentSize();
    m_drawing->clear();
    m_drawing->drawSolidRect(pf::Vec2::ZERO, pf::Vec2(size.width, size.height), kPlate);
    m_drawing->drawLine(pf::Vec2(0, 0), pf::Vec2(size.width, 0), kRing);
    m_drawing->drawLine(pf::Vec2(0, size.height), pf::Vec2(size.width, size.height), kRing);

    const float left = size.width * 0.04f, width = size.width * 0.92f;
    // The figures and the axis ticks take what they need; the two tracks
    // share the rest.
    const float gap = m_fontSize * 0.4f;
    const float figuresRoom = m_fontSize * (1.6f + 1.25f * kFigureLines + 0.4f);
    const float trackHeight = std::max(m_fontSize * 2.f, (size.height - figuresRoom - 3 * gap) / 2);
    const float titleRoom = m_fontSize * 1.2f;
    const pf::Rect modelBox(left, size.height - gap - trackHeight, width, trackHeight - titleRoom);
    const pf::Rect takeBox(left, modelBox.origin.y - gap - trackHeight, width, trackHeight - titleRoom);
    m_modelTitle->setPosition(left, modelBox.getMaxY() + titleRoom);
    m_takeTitle->setPosition(left, takeBox.getMaxY() + titleRoom);
    // NOTE: the two share one axis with their first speech at the same
    // place, so that the lengths of the readings compare at a glance.
    const Span modelSpan = speechSpan(model), takeSpan = speechSpan(take);
    const double axis = std::max({modelSpan.length, takeSpan.length, 0.5});
    drawTrack(model, modelBox, axis, modelSpan.start);
    drawTrack(take, takeBox, axis, takeSpan.start);

    // Ticks of the common axis under the take: every second, or every five
    // or ten for a long take.
    for (const auto& label : m_axisLabels) label->removeFromParent();
    m_axisLabels.clear();
    const double step = axis <= 12 ? 1 : axis <= 60 ? 5 : 10;
    for (double t = 0; t <= axis + 1e-9; t += step) {
        const float x = left + static_cast<float>(t / axis) * width;
        m_drawing->drawLine(pf::Vec2(x, takeBox.origin.y), pf::Vec2(x, takeBox.origin.y - m_fontSize * 0.3f), kAxis);
        auto label = makeLabel(std::to_string(static_cast<int>(t)) + " с", FONT_MONO, m_fontSize * 0.7f);
        label->setAnchorPoint(pf::Vec2(0.5f, 1.f));
        label->setPosition(x, takeBox.origin.y - m_fontSize * 0.35f);
        addChild(label);
        m_axisLabels.push_back(label);
    }
    const std::vector<std::string> lines = figureLines(model, take);
    const float lineHeight = m_fontSize * 1.25f;
    for (size_t i = 0; i < m_figures.size(); ++i)
        m_figures[i]->setPosition(left, takeBox.origin.y - m_fontSize * 1.5f - static_cast<float>(i) * lineHeight);
    for (size_t i = 0; i < m_figures.size() && i < lines.size(); ++i) {
        m_figures[i]->setString(lines[i]);
        const float room = size.width * 0.92f, used = m_figures[i]->getContentSize().width;
        m_figures[i]->setScaleX(used > room && used > 0 ? room / used : 1.f);
    }
}

void RecordingComparison::drawTrack(const audio::Analysis& a, const pf::Rect& box, double axisSeconds,
                                    double startSeconds) {
    m_drawing->drawLine(pf::Vec2(box.origin.x, box.origin.y), pf::Vec2(box.getMaxX(), box.origin.y), kAxis);
    const auto skipped = static_cast<size_t>(std::max(0.0, startSeconds / audio::kFrameSeconds));
    const size_t frames =
        std::min(a.envelopeDb.size(),
                 static_cast<size_t>(std::max(0.0, (startSeconds + axisSeconds) / audio::kFrameSeconds)) + 1);
    if (frames <= skipped) return;
    const float perFrame = static_cast<float>(audio::kFrameSeconds / axisSeconds) * box.size.width;
    // Frame f is drawn at x0 + f * perFrame.
    const float x0 = box.origin.x - static_cast<float>(startSeconds / axisSeconds) * box.size.width;
    // The pauses: silence between the first and the last speech.
    size_t first = frames, last = 0;
    for (size_t f = skipped; f < frames; ++f) {
        if (!a.speech[f]) continue;
        first = std::min(first, f);
        last = f;
    }
    for (size_t f = first; f < last; ++f) {
        if (a.speech[f]) continue;
        size_t end = f;
        while (end < last && !a.speech[end]) ++end;
        if (end - f < audio::kPauseFrames) {
            f = end;
            continue;  // a gap inside the speech, not a pause
        }
        m_drawing->drawSolidRect(pf::Vec2(x0 + static_cast<float>(f) * perFrame, box.origin.y),
                                 pf::Vec2(x0 + static_cast<float>(end) * perFrame, box.getMaxY()), kPause);
        f = end;
    }
    // The envelope, one bar per column of about two points: the loudest
    // frame of the column.
    const int columns = std::max(1, static_cast<int>(box.size.width / 2));
    const float columnWidth = box.size.width / static_cast<float>(columns);
    for (int c = 0; c < columns; ++c) {
        const double left = (box.origin.x + static_cast<float>(c) * columnWidth - x0) / perFrame;
        const double right = (box.origin.x + static_cast<float>(c + 1) * columnWidth - x0) / perFrame;
        if (right < 0) continue;
        const auto from = static_cast<size_t>(std::max(0.0, left));
        const auto to = std::min(frames, static_cast<size_t>(std::max(0.0, right)) + 1);
        if (from >= frames) break;
        float loudest = kFloorDb;
        for (size_t f = from; f < to; ++f) loudest = std::max(loudest, a.envelopeDb[f]);
        const float share = std::clamp((loudest - kFloorDb) / -kFloorDb, 0.f, 1.f);
        if (share <= 0) continue;
        const float x = box.origin.x + static_cast<float>(c) * columnWidth;
        m_drawing->drawSolidRect(pf::Vec2(x, box.origin.y),
                                 pf::Vec2(x + columnWidth * 0.8f, box.origin.y + share * box.size.height * 0.6f),
                                 kEnvelope);
    }
    // The pitch on a scale of semitones from 60 to 400 Hz.
    const float dot = std::max(2.f, box.size.height * 0.025f);
    const float span = std::log2(kHighHz / kLowHz);
    for (size_t f = skipped; f < std::min(frames, a.pitchHz.size()); ++f) {
        const float hz = a.pitchHz[f];
        if (hz <= 0) continue;
        const float share = std::clamp(std::log2(hz / kLowHz) / span, 0.f, 1.f);
        const float x = x0 + static_cast<float>(f) * perFrame;
        const float y = box.origin.y + share * box.size.height;
        m_drawing->drawSolidRect(pf::Vec2(x - dot / 2, y - dot / 2), pf::Vec2(x + dot / 2, y + dot / 2), kPitch);
    }
}
