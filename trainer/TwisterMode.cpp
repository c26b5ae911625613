// Twister training: one tongue twister a page, all of them or those of the
// chosen sound, with that sound's letter marked; broken into lines and
// centred on the screen. A tap on it speaks it.
#include <algorithm>
#include <memory>

#include "audio/Tempo.h"
#include "engine/Twisters.h"
#include "platform/Label.h"
#include "trainer/TempoPanel.h"
#include "trainer/TrainerScene.h"
#include "trainer/TwisterStyle.h"
#include "ui/ScreenParts.h"

namespace {

class TwisterContent : public TrainerContent {
public:
    void setUp(TrainerScene& scene, const WordsData* /*words*/) override {
        m_style.update();
        load(scene);
        const pf::Size visible = scene.visibleSize();
        m_block = pf::Node::create();
        m_block->setName("TrainerTwister");
        m_block->setContentSize(pf::Size(TWISTER_TEXT_SHARE * visible.width, 0.25f * visible.height));
        m_block->setAnchorPoint(pf::Vec2(0.5f, 1.f));
        m_block->setPosition(VisibleArea::current().centre());
        scene.addChild(m_block);
        TempoPanel::Source source;
        source.twister = [this, &scene] { return recordedText(scene); };
        source.wordBoxes = [this, &scene] { return wordBoxes(scene); };
        m_tempo = TempoPanel::create(scene.bandTop().y, std::move(source), scene.pageRegion());
        scene.addChild(m_tempo, 4);
        scene.addChild(m_tempo->light(), -1);  // behind the twister's text
        scene.updatePage(SCROLL_NONE);
    }
    void fillPage(TrainerScene& scene) override;
    void shuffle(std::mt19937& generator) override { std::shuffle(m_twisters.begin(), m_twisters.end(), generator); }
    void describe(const TrainerScene& /*scene*/, TrainingRecord& record) const override { m_style.describe(record); }
    bool printable() const override { return true; }
    std::vector<WorksheetItem> worksheetItems() const override {
        const std::string sound = m_style.sounds().empty() ? "" : m_style.sounds().front();
        std::vector<WorksheetItem> items;
        for (const std::string& twister : m_twisters) items.push_back({twister, sound, {}, -1});
        return items;
    }
    void settingsClosed(TrainerScene& scene) override {
        if (m_style.update()) load(scene);
    }
    // The same twister, its lines and the tempo's rows over the new page
    // region; a tempo round runs on.
    void rearranged(TrainerScene& scene) override {
        if (m_tempo) m_tempo->place(scene.bandTop().y, scene.pageRegion());
        scene.updatePage(SCROLL_NONE);
    }
    std::string recordedText(const TrainerScene& scene) const override {
        const PageWindow& page = scene.page();
        return page.start() < page.itemCount() ? m_twisters[static_cast<size_t>(page.start())] : std::string();
    }
    // A tap on the twister speaks it whole.
    void tapped(TrainerScene& scene, const pf::Vec2& point) override {
        const PageWindow& page = scene.page();
        if (!m_block || page.start() >= page.itemCount()) return;
        const pf::Vec2 local = m_block->convertToNodeSpace(point);
        const pf::Size size = m_block->getContentSize();
        if (local.x < 0 || local.y < 0 || local.x > size.width || local.y > size.height) return;
        scene.speakAndLight(m_twisters[static_cast<size_t>(page.start())], m_block.get());
    }

private:
    // A changed setting starts again at the first twister of the new list.
    void load(TrainerScene& scene) {
        GetTwisters(m_twisters, m_style.sounds(), m_style.showStress());
        scene.restartPages(static_cast<int>(m_twisters.size()), 1);
    }

    // The scene boxes of the twister's words, line by line, as the tempo
    // lights them.
    std::vector<pf::Rect> wordBoxes(const TrainerScene& scene) const;

    TwisterStyle m_style;
    std::vector<std::string> m_twisters;
    pf::Ptr<pf::Node> m_block;
    pf::Ptr<TempoPanel> m_tempo;
    std::string m_shown;  // the twister on the page
};

std::vector<pf::Rect> TwisterContent::wordBoxes(const TrainerScene& scene) const {
    std::vector<pf::Rect> boxes;
    if (!m_block) return boxes;
    const float fontSize = scene.wordFontSize();
    for (const auto& child : m_block->getChildren()) {
        const auto* line = pf::nodeCast<pf::RichText>(child.get());
        if (!line) continue;
        const std::string text = line->getText();
        const float height = line->getContentSize().height;
        size_t at = 0;
        while (at < text.size()) {
            const size_t start = text.find_first_not_of(' ', at);
            if (start == std::string::npos) break;
            const size_t end = std::min(text.find(' ', start), text.size());
            const std::string word = text.substr(start, end - start);
            at = end;
            if (audio::tempoWords(word).empty()) continue;  // a lone dash
            const float x0 = pf::measureText(text.substr(0, start), FONT_BOLD, fontSize).width;
            const float x1 = pf::measureText(text.substr(0, end), FONT_BOLD, fontSize).width;
            const pf::Vec2 low = scene.convertToNodeSpace(line->convertToWorldSpace(pf::Vec2(x0, 0)));
            const pf::Vec2 high = scene.convertToNodeSpace(line->convertToWorldSpace(pf::Vec2(x1, height)));
            boxes.emplace_back(low.x, low.y, high.x - low.x, high.y - low.y);
        }
    }
    return boxes;
}

void TwisterContent::fillPage(TrainerScene& scene) {
    const PageWindow& page = scene.page();
    const std::string shown = page.start() < page.itemCount() ? m_twisters[static_cast<size_t>(page.start())] : "";
    // NOTE: the page is filled again for the same twister too (a resize, the
    // recording's panels); only another twister ends a tempo round.
    if (m_tempo && (shown != m_shown || shown.empty())) m_tempo->twisterChanged();
    m_shown = shown;
    m_block->removeAllChildren();
    // NOTE: with no twister for the chosen sound the block stays empty; the
    // previous twister must not linger while the label reads 0/0.
    if (page.start() >= page.itemCount()) return;
    const float fontSize = scene.wordFontSize();
    const float width = TWISTER_TEXT_SHARE * scene.visibleSize().width;
    const std::vector<WString> lines =
        m_style.breakText(s2ws(m_twisters[static_cast<size_t>(page.start())]), width, fontSize);
    const float height = fontSize * static_cast<float>(lines.size());
    m_block->setContentSize(pf::Size(width, height));
    float y = height;
    for (const WString& line : lines) {
        auto text = m_style.makeLine(line, width, fontSize);
        text->setName("TrainerTwisterLine");
        text->setAnchorPoint(pf::Vec2::ANCHOR_MIDDLE);
        text->setPosition(width / 2, y - fontSize / 2);
        m_block->addChild(text);
        y -= fontSize;
    }
    const pf::Vec2 centre = VisibleArea::current().centre();
    m_block->setPosition(centre.x, centre.y + height / 2);
    // While a comparison or the list of takes covers the lower band, the
    // twister moves up to the top of the band, and they stay below it.
    RecordingPanel* recording = scene.getRecording();
    if (recording) {
        const float top = scene.bandTop().y - (m_tempo ? m_tempo->rowsHeight() : 0.f) - fontSize * 0.3f;
        recording->setRoomTop(top - height - fontSize * 0.3f);
        if (recording->panelShown()) m_block->setPosition(centre.x, top);
    }
    if (m_tempo) m_tempo->wordsMoved();
}

}  // namespace

std::unique_ptr<TrainerContent> makeTwisterContent() { return std::make_unique<TwisterContent>(); }
