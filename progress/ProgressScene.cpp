#include "progress/ProgressScene.h"

#include <algorithm>
#include <ctime>

#include "app/Common.h"
#include "history/History.h"
#include "history/HistoryCsv.h"
#include "history/PatternCaption.h"
#include "platform/Director.h"
#include "platform/DrawNode.h"
#include "platform/Log.h"
#include "platform/UserFolders.h"
#include "platform/Widget.h"
#include "ui/HelpPopUp.h"
#include "ui/InfoPopUp.h"
#include "ui/KeyboardHelp.h"
#include "ui/Navigation.h"
#include "ui/ScreenParts.h"

namespace {

constexpr const char* kEmptyText =
    "Здесь появится ваша практика: минуты за сегодня, сколько дней подряд вы тренируетесь, "
    "график за 30 дней, время по звукам и последние тренировки. Тренировка записывается, "
    "когда вы из неё выходите.";

pf::Color4F colour(const pf::Color3B& c, float alpha = 1.f) {
    return pf::Color4F(c.r / 255.f, c.g / 255.f, c.b / 255.f, alpha);
}

// "04.01" of a local day number.
std::string dayText(int64_t day) {
    const std::string text = localTimeText(day * 86400, 0);  // "2027-01-04 00:00:00"
    return text.substr(8, 2) + "." + text.substr(5, 2);
}

const char* trainingsNoun(size_t n) {
    const size_t tens = n % 100, units = n % 10;
    if (tens >= 11 && tens <= 14) return "тренировок";
    if (units == 1) return "тренировка";
    if (units >= 2 && units <= 4) return "тренировки";
    return "тренировок";
}

// A content row: a widget of the list's width holding its parts.
pf::Ptr<pf::Widget> makeRow(float width, float height) {
    auto row = pf::Widget::create();
    row->setContentSize(pf::Size(width, height));
    return row;
}

}  // namespace

ProgressScene::~ProgressScene() {
    if (History* history = History::current()) history->setChangeListener(nullptr);
}

bool ProgressScene::init() {
    if (!pf::Layer::init()) return false;
    setName("ProgressScene");
    Common* common = Common::getInstance();
    m_text = common->listLabelFontSize;
    // The headings stand out in every bucket (the small one has the larger
    // list text).
    m_heading = std::max(common->popupFontSize, 1.25f * m_text);

    m_back = makeButton(img::BACK, "ProgressBack", [this] { onBack(); });
    m_help = makeButton(img::HELP, "ProgressHelp", [this] { onHelp(); });
    if (!m_back || !m_help) return false;
    addChild(m_back);
    addChild(m_help);
    m_rules = pf::DrawNode::create(2);
    m_rules->setOpacity(64);
    addChild(m_rules);

    m_content = pf::ListView::create();
    m_content->setName("ProgressContent");
    m_content->setGravity(pf::ListView::Gravity::CENTER_HORIZONTAL);
    m_content->setAnchorPoint(pf::Vec2(0.5f, 1.f));
    addChild(m_content);
    place();

    if (History* history = History::current()) history->setChangeListener([this] { refresh(); });
    refresh();
    return true;
}

// A wide window gives the page, and with it the chart, a centred part one
// and a half heights wide; the corners keep back and help.
void ProgressScene::place() {
    const Common* common = Common::getInstance();
    const VisibleArea whole = VisibleArea::current();
    const VisibleArea area = whole.isLandscape() ? whole.centredColumn(1.5f * whole.height()) : whole;
    const pf::Vec2 top = common->getLayoutPosition("mainBorderTop");
    const pf::Vec2 bottom = common->getLayoutPosition("trainingBorderBottom");
    m_width = 0.94f * area.width();
    m_back->setPosition(common->getLayoutPosition("backButton"));
    m_help->setPosition(common->getLayoutPosition("menuButton"));
    redrawRules(*m_rules, {top.y + 4, bottom.y - 4}, area.left(), area.right());
    m_content->setItemsMargin(0.012f * area.height());
    m_content->setContentSize(pf::Size(area.width(), top.y - bottom.y));
    m_content->setPosition(area.centre().x, top.y);
}

// The rows are made for the page's width: built again, scrolled as far as
// before (as far as the new page reaches).
void ProgressScene::rearrange() {
    const float offset = m_content->getScrollOffset();
    place();
    refresh();
    m_content->setScrollOffset(offset);
}

void ProgressScene::onBack() {
    navigate([] { return Navigation::goBack(SCENE_MAIN_MENU); });
}

void ProgressScene::refresh() {
    m_content->removeAllItems();
    History* history = History::current();
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    m_stats =
        ProgressStats::compute(history ? history->records() : std::vector<TrainingRecord>{}, now, systemUtcOffset(now));
    addTextRow("Прогресс", FONT_MONO, m_heading, COLOR_DARK_RED, "ProgressTitle");
    if (history && !history->loaded()) {
        addTextRow("История загружается…", FONT_REGULAR, m_text, COLOR_GREY, "ProgressLoading");
        return;
    }
    if (m_stats.empty()) {
        addTextRow(kEmptyText, FONT_REGULAR, m_text, COLOR_GREY, "ProgressEmpty");
        return;
    }
    addSummary();
    addChart();
    addSounds();
    addLast();
    addExport();
}

void ProgressScene::addTextRow(const std::string& text, const char* font, float size, const pf::Color3B& ink,
                               const std::string& name) {
    auto label = pf::Label::createWithTTF(text, font, size, pf::Size(m_width, 0), pf::TextHAlignment::LEFT,
                                          pf::TextVAlignment::TOP);
    if (!label) return;
    label->setTextColor(pf::Color4B(ink, 255));
    if (!name.empty()) label->setName(name);
    const pf::Size size2 = label->getContentSize();
    auto row = makeRow(m_width, size2.height);
    label->setAnchorPoint(pf::Vec2(0, 0));
    label->setPosition(0, 0);
    row->addChild(label);
    m_content->pushBackCustomItem(row);
}

void ProgressScene::addSummary() {
    addTextRow("Сегодня: " + durationText(m_stats.todaySeconds), FONT_BOLD, m_heading, COLOR_GREY, "ProgressToday");
    addTextRow(
        "Дней подряд: " + std::to_string(m_stats.currentStreak) + " (рекорд: " + daysText(m_stats.longestStreak) + ")",
        FONT_REGULAR, m_text, COLOR_GREY, "ProgressStreak");
    addTextRow("Всего: " + std::to_string(m_stats.trainingCount) + " " + trainingsNoun(m_stats.trainingCount) + ", " +
                   durationText(m_stats.totalSeconds),
               FONT_REGULAR, m_text, COLOR_GREY, "ProgressTotal");
}

void ProgressScene::addChart() {
    addTextRow("Минуты по дням, 30 дней", FONT_MONO, m_text, COLOR_DARK_RED);
    const float labelRoom = 1.4f * m_text;
    const float chartHeight = std::max(6.f * m_text, 0.18f * VisibleArea::current().height());
    auto row = makeRow(m_width, chartHeight + labelRoom);
    row->setName("ProgressChart");
    const int64_t most =
        std::max<int64_t>(60, *std::max_element(m_stats.chartSeconds.begin(), m_stats.chartSeconds.end()));
    auto bars = pf::DrawNode::create(2.f);
    bars->setName("ProgressBars");
    const float slot = m_width / ProgressStats::kChartDays;
    const float base = labelRoom;
    for (int i = 0; i < ProgressStats::kChartDays; ++i) {
        const int64_t seconds = m_stats.chartSeconds[static_cast<size_t>(i)];
        if (seconds <= 0) continue;
        const float height = std::max(2.f, chartHeight * 0.9f * static_cast<float>(seconds) / static_cast<float>(most));
        const float x = slot * static_cast<float>(i);
        const bool today = i == ProgressStats::kChartDays - 1;
        bars->drawSolidRect(pf::Vec2(x + 0.15f * slot, base), pf::Vec2(x + 0.85f * slot, base + height),
                            colour(today ? COLOR_DARK_RED : COLOR_BLUE));
    }
    // The axis and the line of the largest day.
    bars->drawLine(pf::Vec2(0, base), pf::Vec2(m_width, base), colour(COLOR_GREY));
    bars->drawLine(pf::Vec2(0, base + chartHeight * 0.9f), pf::Vec2(m_width, base + chartHeight * 0.9f),
                   colour(COLOR_GREY, 0.25f));
    row->addChild(bars);
    auto mostLabel = makeLabel(minutesText(most), FONT_LIGHT, 0.8f * m_text);
    mostLabel->setAnchorPoint(pf::Vec2(0, 0));
    mostLabel->setPosition(0, base + chartHeight * 0.9f + 2);
    row->addChild(mostLabel);
    const int64_t first = m_stats.today - (ProgressStats::kChartDays - 1);
    const std::pair<int64_t, float> marks[] = {{first, 0.f}, {first + 15, 0.5f}, {m_stats.today, 1.f}};
    for (const auto& [day, at] : marks) {
        auto label = makeLabel(day == m_stats.today ? "сегодня" : dayText(day), FONT_LIGHT, 0.8f * m_text);
        label->setAnchorPoint(pf::Vec2(at, 0));
        label->setPosition(at * m_width, 0);
        row->addChild(label);
    }
    m_content->pushBackCustomItem(row);
}

void ProgressScene::addSounds() {
    if (m_stats.sounds.empty()) return;
    addTextRow("Время по звукам", FONT_MONO, m_text, COLOR_DARK_RED);
    const int64_t most = std::max<int64_t>(1, m_stats.sounds.front().seconds);
    const float height = 1.3f * m_text;
    const float nameRoom = 1.6f * m_text;
    const float valueRoom = 5.5f * m_text;
    const float barRoom = std::max(0.f, m_width - nameRoom - valueRoom);
    for (const SoundMinutes& sound : m_stats.sounds) {
        auto row = makeRow(m_width, height);
        row->setName("ProgressSound-" + sound.sound);
        auto name = makeLabel(sound.sound, FONT_BOLD, m_text, COLOR_DARK_RED);
        name->setAnchorPoint(pf::Vec2(0, 0.5f));
        name->setPosition(0, height / 2);
        row->addChild(name);
        auto bar = pf::DrawNode::create();
        const float length = std::max(2.f, barRoom * static_cast<float>(sound.seconds) / static_cast<float>(most));
        bar->drawSolidRect(pf::Vec2(nameRoom, 0.2f * height), pf::Vec2(nameRoom + length, 0.8f * height),
                           colour(COLOR_BLUE));
        row->addChild(bar);
        auto value = makeLabel(durationText(sound.seconds), FONT_LIGHT, 0.9f * m_text);
        value->setAnchorPoint(pf::Vec2(1, 0.5f));
        value->setPosition(m_width, height / 2);
        row->addChild(value);
        m_content->pushBackCustomItem(row);
    }
}

void ProgressScene::addLast() {
    addTextRow("Последние тренировки", FONT_MONO, m_text, COLOR_DARK_RED);
    const float height = 1.3f * m_text;
    const float timeRoom = 4.2f * m_text;
    for (size_t i = 0; i < m_stats.last.size(); ++i) {
        const TrainingRecord& record = m_stats.last[i];
        auto row = makeRow(m_width, height);
        const std::string when = localTimeText(record.startedAt, record.utcOffset);  // "2027-01-04 14:03:05"
        auto text = pf::Label::createWithTTF(
            when.substr(8, 2) + "." + when.substr(5, 2) + " " + when.substr(11, 5) + "  " + trainingCaption(record),
            FONT_REGULAR, 0.9f * m_text, pf::Size(m_width - timeRoom, height), pf::TextHAlignment::LEFT,
            pf::TextVAlignment::CENTER);
        if (!text) continue;
        text->setName("ProgressLast");
        text->setOverflow(pf::Label::Overflow::SHRINK);
        text->setTextColor(pf::Color4B(COLOR_GREY, 255));
        text->setAnchorPoint(pf::Vec2(0, 0));
        row->addChild(text);
        auto duration = makeLabel(clockText(record.duration), FONT_MONO, 0.9f * m_text);
        duration->setAnchorPoint(pf::Vec2(1, 0.5f));
        duration->setPosition(m_width, height / 2);
        row->addChild(duration);
        m_content->pushBackCustomItem(row);
    }
}

void ProgressScene::addExport() {
    const float height = 2.2f * m_text;
    auto row = makeRow(m_width, height);
    auto label = makeLabel("Сохранить историю (CSV)", FONT_BOLD, m_text, COLOR_DARK_RED);
    auto button =
        makeFramedButton(label, pf::Size(std::min(m_width, label->getContentSize().width + 2 * m_text), 1.8f * m_text));
    button->setName("ProgressExport");
    button->setAnchorPoint(pf::Vec2::ANCHOR_MIDDLE);
    button->setPosition(m_width / 2, height / 2);
    button->addClickEventListener([this](pf::Widget*) { onExport(); });
    row->addChild(button);
    m_content->pushBackCustomItem(row);
}

void ProgressScene::onExport() {
    History* history = History::current();
    if (!history || isBusy()) return;
    std::weak_ptr<ProgressScene> weak = weakSelf(this);
    history->exportCsv(pf::documentsFolder(), [weak](bool ok, const std::string& result) {
        auto self = weak.lock();
        if (!self) return;
        pf::log("history export: %s", result.c_str());
        self->showNotice(ok ? "История сохранена: " + result : "История не сохранена: " + result);
    });
}

void ProgressScene::showNotice(const std::string& text) {
    auto info = InfoPopUp::create(text, Common::getInstance()->popupFontSize, pf::Size::ZERO);
    if (!info) return;
    info->setName("ProgressNotice");
    info->setupAutoClose(6);
    addChild(info);
}

void ProgressScene::onHelp() {
    static const std::vector<std::string> kPages = {
        "^^^Здесь видно, сколько вы тренируетесь: минуты за сегодня, дни подряд и график за 30 дней",
        "^^^Тренировка записывается, когда вы выходите из неё; время в настройках и в фоне не считается",
        "^^^Время по звукам берётся из шаблонов и звуков скороговорок; тренировка с двумя звуками идёт в оба",
        "^^^^04Сохранить историю (CSV) ^^^записывает все тренировки в таблицу в папку документов", KEYBOARD_HELP_PAGE};
    auto help = HelpPopUp::create("test", 24, pf::Size(0, 0));
    if (!help) return;
    help->setupHints(kPages, true);
    addChild(help);
}
