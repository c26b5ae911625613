// Word training: the words found for the opener's patterns, one a cell, the
// found syllable marked inside each word when the setting asks for it; a tap
// on a word speaks it.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/WordStress.h"
#include "engine/WordsData.h"
#include "menu/RecordingRows.h"
#include "platform/HostServices.h"
#include "trainer/CellContent.h"
#include "trainer/TrainerScene.h"

namespace {

class WordContent : public CellContent {
public:
    void setUp(TrainerScene& scene, const WordsData* words) override {
        if (words) m_original = words->words;
        applyOrder();
        scene.buildCells(static_cast<int>(m_words.size()));
    }
    // Turning "common words first" on or off starts again at the first page.
    void settingsClosed(TrainerScene& scene) override {
        if ((setting("common_words_first", 0) == 1) == m_commonFirst) return;
        applyOrder();
        scene.restartPages(static_cast<int>(m_words.size()), scene.page().perPage());
    }
    void shuffle(std::mt19937& generator) override { m_words.shuffle(generator); }
    bool printable() const override { return true; }
    std::vector<WorksheetItem> worksheetItems() const override {
        std::vector<WorksheetItem> items;
        items.reserve(m_words.size());
        for (const WordView pair : m_words) {
            // Printed in the letter case the trainer shows.
            WorksheetItem item{ws2s(applyCapitalMode(s2ws(std::string(pair.word)), m_capitalMode)),
                               std::string(pair.syllable),
                               {},
                               -1};
            if (auto facts = WordStress::shared().find(pair.word)) {
                item.stressed = facts->stressed;
                item.yo = facts->yo;
            }
            items.push_back(std::move(item));
        }
        return items;
    }
    void tapped(TrainerScene& scene, const pf::Vec2& point) override {
        const TrainerScene::Cell* cell = scene.cellAt(point);
        // Spoken with the stress the table knows, shown or not.
        if (cell && !cell->word.empty() && cell->word == scene.touchedWord())
            scene.speakAndLight(WordStress::shared().stressedForm(cell->word), cell->text.get());
    }

protected:
    size_t itemCount() const override { return m_words.size(); }
    void readStyle() override {
        m_capitalMode = setting("words_big_letters_type", 1);
        m_marking = setting("mark_pattern_with_color", 1) == 1;
        m_showStress = setting("show_stress", 1) == 1;
    }
    std::string item(size_t index) const override { return std::string(m_words[index].word); }
    std::vector<TextRun> runs(size_t index) const override {
        const WString word = s2ws(std::string(m_words[index].word));
        std::vector<TextRun> shown = m_marking
                                         ? markSyllable(word, s2ws(std::string(m_words[index].syllable)), m_capitalMode)
                                         : std::vector<TextRun>{{applyCapitalMode(word, m_capitalMode), false}};
        if (!m_showStress) return shown;
        const std::optional<WordFacts> facts = WordStress::shared().find(m_words[index].word);
        return facts ? addStress(std::move(shown), facts->stressed, facts->yo) : shown;
    }

private:
    void applyOrder() {
        m_commonFirst = setting("common_words_first", 0) == 1;
        m_words = m_original;
        if (m_commonFirst) commonWordsFirst();
    }
    // By frequency rank, the words without a count last; equal ranks (and
    // the uncounted words) keep their order, which is alphabetical.
    void commonWordsFirst() {
        const WordStress& table = WordStress::shared();
        std::vector<uint32_t> order(m_words.size());
        std::vector<uint32_t> ranks(m_words.size());
        for (uint32_t i = 0; i < order.size(); ++i) {
            order[i] = i;
            const uint32_t rank = table.rank(m_words[i].word);
            ranks[i] = rank == 0 ? UINT32_MAX : rank;
        }
        std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return ranks[a] < ranks[b]; });
        m_words.reorder(order);
    }

    WordList m_original;  // as the opener gave them
    WordList m_words;     // as shown
    bool m_commonFirst = false;
    int m_capitalMode = 0;
    bool m_marking = false;
    bool m_showStress = true;
};

}  // namespace

std::unique_ptr<TrainerContent> makeWordContent() { return std::make_unique<WordContent>(); }

void addWordRows(SettingsRows& rows) {
    rows.addBoundRow("mark_pattern_with_color", "Выделять шаблон цветом");
    rows.addRadioRow("words_big_letters_type", "Первая буква слова - заглавная", 1, true);
    rows.addRadioRow("words_big_letters_type", "Все буквы - заглавные", 2, true);
    rows.addBoundRow("show_stress", "Показывать ударения");
    rows.addBoundRow("common_words_first", "Сначала частые слова");
    if (pf::SpeachWords::getState()) rows.addBoundRow("sounds_on", "Озвучивать слова");
    addTextSizeRows(rows);
    addRecordingRows(rows);
}
