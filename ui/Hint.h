// The hint markup of help and tutorial texts: three-character markers that
// set the style of the text after them, up to the next marker.
//
//   "^^^" -1 plain grey   "^02" 2 blue   "^03" 3 red   "^04" 4 dark red
//   "^11" 11 grey, struck through        0: no marker
//
// Hint splits a marked text into styled runs.
#pragma once

#include <vector>

#include "app/TextUtils.h"
#include "platform/Types.h"

inline constexpr int HINT_PLAIN = -1;
inline constexpr int HINT_NONE = 0;
inline constexpr int HINT_BLUE = 2;
inline constexpr int HINT_RED = 3;
inline constexpr int HINT_MARK = 4;
inline constexpr int HINT_STRUCK = 11;

// The code of the first of "^02", "^03", "^04", "^^^", "^11" (tried in this
// order) that occurs anywhere in the text, or 0. With remove, its first
// occurrence is deleted from the text.
int checkForSpecialSymbol(WString& text, bool remove);
// The code of the marker that starts at text[pos], or 0.
int markerAt(const WString& text, size_t pos);
// The colour a code is drawn in (plain grey for an unknown code).
pf::Color3B hintColor(int code);

struct HintRun {
    int code = HINT_NONE;
    WString text;
};

class Hint {
public:
    // No runs yet: one run of this code with the whole text. A code other
    // than the last run's: the last run keeps its characters before pos and a
    // new run takes text from pos on. The same code: the last run's text
    // becomes text (the marker is simply dropped).
    void AddHint(int code, const WString& text, size_t pos);
    // The text of the last run, or empty.
    WString GetLastText() const;
    const std::vector<HintRun>& runs() const { return m_runs; }

    // Splits a marked text into runs. Text before the first marker is plain;
    // a repeated marker of the current style changes nothing.
    static Hint parse(const WString& marked);

private:
    std::vector<HintRun> m_runs;
};
