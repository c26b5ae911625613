/*
 * Runs the recording controls of one reading item: it starts and stops the shared recorder, plays
 * the take or the model, and shows either a comparison or a list of earlier takes. A press leads
 * through toggleRecording() to started(), tick() then updates clock and meter, and stopped() keeps
 * the samples and asks the recorder for a comparison, which comes back later through
 * comparisonArrived(). The mode and text set by setItem() decide which takes are listed and
 * whether a late result still counts. Whatever opens or closes a panel ends in layoutChanged(),
 * which tells the scene.
 */
#include "trainer/RecordingPanel.h"

#include <algorithm>
#include <ctime>

#include "app/Common.h"
#include "app/TextUtils.h"
#include "audio/Slow.h"
#include "platform/Audio.h"
#include "platform/Files.h"
#include "platform/HostServices.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "ui/InfoPopUp.h"
#include "ui/ScreenParts.h"

namespace {

// Speeds and captions are matched by index, and cycleSpeed() wraps at 3, so all three places
// change together.
constexpr float kSpeeds[] = {1.f, 0.75f, 0.5f};
constexpr const char* kSpeedTexts[] = {"Скорость: 1×", "Скорость: 0,75×", "Скорость: 0,5×"};
// The list's height is worked out from this number in buildTakeList(), but roomForPanels() caps
// it. With 5 rows the need is 13 font sizes, exactly the least that function returns; more rows
// might not fit.
constexpr size_t kListedTakes = 5;
constexpr float kNoMicrophoneSeconds = 3.f;

// "04.01 14:20" in local time from the index's UTC text.
std::string localTime(const std::string& utc) {
    std::tm parts{};
    // Text that does not parse is shown as it stands.
    if (!strptime(utc.c_str(), "%Y-%m-%dT%H:%M:%SZ", &parts)) return utc;
    // timegm() reads the fields as UTC, where mktime() would take them as local time and lose the
    // shift. Three hours east of UTC, 11:20 comes out as 14:20.
    const std::time_t when = timegm(&parts);
    std::tm local{};
    localtime_r(&when, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%d.%m %H:%M", &local);
    return buffer;
}

// The pills' size, the height share of the upper row's centre and the step
// down to the lower row's.
struct PillRows {
    pf::Size pill;
    float top, step;
};

PillRows pillRows(const VisibleArea& area) {
    // With columns centred at 0.36 and 0.64 of the width, a pill 0.26 wide covers 0.23 to 0.49 or
    // 0.51 to 0.77, leaving 0.02 between them. A font size of 20 gives a height of 32 and a step
    // of 41.6, so the rows are 9.6 apart.
    const pf::Size pill(0.26f * area.width(), static_cast<float>(Common::getInstance()->labelFontSize) * 1.6f);
    return {pill, 0.93f, pill.height * 1.3f / area.height()};
}

}  // namespace

pf::Ptr<RecordingPanel> RecordingPanel::create(const pf::Rect& band) { return pf::createNode<RecordingPanel>(band); }

// The hooks hold a bare pointer to this panel, so they must not outlive it, even if onExit() never
// ran.
RecordingPanel::~RecordingPanel() { audio::Recorder::get().clearHooks(this); }

bool RecordingPanel::init(const pf::Rect& band) {
    setName("RecordingPanel");
    m_band = band;
    const VisibleArea area = VisibleArea::current();
    // Sizes follow the width of an upright 9:16 frame, so that a wide or a
    // short screen gets the same proportions.
    const float unit = std::min(area.width(), area.height() * 0.5625f);
    m_fontSize = static_cast<float>(Common::getInstance()->labelFontSize);
    m_radius = 0.055f * unit;

    m_record = RecordButton::create(m_radius);
    m_record->setName("RecordButton");
    m_record->addClickEventListener([this](pf::Widget*) { toggleRecording(); });
    addChild(m_record);

    m_meter = pf::DrawNode::create();
    m_meter->setName("RecordLevel");
    addChild(m_meter);

    m_time = makeLabel("", FONT_MONO, m_fontSize);
    m_time->setName("RecordTime");
    // Right-aligned with the button, so that a longer status stays on screen.
    m_time->setAnchorPoint(pf::Vec2(1.f, 0.f));
    addChild(m_time);
    // Clock and status share one label. That is why showStatus() does nothing during a take and
    // why stopped() empties the text.
    m_status = m_time;

    const pf::Size pill = pillRows(area).pill;
    auto makePill = [&](const std::string& text, const char* name, std::function<void()> tap) {
        auto button = PillButton::create(text, pill, m_fontSize);
        button->setName(name);
        // The callback is moved into the listener, since the parameter is gone once makePill
        // returns.
        button->addClickEventListener([tap = std::move(tap)](pf::Widget*) { tap(); });
        addChild(button);
        return button;
    };
    m_model = makePill("Образец", "RecordModel", [this] { playModel(); });
    m_take = makePill("Моя запись", "RecordPlay", [this] { playTake(); });
    m_speed = makePill(kSpeedTexts[0], "RecordSpeed", [this] { cycleSpeed(); });
    m_takes = makePill("Записи", "RecordTakes", [this] { toggleTakes(); });
    // There is nothing to play until stopped() has stored samples.
    m_take->setEnabled(false);
    // Must follow the creation of the button, meter, label and pills, all of which place() uses
    // without a check.
    place(band);

    audio::Recorder& recorder = audio::Recorder::get();
    recorder.setFolder(pf::FileUtils::getInstance().getWritablePath() + "recordings/");
    // The first hook reports a change in the takes, the second the outcome of saving one.
    recorder.setHooks(
        this, [this] { refreshTakes(); },
        [this](const audio::TakeInfo& take, bool ok, const std::string& error) {
            if (!ok) {
                showStatus("Не сохранено", 3);
                pf::log("recording: the take was not saved: %s", error.c_str());
                return;
            }
            // Counts a saved take of whatever item, while the message appears only if the take
            // belongs to the item on screen now.
            ++m_savedTakes;
            if (take.mode == m_mode && take.text == m_text) showStatus("Сохранено", 2);
        });
    schedule([this](float dt) { tick(dt); }, 0.f, "recordingTick");
    refreshTakes();
    return true;
}

// NOTE: the button keeps its radius: the unit is the upright frame's width,
// which a resized window does not change (the visible height is kept).
RecordingPanel::PillsFoot RecordingPanel::pillsFoot() {
    const VisibleArea area = VisibleArea::current();
    const PillRows rows = pillRows(area);
    // The lower row's centre less half a pill gives the foot. The gap is the step of 1.3 heights
    // less one height, so it must change along with the factor in pillRows().
    return {area.at(0, rows.top - rows.step).y - rows.pill.height / 2, 0.3f * rows.pill.height};
}

void RecordingPanel::place(const pf::Rect& band) {
    m_band = band;
    const VisibleArea area = VisibleArea::current();
    // Between the shuffle button and the print button of the bottom bar; in
    // a narrow window the print button's readable text reaches further left
    // than 0.72 of the width, and the button keeps clear of it.
    pf::Vec2 recordAt = area.at(0.72f, 0.065f);
    // The meter starts 1.25 radii from the centre and is 0.18 wide, so it ends at 1.43 and 1.6
    // leaves a little air. With radius 40 and a limit of 700 the centre stays at 636 or further
    // left. The default limit is so large that it has no effect.
    const float reach = m_radius * 1.6f;  // the button and the meter at its right
    recordAt.x = std::min(recordAt.x, m_rightLimit - reach);
    m_record->setPosition(recordAt);
    const pf::Vec2 at = m_record->getPosition();
    m_meter->setPosition(at.x + m_radius * 1.25f, at.y - m_radius);
    m_time->setPosition(at.x + m_radius, at.y + m_radius * 1.1f);
    // Two rows of two in the top bar, between the back and the menu buttons.
    const PillRows rows = pillRows(area);
    const pf::Size pill = rows.pill;
    const float top = rows.top, step = rows.step;
    const struct {
        PillButton* button;
        float fx, fy;
    } pills[] = {{m_model.get(), 0.36f, top},
                 {m_take.get(), 0.64f, top},
                 {m_speed.get(), 0.36f, top - step},
                 {m_takes.get(), 0.64f, top - step}};
    for (const auto& [button, fx, fy] : pills) {
        button->setPillSize(pill);
        button->setPosition(area.at(fx, fy));
    }
    // An open comparison is made anew even at an unchanged size, because the band may have moved;
    // a closed one is just dropped. The panel counts as shown before and after, so the layout hook
    // stays quiet.
    if (m_comparison) {
        const bool shown = m_comparison->isVisible();
        m_comparison->removeFromParent();
        m_comparison = nullptr;
        if (shown) showComparison();
    }
    if (m_takeList) {
        const bool shown = m_takeList->isVisible();
        m_takeList->removeFromParent();
        m_takeList = nullptr;
        if (shown) buildTakeList();
    }
}

bool RecordingPanel::holdsItem() const { return audio::Recorder::get().isRecording() || panelShown(); }

void RecordingPanel::onExit() {
    // A take still running when the screen goes is kept, not lost.
    if (audio::Recorder::get().isRecording()) stopped();
    audio::Recorder::get().clearHooks(this);
    pf::Node::onExit();
}

float RecordingPanel::speed() const { return kSpeeds[m_speedIndex]; }

void RecordingPanel::setItem(const std::string& mode, const std::string& text) {
    // Naming the same item again changes nothing, so the scene may do it at any time without
    // cutting off a take or closing the comparison.
    if (mode == m_mode && text == m_text) return;
    // The running take ends before the new names are stored, so that its comparison is requested
    // under the old item. comparisonArrived() then drops that result. The samples stopped() has
    // just stored are cleared below for the same reason.
    if (audio::Recorder::get().isRecording()) stopped();
    m_mode = mode;
    m_text = text;
    m_takeSamples.clear();
    m_take->setEnabled(false);
    closeComparison();
    refreshTakes();
}

void RecordingPanel::toggleRecording() {
    // This method is public and can be called without a press on the button, so the pause after a
    // missing microphone is checked here as well.
    if (!m_record->isEnabled()) return;
    if (audio::Recorder::get().isRecording()) {
        stopped();
        return;
    }
    // Playback ends first, or the microphone could pick it up.
    pf::AudioPlayer::stop();
    // The hook may call setItem(), so m_mode and m_text are read only after it has run.
    if (m_beforeRecording) m_beforeRecording();
    if (!audio::Recorder::get().start(m_mode, m_text)) {
        // NOTE: the button comes back after a while, so that a microphone
        // plugged in meanwhile is tried at the next press.
        m_record->setEnabled(false);
        auto notice = InfoPopUp::create("Микрофон не найден", Common::getInstance()->popupFontSize,
                                        pf::Size(0.8f * VisibleArea::current().width(), 0));
        if (notice) {
            notice->setName("RecordNoMicrophone");
            notice->setupAutoClose(kNoMicrophoneSeconds);
            // The notice goes on the parent, so the panel must already be in a scene when
            // recording is tried.
            getParent()->addChild(notice);
        }
        showStatus("Микрофон не найден", kNoMicrophoneSeconds);
        // The notice, the status text and the disabled button all last the same three seconds.
        scheduleOnce([this](float) { m_record->setEnabled(true); }, kNoMicrophoneSeconds, "microphoneAgain");
        return;
    }
    started();
}

void RecordingPanel::started() {
    // A pending clear belongs to an older status, and the label is the clock's from here on.
    unschedule("statusClear");
    closeComparison();
    m_record->setRecording(true);
    m_time->setTextColor(pf::Color4B(220, 26, 40, 255));
    m_time->setString("00:00");
}

void RecordingPanel::stopped() {
    audio::Recorder& recorder = audio::Recorder::get();
    // The recorder is stopped before lastTake() is read.
    recorder.stop();
    m_record->setRecording(false);
    m_meter->clear();
    m_time->setTextColor(pf::Color4B(COLOR_GREY));
    m_time->setString("");
    const audio::Take& take = recorder.lastTake();
    // An empty take leaves the previous samples and the state of their button as they were.
    if (take.samples.empty()) return;
    // Copied, so that playback does not depend on what the recorder holds later.
    m_takeSamples = take.samples;
    m_takeRate = take.sampleRate;
    m_take->setEnabled(true);
    const int rate = pf::SpeachWords::rate();
    // NOTE: the screen may be gone when the comparison arrives.
    recorder.compare(take, rate, [weak = weakSelf(this), mode = m_mode, text = m_text](audio::Comparison result) {
        const pf::Ptr<RecordingPanel> self = weak.lock();
        if (self) self->comparisonArrived(mode, text, std::move(result));
    });
}

void RecordingPanel::comparisonArrived(const std::string& mode, const std::string& text, audio::Comparison result) {
    {  // a take of an item no longer shown is not compared on screen
        if (mode != m_mode || text != m_text) return;
        m_last = std::move(result);
        m_hasComparison = true;
        // From here m_comparison is set, which the next line relies on.
        showComparison();
        const std::vector<std::string> lines = m_comparison->figureTexts();
        if (!lines.empty()) pf::log("recording: %s", lines.front().c_str());
    }
}

// The last comparison, over the lower part of the band.
void RecordingPanel::showComparison() {
    const pf::Size size = roomForPanels();
    // The node is reused while its size still fits; a changed room, for example after
    // setRoomTop(), makes a new one.
    if (m_comparison && !(m_comparison->getContentSize() == size)) {
        m_comparison->removeFromParent();
        m_comparison = nullptr;
    }
    if (!m_comparison) {
        m_comparison = RecordingComparison::create(size, m_fontSize);
        m_comparison->setPosition(m_band.origin.x + m_band.size.width * 0.02f, m_band.origin.y + 4);
        addChild(m_comparison);
        auto close = PillButton::create("Закрыть", pf::Size(size.width * 0.22f, m_fontSize * 1.5f), m_fontSize);
        close->setName("RecordingComparisonClose");
        // Coordinates are the comparison's own: 0.22 wide and centred at 0.86, the button runs
        // from 0.75 to 0.97 of the width.
        close->setPosition(size.width * 0.86f, size.height - m_fontSize * 1.1f);
        close->addClickEventListener([this](pf::Widget*) { closeComparison(); });
        m_comparison->addChild(close);
    }
    m_comparison->show(m_last.model, m_last.take);
    m_comparison->setVisible(true);
    layoutChanged();
}

pf::Size RecordingPanel::roomForPanels() const {
    float height = m_band.size.height * 0.62f;
    // The height is measured from the band's lower edge. With a band 1000 high starting at 100 and
    // a top of 500, 0.62 allows 620 but the limit gives 388. The floor below is applied last and
    // wins: at font size 32 the result is 416, past the limit.
    if (m_roomTop > 0) height = std::min(height, m_roomTop - m_band.origin.y - 12);
    // Never smaller than its figures need.
    height = std::max(height, m_fontSize * 13.f);
    return pf::Size(m_band.size.width * 0.96f, height);
}

void RecordingPanel::closeComparison() {
    // Hidden, not removed: the close button is a child of this node and its listener is still
    // running here, and the next comparison can use the node again.
    if (m_comparison) m_comparison->setVisible(false);
    layoutChanged();
}

bool RecordingPanel::panelShown() const {
    return (m_comparison && m_comparison->isVisible()) || (m_takeList && m_takeList->isVisible());
}

void RecordingPanel::layoutChanged() {
    const bool shown = panelShown();
    // Only a real change reaches the hook, so callers may call this freely after each step.
    if (shown == m_wasShown) return;
    m_wasShown = shown;
    if (m_layoutHook) m_layoutHook();
}

void RecordingPanel::tick(float) {
    audio::Recorder& recorder = audio::Recorder::get();
    // Without a take there is nothing to update, and a status text in the shared label is left
    // alone.
    if (!recorder.isRecording()) return;
    if (recorder.stopIfFull()) {
        // The limit: the take is kept as if the user had pressed stop.
        m_record->setRecording(false);
        stopped();
        return;
    }
    const int elapsed = static_cast<int>(recorder.elapsedSeconds());
    m_time->setString(toTime(elapsed));
    const float radius = m_record->getContentSize().height / 2;
    const float level = recorder.level();
    // The bar is redrawn from nothing on each tick: a grey track as tall as the button, then the
    // level over it. Radius 40 and level 0.5 fill 40 of 80; above 0.9 the fill turns red.
    m_meter->clear();
    const float width = radius * 0.18f;
    m_meter->drawSolidRect(pf::Vec2::ZERO, pf::Vec2(width, 2 * radius), pf::Color4F(0.85f, 0.85f, 0.85f, 0.9f));
    m_meter->drawSolidRect(pf::Vec2::ZERO, pf::Vec2(width, 2 * radius * level),
                           level > 0.9f ? pf::Color4F(0.86f, 0.1f, 0.16f, 1.f) : pf::Color4F(0.25f, 0.6f, 0.35f, 1.f));
}

void RecordingPanel::showStatus(const std::string& text, float seconds) {
    if (audio::Recorder::get().isRecording()) return;
    m_status->setString(text);
    // The old timer is dropped first, or it would wipe the new text too early.
    unschedule("statusClear");
    scheduleOnce(
        [this](float) {
            if (!audio::Recorder::get().isRecording()) m_status->setString("");
        },
        seconds, "statusClear");
}

void RecordingPanel::play(const std::vector<int16_t>& samples, int rate) {
    if (samples.empty() || rate <= 0) return;
    if (audio::Recorder::get().isRecording()) return;
    if (!pf::AudioPlayer::enabled()) return;
    // The samples are stretched before playing and the rate stays as it was. The speed is read
    // here, so cycleSpeed() affects the next playback, not the one under way.
    if (!pf::AudioPlayer::play(audio::changeSpeed(samples, rate, speed()), rate)) showStatus("Звук недоступен", 3);
}

void RecordingPanel::playTake() { play(m_takeSamples, m_takeRate); }

void RecordingPanel::playModel() {
    if (m_hasComparison && !m_last.modelSamples.empty()) {
        play(m_last.modelSamples, m_last.modelRate);
        return;
    }
    std::vector<int16_t> samples;
    // The model is spoken on the spot from the item's text; a rate of zero or less means nothing
    // is played.
    const int rate = pf::SpeachWords::synthesize(m_text, pf::SpeachWords::rate(), samples);
    if (rate > 0) play(samples, rate);
}

void RecordingPanel::cycleSpeed() {
    m_speedIndex = (m_speedIndex + 1) % 3;
    m_speed->setText(kSpeedTexts[m_speedIndex]);
}

std::vector<audio::TakeInfo> RecordingPanel::itemTakes() const {
    return audio::TakeStore::of(audio::Recorder::get().takes(), m_mode, m_text);
}

void RecordingPanel::refreshTakes() {
    const std::vector<audio::TakeInfo> takes = itemTakes();
    m_takes->setText(takes.empty() ? "Записи" : "Записи: " + std::to_string(takes.size()));
    if (m_takeList && m_takeList->isVisible()) {
        // Two toggles rebuild an open list: the first removes it and the second, finding none,
        // builds it from the current takes. The layout hook runs for both.
        toggleTakes();
        toggleTakes();
    }
}

void RecordingPanel::toggleTakes() {
    if (m_takeList) {
        const bool wasShown = m_takeList->isVisible();
        m_takeList->removeFromParent();
        m_takeList = nullptr;
        if (wasShown) {
            layoutChanged();
            return;
        }
    }
    // Both panels lie at the same place in the band, so the comparison makes way for the list.
    closeComparison();
    buildTakeList();
}

void RecordingPanel::buildTakeList() {
    const std::vector<audio::TakeInfo> takes = itemTakes();
    const pf::Size size(m_band.size.width * 0.96f,
                        std::min(roomForPanels().height, m_fontSize * 2.0f * (kListedTakes + 1.5f)));
    m_takeList = pf::Node::create();
    m_takeList->setName("RecordingTakes");
    m_takeList->setContentSize(size);
    m_takeList->setPosition(m_band.origin.x + m_band.size.width * 0.02f, m_band.origin.y + 4);
    addChild(m_takeList);
    auto plate = pf::DrawNode::create(1.5f);
    plate->drawSolidRect(pf::Vec2::ZERO, pf::Vec2(size.width, size.height), pf::Color4F(1.f, 1.f, 1.f, 0.95f));
    plate->drawLine(pf::Vec2(0, size.height), pf::Vec2(size.width, size.height), pf::Color4F(COLOR_DARK_RED, 0.5f));
    m_takeList->addChild(plate);
    const float row = m_fontSize * 2.0f;
    auto title = makeLabel(takes.empty() ? "Записей пока нет" : "Последние записи", FONT_REGULAR, m_fontSize);
    title->setAnchorPoint(pf::Vec2(0.f, 0.5f));
    title->setPosition(size.width * 0.04f, size.height - row * 0.6f);
    m_takeList->addChild(title);
    const pf::Size pill(size.width * 0.2f, m_fontSize * 1.5f);
    for (size_t i = 0; i < takes.size() && i < kListedTakes; ++i) {
        const audio::TakeInfo take = takes[i];
        // Rows are counted down from the top, with the title at 0.6 of a row. At font size 20 a
        // row is 40 and the list 260 high, so the five takes are centred at 200, 160, 120, 80 and
        // 40.
        const float y = size.height - row * (1.5f + static_cast<float>(i));
        auto text = makeLabel(localTime(take.date) + "   " + RecordingComparison::decimal(take.duration) + " с",
                              FONT_MONO, m_fontSize);
        text->setName("RecordingTake");
        text->setAnchorPoint(pf::Vec2(0.f, 0.5f));
        text->setPosition(size.width * 0.04f, y);
        m_takeList->addChild(text);
        auto listen = PillButton::create("Слушать", pill, m_fontSize);
        listen->setName("RecordingTakePlay");
        listen->setPosition(size.width * 0.62f, y);
        // The file name is copied into the listener, because the list of takes is local to this
        // method. Loading answers through a callback, hence the weak reference.
        listen->addClickEventListener([this, file = take.file](pf::Widget*) {
            audio::Recorder::get().load(file, [weak = weakSelf(this)](std::vector<int16_t> samples, int rate) {
                if (const pf::Ptr<RecordingPanel> self = weak.lock()) self->play(samples, rate);
            });
        });
        m_takeList->addChild(listen);
        auto remove = PillButton::create("Удалить", pill, m_fontSize);
        remove->setName("RecordingTakeDelete");
        remove->setPosition(size.width * 0.85f, y);
        // The row is not removed here; refreshTakes(), run by the recorder's hook, rebuilds an
        // open list and updates the count on its pill.
        remove->addClickEventListener([file = take.file](pf::Widget*) { audio::Recorder::get().remove(file); });
        m_takeList->addChild(remove);
    }
    layoutChanged();
}
