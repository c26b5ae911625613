// Syllable training: the syllables the opener's pattern stands for, one a
// cell, with the mirror syllable after each when the setting asks for it.
#include <algorithm>
#include <memory>

#include "engine/WordsData.h"
#include "menu/RecordingRows.h"
#include "trainer/CellContent.h"
#include "trainer/TrainerScene.h"

namespace {

// Keeps its own copy of the syllables, taken in setUp, so shuffle reorders them without touching
// the opener's request.
class SyllableContent : public CellContent {
public:
    void setUp(TrainerScene& scene, const WordsData* words) override {
        if (words) m_syllables.assign(words->fullPatterns.begin(), words->fullPatterns.end());
        // Without a request the list stays empty: buildCells gets 0 and makes a page with no
        // cells.
        scene.buildCells(static_cast<int>(m_syllables.size()));
    }
    void shuffle(std::mt19937& generator) override { std::shuffle(m_syllables.begin(), m_syllables.end(), generator); }
    bool printable() const override { return true; }
    // Takes each text from runs, which returns exactly one run, so front() has an element to give.
    // The order is that of m_syllables, so a shuffle changes the sheet too.
    std::vector<WorksheetItem> worksheetItems() const override {
        std::vector<WorksheetItem> items;
        // As the trainer shows them: mirrored and in its letter case.
        for (size_t i = 0; i < m_syllables.size(); ++i) items.push_back({ws2s(runs(i).front().text), "", {}, -1});
        return items;
    }

protected:
    size_t itemCount() const override { return m_syllables.size(); }
    // runs works from these two fields, not from the settings, so a changed setting shows only
    // after this has run again. Both are off when nothing is stored.
    void readStyle() override {
        m_capitalMode = setting("first_letter_big_syllables", 0) != 0 ? 1 : 0;
        m_mirror = setting("reverse_syllabels", 0) != 0;
    }
    std::string item(size_t index) const override { return m_syllables[index]; }
    std::vector<TextRun> runs(size_t index) const override {
        WString shown = s2ws(m_syllables[index]);
        // The mirror is added before the letter case, so applyCapitalMode sees the syllable and
        // its mirror as one text.
        if (m_mirror) shown = withMirror(shown);
        return {{applyCapitalMode(shown, m_capitalMode), false}};
    }

private:
    std::vector<std::string> m_syllables;
    int m_capitalMode = 0;
    bool m_mirror = false;
};

}  // namespace

std::unique_ptr<TrainerContent> makeSyllableContent() { return std::make_unique<SyllableContent>(); }

void addSyllableRows(SettingsRows& rows) {
    // Both keys must stay spelled as in readStyle, or the rows would switch settings that nothing
    // here reads.
    rows.addBoundRow("first_letter_big_syllables", "Первая буква слога - заглавная");
    rows.addBoundRow("reverse_syllabels", "Добавлять обратный слог");
    addTextSizeRows(rows);
    addRecordingRows(rows);
}
