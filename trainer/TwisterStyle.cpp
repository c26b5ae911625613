/*
 * Holds one snapshot of the twister settings and builds the displayed lines from it. update() has
 * to run first and after each visit to the settings, since the other methods use the stored values
 * and do not read the settings again. A text goes through breakText and then, line by line,
 * through makeLine; both use the same bold font and the size passed in, so the caller must give
 * both the same size for the breaks to match what is drawn.
 */
#include "trainer/TwisterStyle.h"

#include <algorithm>

#include "app/Common.h"
#include "app/Constants.h"
#include "menu/RecordingRows.h"
#include "platform/Label.h"
#include "platform/Settings.h"
#include "trainer/TrainerMode.h"
#include "trainer/TrainerText.h"

namespace {

int setting(const char* key, int defaultValue) {
    return pf::Settings::getInstance().getIntegerForKey(key, defaultValue);
}

// The upper-case letter of a "twisters_type" value, or nothing (all sounds).
std::string soundOfType(int type) {
    // The position is the stored value less 3, so 3 gives "Б" and 22 gives "Щ". Reordering the
    // letters would change the meaning of values already saved.
    static const char* const kLetters[] = {"Б", "В", "Г", "Д", "Ж", "З", "К", "Л", "М", "Н",
                                           "П", "Р", "С", "Т", "Ф", "Х", "Ц", "Ч", "Ш", "Щ"};
    if (type < 3 || type > 22) return {};
    return kLetters[type - 3];
}

}  // namespace

bool TwisterStyle::update() {
    const int type = setting("twisters_type", 1);
    const int alignment = setting("twisters_alignment", 1);
    const bool markPattern = setting("twisters_mark_pattern", 1) == 1;
    const bool showStress = setting("show_stress", 1) == 1;
    // A change in one of the four values is enough for true, on which the twister page reloads its
    // list from the start. m_read makes the first call return true even if the stored values equal
    // the members' initial ones.
    if (type == m_type && alignment == m_alignment && markPattern == m_markPattern && showStress == m_showStress &&
        m_read)
        return false;
    m_read = true;
    m_showStress = showStress;
    m_type = type;
    m_alignment = alignment;
    m_markPattern = markPattern;
    m_sounds.clear();
    if (std::string letter = soundOfType(type); !letter.empty()) m_sounds.push_back(letter);
    return true;
}

WString TwisterStyle::markedSound() const {
    // An empty result makes markLetter return the line as one plain run, so makeLine needs no
    // separate case for unmarked text.
    if (m_sounds.empty() || !m_markPattern) return {};
    return s2ws(m_sounds.front());
}

float TwisterStyle::measure(const WString& text, float fontSize) const {
    return pf::measureText(ws2s(text), FONT_BOLD, fontSize).width;
}

std::vector<WString> TwisterStyle::breakText(const WString& text, float width, float fontSize) const {
    return breakLines(text, width, [this, fontSize](const WString& part) { return measure(part, fontSize); });
}

pf::Ptr<pf::RichText> TwisterStyle::makeLine(const WString& line, float width, float fontSize) const {
    auto text = pf::RichText::create();
    for (const TextRun& run : markLetter(line, markedSound()))
        text->pushBackElement(pf::RichElementText::create(0, run.marked ? COLOR_DARK_RED : COLOR_GREY, 255,
                                                          ws2s(run.text), FONT_BOLD, fontSize));
    if (leftAligned()) {
        text->ignoreContentAdaptWithSize(false);
        text->setContentSize(pf::Size(width, 0));
    }
    text->formatText();
    const float rendered = text->getTextWidth();
    // A landscape page breaks its lines wider than the upright text width.
    const float textWidth = std::max(Common::getInstance()->textWidth, width);
    if (rendered > textWidth && rendered > 0) text->setScaleX(textWidth / rendered);
    return text;
}

void addTwisterRows(SettingsRows& rows) {
    rows.addBoundRow("twisters_mark_pattern", "Выделять шаблон цветом");
    rows.addBoundRow("twisters_alignment", "Выравнивать по центру");
    rows.addBoundRow("show_stress", "Показывать ударения");
    const Common* common = Common::getInstance();
    // The rows share one key, so choosing a letter replaces the previous choice. The number stored
    // for a letter must be the one soundOfType turns back into that letter.
    for (const std::string& letter : TWISTER_LETTERS)
        rows.addRadioRow("twisters_type", letter, common->getTwisterTypeForLetter(letter), false);
    addTextSizeRows(rows);
    addRecordingRows(rows);
}
