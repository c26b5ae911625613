/*
 * Runs a timed reading round over a twister's words and keeps its pace, sound and best results in
 * the settings. startRound takes the word boxes from the owner's Source and starts the clock in
 * m_tempo; tick then asks that clock which word is due and moves the light to its box. A round
 * ends either in tick, when the clock runs out and the results are saved, or in stopRound, which
 * saves nothing. The buttons change m_tempo or the sound flags, then save and redraw the captions
 * through showPace.
 */
#include "trainer/TempoPanel.h"

#include <cmath>

#include "app/Common.h"
#include "audio/Recorder.h"
#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/HostServices.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "ui/ScreenParts.h"

namespace {

// Rounds between two rises of the pace. The caption in showPace spells out the 3, so the two must
// change together.
constexpr int kAutoRiseRounds = 3;

pf::Settings& settings() { return pf::Settings::getInstance(); }

void click() {
    // The same rate makes the click and plays it; two different rates would shift its pitch and
    // length.
    constexpr int kRate = 16000;
    pf::AudioPlayer::play(audio::tempoClick(kRate), kRate);
}

}  // namespace

// Picks the Russian plural from the last two digits, held in tens, and the last one, held in ones.
// So 61 takes "слово" and 62 "слова", but 112 has tens 12, falls in the 11 to 14 exception and
// keeps "слов".
std::string wordsPerMinute(int pace) {
    const int tens = pace % 100, ones = pace % 10;
    const char* noun = "слов";
    if (tens < 11 || tens > 14) {
        if (ones == 1) noun = "слово";
        else if (ones >= 2 && ones <= 4) noun = "слова";
    }
    return std::to_string(pace) + " " + noun + " в минуту";
}

pf::Ptr<TempoPanel> TempoPanel::create(float bandTop, Source source, const VisibleArea& span) {
    return pf::createNode<TempoPanel>(bandTop, std::move(source), span);
}

// Reads the stored state first, then makes the controls, and places them last: place ends in
// showPace, which writes to the pace label and three of the pills and so needs them made.
bool TempoPanel::init(float bandTop, Source source, const VisibleArea& span) {
    setName("TempoPanel");
    m_source = std::move(source);
    m_tempo.setPace(settings().getIntegerForKey("tempo_pace", audio::Tempo::kStartPace));
    // The setting holds only on or off; the number of rounds comes from the constant.
    m_tempo.setAutoRise(settings().getIntegerForKey("tempo_auto_rise", 0) != 0 ? kAutoRiseRounds : 0);
    m_tempo.setBests(audio::Tempo::parseBests(settings().getStringForKey("tempo_best", "")));
    m_clicks = settings().getIntegerForKey("tempo_click", 0) != 0;
    m_voice = settings().getIntegerForKey("tempo_voice", 0) != 0;

    const float font = static_cast<float>(Common::getInstance()->labelFontSize);
    auto makePill = [&](const std::string& text, const char* name, std::function<void()> tap) {
        // The width is 0 for now, as place gives each pill its size from the span.
        auto button = PillButton::create(text, pf::Size(0, font * 1.6f), font);
        button->setName(name);
        // The listener takes tap over by move, since it is called long after makePill has
        // returned.
        button->addClickEventListener([tap = std::move(tap)](pf::Widget*) { tap(); });
        addChild(button);
        return button;
    };
    m_slower = makePill("Медленнее", "TempoSlower", [this] { slower(); });
    m_faster = makePill("Быстрее", "TempoFaster", [this] { faster(); });
    m_start = makePill("Темп: начать", "TempoStart", [this] {
        if (m_tempo.running()) stopRound();
        else startRound();
    });
    m_auto = makePill("", "TempoAutoRise", [this] { toggleAutoRise(); });
    m_sound = makePill("", "TempoSound", [this] { cycleSound(); });
    m_pace = makeLabel("", FONT_MONO, font);
    m_pace->setName("TempoPace");
    addChild(m_pace);

    // Not added as a child here: the owner adds it to the scene, which is why drawLight uses the
    // word boxes' coordinates unchanged.
    m_light = pf::DrawNode::create();
    m_light->setName("TempoLight");
    m_light->setVisible(false);  // the owner puts it behind the text
    place(bandTop, span);
    return true;
}

void TempoPanel::place(float bandTop, const VisibleArea& span) {
    m_spanWidth = span.width();
    const float font = static_cast<float>(Common::getInstance()->labelFontSize);
    const pf::Size pill(0.25f * span.width(), font * 1.6f);
    const float rowY = bandTop - pill.height * 0.9f;
    const float second = rowY - pill.height * 1.3f;
    m_rowsHeight = pill.height * 2.9f;
    const struct {
        PillButton* button;
        float fx, y;
    } pills[] = {{m_slower.get(), 0.17f, rowY},
                 {m_faster.get(), 0.83f, rowY},
                 {m_start.get(), 0.235f, second},
                 {m_auto.get(), 0.5f, second},
                 {m_sound.get(), 0.765f, second}};
    for (const auto& [button, fx, y] : pills) {
        button->setPillSize(pill);
        button->setPosition(span.at(fx, 0).x, y);
    }
    m_pace->setPosition(span.at(0.5f, 0).x, rowY);
    // The room for the pace text depends on m_spanWidth, so the text is fitted again after each
    // placing.
    showPace();
}

// Only the boxes are replaced; the clock and the lit word go on. Between rounds nothing is needed,
// because startRound fetches the boxes afresh.
void TempoPanel::wordsMoved() {
    if (!m_tempo.running()) return;
    m_boxes = m_source.wordBoxes ? m_source.wordBoxes() : std::vector<pf::Rect>{};
    // The lit word is drawn again at its new box, without a second click.
    if (m_lit >= 0 && static_cast<size_t>(m_lit) < m_boxes.size()) drawLight();
}

// Asks the source for the twister, not m_tempo, which learns of a new one only when a round
// starts. A best of 0 means none yet and adds no text.
void TempoPanel::showPace() {
    const std::string twister = m_source.twister ? m_source.twister() : std::string();
    const int best = m_tempo.best(twister);
    m_pace->setString(wordsPerMinute(m_tempo.pace()) + (best > 0 ? ", лучший " + std::to_string(best) : ""));
    // The row's middle is narrow: a long text is squeezed between the pills.
    const float room = m_spanWidth * 0.38f, used = m_pace->getContentSize().width;
    // A text of 190 in a room of 152 is scaled to 0.8; one that fits goes back to 1, undoing an
    // earlier squeeze.
    m_pace->setScaleX(used > room && used > 0 ? room / used : 1.f);
    m_auto->setText(m_tempo.autoRise() > 0 ? "Сам: каждые 3" : "Сам: выкл");
    m_auto->setSelected(m_tempo.autoRise() > 0);
    m_sound->setText(m_voice ? "Звук: голос" : m_clicks ? "Звук: щелчок" : "Звук: выкл");
    m_sound->setSelected(m_voice || m_clicks);
    m_start->setText(m_tempo.running() ? "Стоп" : "Темп: начать");
    m_start->setSelected(m_tempo.running());
}

// Writes all five values whichever one changed, in the form init reads back.
void TempoPanel::save() {
    settings().setIntegerForKey("tempo_pace", m_tempo.pace());
    settings().setIntegerForKey("tempo_auto_rise", m_tempo.autoRise() > 0 ? 1 : 0);
    settings().setStringForKey("tempo_best", audio::Tempo::bestsText(m_tempo.bests()));
    settings().setIntegerForKey("tempo_click", m_clicks ? 1 : 0);
    settings().setIntegerForKey("tempo_voice", m_voice ? 1 : 0);
    settings().flush();
}

void TempoPanel::startRound() {
    m_boxes = m_source.wordBoxes ? m_source.wordBoxes() : std::vector<pf::Rect>{};
    // Without words there is no round; leaving here keeps the clock and the captions as they were.
    if (m_boxes.empty()) return;
    m_tempo.setTwister(m_source.twister ? m_source.twister() : std::string());
    m_tempo.start(static_cast<int>(m_boxes.size()), pf::nowSeconds());
    // No word counts as lit, so the first tick sees word 0 as new and lights it.
    m_lit = -1;
    pf::log("tempo: a round at %d words a minute", m_tempo.pace());
    // Settled before the first tick, which clicks only when the round is not spoken.
    m_roundSpoken = m_voice && speakRound();
    schedule([this](float dt) { tick(dt); }, 0.f, "tempoTick");
    // Lights the first word at once instead of waiting for the scheduler.
    tick(0);
    showPace();
}

// The model says the round's words, each as it lights. The light keeps the
// clock whatever the sound does: without a voice or a device the round goes
// on silent.
bool TempoPanel::speakRound() {
    // A take being recorded would hold the model's voice too.
    if (!pf::AudioPlayer::enabled() || audio::Recorder::get().isRecording()) return false;
    const std::string twister = m_tempo.twister();
    std::vector<int16_t> speech;
    std::vector<pf::SpeachWords::WordOnset> spoken;
    const int rate = pf::SpeachWords::synthesize(twister, pf::SpeachWords::rate(), speech, spoken);
    if (rate <= 0) return false;
    std::vector<std::pair<size_t, size_t>> parts;
    for (const auto& onset : spoken) parts.emplace_back(onset.part, onset.sample);
    std::vector<size_t> onsets = audio::tempoWordOnsets(twister, parts, speech.size());
    // Gives each box exactly one onset. With 5 boxes and 4 onsets found, the fifth is set to the
    // end of the speech; surplus onsets are dropped.
    onsets.resize(m_boxes.size(), speech.size());
    return pf::AudioPlayer::play(audio::tempoRoundSound(speech, rate, onsets, m_tempo.secondsPerWord(), false), rate);
}

void TempoPanel::stopRound() {
    // Stops the player only when this round started the sound, so the flag is tested before it is
    // cleared.
    if (m_roundSpoken) pf::AudioPlayer::stop();
    m_roundSpoken = false;
    m_tempo.stop();
    unschedule("tempoTick");
    m_lit = -1;
    m_light->setVisible(false);
    showPace();
}

void TempoPanel::tick(float) {
    // Asked before running(), because this call is what can end the round.
    const int word = m_tempo.wordAt(pf::nowSeconds());
    if (!m_tempo.running()) {
        // The round is over: it counted (and may have raised the pace).
        unschedule("tempoTick");
        m_roundSpoken = false;  // its sound has played out with it
        m_lit = -1;
        m_light->setVisible(false);
        pf::log("tempo: round %d done, next at %d words a minute", m_tempo.roundsDone(), m_tempo.pace());
        // A finished round can change the best result and the pace, so both are stored now.
        save();
        showPace();
        return;
    }
    // The same word again needs no work, so each word is drawn and clicked once, not on every
    // tick. The upper bound matters when wordsMoved has brought fewer boxes than the round started
    // with.
    if (word == m_lit || word < 0 || static_cast<size_t>(word) >= m_boxes.size()) return;
    m_lit = word;
    drawLight();
    if (m_clicks && !m_roundSpoken) click();
}

// The caller makes sure that m_lit is an index into m_boxes. The pad is 8% of the height: a box 50
// high gets 4 on each side and a light 58 high.
void TempoPanel::drawLight() {
    const pf::Rect box = m_boxes[static_cast<size_t>(m_lit)];
    const float pad = box.size.height * 0.08f;
    m_light->clear();
    m_light->setPosition(box.origin.x - pad, box.origin.y - pad);
    m_light->setContentSize(pf::Size(box.size.width + 2 * pad, box.size.height + 2 * pad));
    m_light->drawSolidRect(pf::Vec2::ZERO, pf::Vec2(box.size.width + 2 * pad, box.size.height + 2 * pad),
                           pf::Color4F(1.f, 0.86f, 0.45f, 0.65f));
    m_light->setVisible(true);
}

void TempoPanel::onExit() {
    // Leaving the screen ends the round and its sound.
    if (m_tempo.running()) stopRound();
    pf::Node::onExit();
}

void TempoPanel::faster() {
    // The pace stays fixed during a round, since a spoken round's sound was laid out for it at the
    // start.
    if (m_tempo.running()) return;
    m_tempo.faster();
    save();
    showPace();
}

void TempoPanel::slower() {
    if (m_tempo.running()) return;
    m_tempo.slower();
    save();
    showPace();
}

// Works during a round too, but m_voice is read only in startRound, so the voice waits for the
// next round, while tick reads m_clicks at each new word.
void TempoPanel::cycleSound() {
    // Off, then the click, then the voice.
    if (m_voice) {
        m_voice = false;
    } else if (m_clicks) {
        m_clicks = false;
        m_voice = true;
    } else {
        m_clicks = true;
    }
    save();
    showPace();
}

void TempoPanel::toggleAutoRise() {
    m_tempo.setAutoRise(m_tempo.autoRise() > 0 ? 0 : kAutoRiseRounds);
    save();
    showPace();
}

void TempoPanel::twisterChanged() {
    if (m_tempo.running()) stopRound();
    // stopRound has already redrawn the captions if a round ran; this call shows the new twister's
    // best when none did.
    showPace();
}
