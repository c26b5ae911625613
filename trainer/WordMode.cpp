// Word training: the words found for the opener's patterns, one a cell, the
// found syllable marked inside each word when the setting asks for it; a tap
// on a word speaks it.
#include <memory>

#include "engine/WordsData.h"
#include "platform/HostServices.h"
#include "trainer/CellContent.h"
#include "trainer/TrainerScene.h"

namespace {

class WordContent : public CellContent {
public:
    void setUp(TrainerScene& scene, const WordsData* words) override {
        if (words) m_words = words->words;
        scene.buildCells(static_cast<int>(m_words.size()));
    }
    void shuffle(std::mt19937& generator) override { m_words.shuffle(generator); }
    void tapped(TrainerScene& scene, const pf::Vec2& point) override {
        const TrainerScene::Cell* cell = scene.cellAt(point);
        if (cell && !cell->word.empty() && cell->word == scene.touchedWord())
            scene.speakAndLight(cell->word, cell->text.get());
    }

protected:
    size_t itemCount() const override { return m_words.size(); }
    void readStyle() override {
        m_capitalMode = setting("words_big_letters_type", 1);
        m_marking = setting("mark_pattern_with_color", 1) == 1;
    }
    std::string item(size_t index) const override { return std::string(m_words[index].word); }
    std::vector<TextRun> runs(size_t index) const override {
        const WString word = s2ws(std::string(m_words[index].word));
        if (m_marking) return markSyllable(word, s2ws(std::string(m_words[index].syllable)), m_capitalMode);
        return {{applyCapitalMode(word, m_capitalMode), false}};
    }

private:
    WordList m_words;
    int m_capitalMode = 0;
    bool m_marking = false;
};

}  // namespace

std::unique_ptr<TrainerContent> makeWordContent() { return std::make_unique<WordContent>(); }

void addWordRows(SettingsRows& rows) {
    rows.addBoundRow("mark_pattern_with_color", "Выделять шаблон цветом");
    rows.addRadioRow("words_big_letters_type", "Первая буква слова - заглавная", 1, true);
    rows.addRadioRow("words_big_letters_type", "Все буквы - заглавные", 2, true);
    if (pf::SpeachWords::getState()) rows.addBoundRow("sounds_on", "Озвучивать слова");
}
