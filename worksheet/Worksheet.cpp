/*
 * Draws a word list or a set of twisters as an A4 PDF that replaces the target only when complete.
 * writeWorksheet loads the fonts, opens a temporary file beside the target and lets cairo stream
 * the PDF into it. Words are fetched and drawn one at a time; twisters are all fetched and broken
 * into lines first, then drawn in a second pass. Either way UTF-8 is decoded to code points, split
 * into runs of one colour and handed to Painter. Font, size and current point live in the shared
 * cairo context, so the order of the drawing calls matters.
 */
#include "worksheet/Worksheet.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fcntl.h>
#include <ft2build.h>
#include <unistd.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// A4 in points, and the page's parts.
constexpr double kPageWidth = 595.28;
constexpr double kPageHeight = 841.89;
constexpr double kMargin = 42;
constexpr double kTitleSize = 20;
constexpr double kSubtitleSize = 11;
constexpr double kTextSize = 14;
constexpr double kFooterSize = 9;
constexpr double kHeaderHeight = 62;  // title and subtitle above the first row
constexpr double kFooterHeight = 24;
constexpr double kRowHeight = 24;
constexpr int kColumns = 3;
constexpr double kBox = 9;          // the check box's side
constexpr double kBoxRoom = 16;     // from the box's left edge to the text
constexpr double kBlockGap = 14;    // between two twisters
constexpr double kLineHeight = 19;  // of a twister's lines

// The screens' colours: grey text, the dark red that marks.
constexpr double kGrey[] = {66 / 255.0, 66 / 255.0, 66 / 255.0};
constexpr double kMark[] = {142 / 255.0, 0, 28 / 255.0};

// --- UTF-8 ------------------------------------------------------------------

std::u32string decode(const std::string& text) {
    // One element per character, so the positions in WorksheetItem index the result directly.
    // Malformed input is not rejected: a stray continuation byte becomes a character of its own,
    // and a sequence cut off at the end yields the bits read so far.
    std::u32string out;
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const int length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. For а
        // (D0 B0), 0xD0 & 0x1F is 0x10; shifted by 6 and joined with 0x30 it gives U+0430.
        char32_t code = length == 1 ? c : c & (0x3F >> (length - 1));
        for (int k = 1; k < length && i + static_cast<size_t>(k) < text.size(); ++k)
            code = (code << 6) | (static_cast<unsigned char>(text[i + static_cast<size_t>(k)]) & 0x3F);
        out.push_back(code);
        i += static_cast<size_t>(length);
    }
    return out;
}

// Appends to out, so runs and lines can be built letter by letter. U+0301 lies below 0x800 and
// becomes the two bytes CC 81, which is why the accent code further down steps by 2.
void encode(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Changes Russian letters only; any other character comes back as it was. ё (U+0451) lies outside
// the range а to я and needs its own line. One character gives one character, so positions in a
// folded word hold for the original too.
char32_t upper(char32_t c) {
    if (c >= U'а' && c <= U'я') return c - 0x20;
    if (c == U'ё') return U'Ё';
    return c;
}

// A stretch of text in one colour, in UTF-8. Neighbouring runs differ in marked, since a new one
// is opened only when the flag changes.
struct Run {
    std::string text;
    bool marked = false;
};

}  // namespace

std::vector<bool> markedLetters(const std::u32string& word, const std::u32string& mark) {
    std::u32string folded = word, syllable = mark;
    for (char32_t& c : folded) c = upper(c);
    for (char32_t& c : syllable) c = upper(c);
    std::vector<bool> marked(word.size(), false);
    // An empty mark has to leave here: find would match it at once, and a step of zero would keep
    // the loop below from ending.
    if (syllable.empty()) return marked;
    // The search resumes behind each match. With ма in Мама it matches at 0 and at 2, so all four
    // letters are marked.
    for (size_t at = folded.find(syllable); at != std::u32string::npos;
         at = folded.find(syllable, at + syllable.size()))
        std::fill(marked.begin() + static_cast<std::ptrdiff_t>(at),
                  marked.begin() + static_cast<std::ptrdiff_t>(at + syllable.size()), true);
    return marked;
}

namespace {

// The runs of a word: every occurrence of the syllable marked, an accent
// (U+0301) after each stressed vowel and ё where the table writes it.
std::vector<Run> wordRuns(const WorksheetItem& item) {
    // The mark is matched against the text as given, before any е is shown as ё. For Рама with the
    // mark ра and stressed {1}, the runs are Ра plus U+0301, marked, and ма, unmarked.
    const std::u32string word = decode(item.text);
    const std::vector<bool> marked = markedLetters(word, decode(item.mark));
    const std::vector<int>& stressed = item.stressed;
    const int yo = item.yo;
    std::vector<Run> runs;
    for (size_t i = 0; i < word.size(); ++i) {
        if (runs.empty() || runs.back().marked != marked[i]) runs.push_back({"", marked[i]});
        // The position alone is not enough: a letter other than е or Е at yo stays as it is, and
        // -1 matches no position.
        const bool isYo = static_cast<int>(i) == yo && (word[i] == U'е' || word[i] == U'Е');
        const char32_t shown = isYo ? (word[i] == U'е' ? U'ё' : U'Ё') : word[i];
        encode(shown, runs.back().text);
        const bool accent = std::find(stressed.begin(), stressed.end(), static_cast<int>(i)) != stressed.end();
        // The accent goes into the same run as its vowel, because showAccented looks for the vowel
        // inside the run's own text. A ё gets none, even when it is listed as stressed.
        if (accent && shown != U'ё' && shown != U'Ё') encode(U'\u0301', runs.back().text);
    }
    return runs;
}

// The runs of a twister's line: every letter of the sound marked, in any case.
std::vector<Run> letterRuns(const std::u32string& line, const std::u32string& sound) {
    std::vector<Run> runs;
    // Only the first character of the sound is compared. 0 stands for no sound and leaves the
    // whole line in one unmarked run.
    const char32_t letter = sound.empty() ? 0 : upper(sound[0]);
    for (char32_t c : line) {
        const bool marked = letter != 0 && upper(c) == letter;
        if (runs.empty() || runs.back().marked != marked) runs.push_back({"", marked});
        encode(c, runs.back().text);
    }
    return runs;
}

// --- Fonts and the file -------------------------------------------------------

// cairo keeps a font face, and the FreeType face under it, in its caches
// after the last cairo_font_face_destroy; a face freed by the sheet that
// made it left the next sheet in the process with that cache's glyphs of
// freed memory (letters drawn over each other). So cairo frees the face when
// it drops it, and the FreeType library that owns the faces stays for the
// whole run. FreeType's library is not thread-safe: sheets are written on
// worker threads.
std::mutex& freeTypeMutex() {
    static std::mutex mutex;
    return mutex;
}

// Call it with freeTypeMutex held, as loadFace does; it does not lock, since one thread cannot
// lock a std::mutex twice. The library is made on the first call, and if that fails the null
// stays, so every later loadFace fails too.
FT_Library freeType() {
    static FT_Library library = [] {
        FT_Library made = nullptr;
        return FT_Init_FreeType(&made) == 0 ? made : nullptr;
    }();
    return library;
}

// Runs when cairo drops the font face, which may be long after the sheet is done, or from loadFace
// when the hand-over fails. It takes the mutex itself, so nothing that can release a font face may
// run with the mutex held.
void doneFace(void* face) {
    std::lock_guard lock(freeTypeMutex());
    FT_Done_Face(static_cast<FT_Face>(face));
}

cairo_font_face_t* loadFace(const std::string& path) {
    FT_Face face = nullptr;
    {
        // The lock ends with this block, before the code below that can reach doneFace.
        std::lock_guard lock(freeTypeMutex());
        FT_Library library = freeType();
        if (!library || FT_New_Face(library, path.c_str(), 0, &face) != 0) return nullptr;
    }
    cairo_font_face_t* font = cairo_ft_font_face_create_for_ft_face(face, 0);
    // cairo tells user data apart by the key's address, not its content, so the key must be
    // static.
    static const cairo_user_data_key_t key{};
    if (cairo_font_face_set_user_data(font, &key, face, doneFace) != CAIRO_STATUS_SUCCESS) {
        // cairo has not taken over the face here, so it is freed by hand, after the font face that
        // refers to it.
        cairo_font_face_destroy(font);
        doneFace(face);
        return nullptr;
    }
    return font;
}

// Holds one reference to each font face and gives it back at the end. Pass it by reference, as
// Painter takes it: a copy would give the same references back a second time.
struct Fonts {
    cairo_font_face_t* regular = nullptr;
    cairo_font_face_t* bold = nullptr;
    ~Fonts() {
        if (regular) cairo_font_face_destroy(regular);
        if (bold) cairo_font_face_destroy(bold);
    }
    bool load(const std::string& regularPath, const std::string& boldPath, std::string& error) {
        // Both fonts are tried even when the first fails; the destructor then releases whichever
        // one was loaded.
        regular = loadFace(regularPath);
        bold = loadFace(boldPath);
        if (regular && bold) return true;
        error = "the fonts cannot be read (" + regularPath + ", " + boldPath + ")";
        return false;
    }
};

// With an item size of 1, fwrite returns the number of bytes, so a short write shows. cairo keeps
// the error in the surface's status, which writeWorksheet reads after the last page.
cairo_status_t writeToFile(void* closure, const unsigned char* data, unsigned int length) {
    return std::fwrite(data, 1, length, static_cast<FILE*>(closure)) == length ? CAIRO_STATUS_SUCCESS
                                                                               : CAIRO_STATUS_WRITE_ERROR;
}

// --- Pages ------------------------------------------------------------------

class Painter {
public:
    // The context is borrowed and the setup and fonts are kept as references, so all three must
    // outlive the painter. The page count is used only in the footer.
    Painter(cairo_t* cr, const WorksheetSetup& setup, const Fonts& fonts, int pages)
        : m_cr(cr), m_spec(setup), m_fonts(fonts), m_pages(pages) {}

    // Sets font, size and colour for each part, because cairo_show_page keeps the graphics state
    // of the page before. The size must be set again after showFitted, which may have shrunk it.
    // From the page's top the title's baseline is at 62, the subtitle's at 81 and the line at 94,
    // ten points above the body.
    void beginPage(int page) {
        cairo_set_font_face(m_cr, m_fonts.bold);
        cairo_set_font_size(m_cr, kTitleSize);
        colour(kMark);
        cairo_move_to(m_cr, kMargin, kMargin + kTitleSize);
        showFitted(m_spec.title, kPageWidth - 2 * kMargin, kTitleSize);
        cairo_set_font_face(m_cr, m_fonts.regular);
        cairo_set_font_size(m_cr, kSubtitleSize);
        colour(kGrey);
        cairo_move_to(m_cr, kMargin, kMargin + kTitleSize + 8 + kSubtitleSize);
        cairo_show_text(m_cr, m_spec.subtitle.c_str());
        cairo_set_line_width(m_cr, 0.8);
        colour(kMark, 0.5);
        cairo_move_to(m_cr, kMargin, kMargin + kHeaderHeight - 10);
        cairo_line_to(m_cr, kPageWidth - kMargin, kMargin + kHeaderHeight - 10);
        cairo_stroke(m_cr);
        // The page number, centred at the foot.
        const std::string number = std::to_string(page) + " из " + std::to_string(m_pages);
        cairo_set_font_size(m_cr, kFooterSize);
        colour(kGrey);
        cairo_text_extents_t extents;
        cairo_text_extents(m_cr, number.c_str(), &extents);
        cairo_move_to(m_cr, (kPageWidth - extents.x_advance) / 2, kPageHeight - kMargin + kFooterSize);
        cairo_show_text(m_cr, number.c_str());
    }

    void checkBox(double x, double baseline) {
        cairo_set_line_width(m_cr, 0.9);
        colour(kGrey);
        // The box reaches from 8 points above the baseline to 1 below it, beside the letters.
        cairo_rectangle(m_cr, x, baseline - kBox + 1, kBox, kBox);
        cairo_stroke(m_cr);
    }

    // The runs from the current point, shrunk to `width` when wider.
    void showRuns(const std::vector<Run>& runs, double x, double baseline, double width, double size) {
        cairo_set_font_face(m_cr, m_fonts.regular);
        cairo_set_font_size(m_cr, size);
        double total = 0;
        for (const Run& run : runs) total += advance(run.text);
        // One scale for the whole line keeps its runs at the same size: at 14 points, a text 200
        // wide in a width of 150 is drawn at 10.5.
        if (total > width && total > 0) cairo_set_font_size(m_cr, size * width / total);
        // Set once for all runs: each one leaves the current point at its end, where the next
        // begins.
        cairo_move_to(m_cr, x, baseline);
        for (const Run& run : runs) {
            colour(run.marked ? kMark : kGrey);
            showAccented(run.text);
        }
    }

    // The advance of a text, accents (U+0301) not counted: they sit over
    // their vowel.
    double advance(const std::string& text) {
        // Measures in the font and size set on the context at that moment, so callers must set
        // both first.
        cairo_text_extents_t extents;
        cairo_text_extents(m_cr, withoutAccents(text).c_str(), &extents);
        return extents.x_advance;
    }

private:
    static std::string withoutAccents(const std::string& text) {
        std::string out;
        for (size_t i = 0; i < text.size(); ++i) {
            // This ++i and the loop's own step together skip the accent's two bytes.
            if (text.compare(i, 2, kAccent) == 0) {
                ++i;
                continue;
            }
            out += text[i];
        }
        return out;
    }

    // NOTE: the fonts have no combining acute (U+0301), which would show as
    // a box after the vowel. The spacing acute (U+00B4) is drawn centred over
    // the vowel instead, and the vowel goes into the file as the text vowel +
    // U+0301, so copied or extracted text keeps the accent.
    void showAccented(const std::string& text) {
        // For ма + U+0301 + ма the accent is at byte 4. Stepping back over the continuation byte
        // at 3 finds the vowel at 2; bytes 0 to 1 are shown plainly, the vowel with its acute, and
        // the rest from byte 6.
        size_t from = 0;
        for (size_t at = text.find(kAccent); at != std::string::npos; at = text.find(kAccent, from)) {
            // The vowel is the character just before the accent.
            size_t vowel = at;
            do --vowel;
            while (vowel > from && (static_cast<unsigned char>(text[vowel]) & 0xC0) == 0x80);
            if (vowel > from) cairo_show_text(m_cr, text.substr(from, vowel - from).c_str());
            showWithAcute(text.substr(vowel, at - vowel));
            from = at + 2;
        }
        if (from < text.size()) cairo_show_text(m_cr, text.substr(from).c_str());
    }

    void showWithAcute(const std::string& vowel) {
        double x = 0, y = 0;
        // Read first, because cairo_new_path below discards the current point.
        cairo_get_current_point(m_cr, &x, &y);
        cairo_scaled_font_t* font = cairo_get_scaled_font(m_cr);
        cairo_glyph_t* glyphs = nullptr;
        int count = 0;
        const std::string pair = vowel + "\u00B4";
        // The code below takes glyph 0 for the vowel and glyph 1 for the acute, so any other count
        // falls back to the vowel without its accent.
        if (cairo_scaled_font_text_to_glyphs(font, x, y, pair.c_str(), static_cast<int>(pair.size()), &glyphs, &count,
                                             nullptr, nullptr, nullptr) != CAIRO_STATUS_SUCCESS ||
            count != 2) {
            cairo_glyph_free(glyphs);
            cairo_show_text(m_cr, vowel.c_str());
            return;
        }
        cairo_text_extents_t vowelBox, acuteBox;
        cairo_scaled_font_glyph_extents(font, &glyphs[0], 1, &vowelBox);
        cairo_scaled_font_glyph_extents(font, &glyphs[1], 1, &acuteBox);
        // The acute is drawn as a shape, not as text, and the vowel's glyph
        // carries the text vowel + U+0301: text tools then read the word
        // whole, with its accent and without a gap.
        cairo_glyph_t acute = glyphs[1];
        // Half the difference of the advances centres the acute: over a vowel 8 wide, an acute 4
        // wide starts at x + 2.
        acute.x = x + (vowelBox.x_advance - acuteBox.x_advance) / 2;
        acute.y = y;
        cairo_new_path(m_cr);
        cairo_glyph_path(m_cr, &acute, 1);
        cairo_fill(m_cr);
        const std::string utf8 = vowel + kAccent;
        // One cluster ties all the bytes to the single vowel glyph: a Russian vowel's 2 bytes and
        // the accent's 2 make {4, 1}.
        cairo_text_cluster_t cluster{static_cast<int>(utf8.size()), 1};
        cairo_show_text_glyphs(m_cr, utf8.c_str(), static_cast<int>(utf8.size()), glyphs, 1, &cluster, 1,
                               static_cast<cairo_text_cluster_flags_t>(0));
        cairo_glyph_free(glyphs);
        // Puts the current point back for the text that follows. Only the vowel's advance counts,
        // in agreement with advance(), so the measured and drawn widths match.
        cairo_move_to(m_cr, x + vowelBox.x_advance, y);
    }

    static constexpr const char* kAccent = "\u0301";

    void colour(const double (&rgb)[3], double alpha = 1) {
        cairo_set_source_rgba(m_cr, rgb[0], rgb[1], rgb[2], alpha);
    }
    void showFitted(const std::string& text, double width, double size) {
        const double wide = advance(text);
        if (wide > width && wide > 0) cairo_set_font_size(m_cr, size * width / wide);
        cairo_show_text(m_cr, text.c_str());
    }

    cairo_t* m_cr;
    const WorksheetSetup& m_spec;
    const Fonts& m_fonts;
    int m_pages;
};

constexpr double kBodyTop = kMargin + kHeaderHeight;
constexpr double kBodyBottom = kPageHeight - kMargin - kFooterHeight;
// The body is 671.89 points high, from 104 to 775.89; divided by 24 and cut to a whole number,
// that makes 27 rows.
const int kRowsPerPage = static_cast<int>((kBodyBottom - kBodyTop) / kRowHeight);

// Greedy breaking of a twister at spaces into lines no wider than `width`.
std::vector<std::u32string> breakLines(const std::u32string& text, double width, Painter& painter) {
    // The painter's context must already have the text font and size. An empty text gives no
    // lines.
    std::vector<std::u32string> lines;
    std::u32string line;
    size_t from = 0;
    while (from < text.size()) {
        size_t space = text.find(U' ', from);
        if (space == std::u32string::npos) space = text.size();
        const std::u32string word = text.substr(from, space - from);
        std::u32string candidate = line.empty() ? word : line + U' ' + word;
        std::string encoded;
        for (char32_t c : candidate) encode(c, encoded);
        // A word wider than the line still gets a line to itself, as an empty line takes any word;
        // showRuns then shrinks it to fit.
        if (!line.empty() && painter.advance(encoded) > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = candidate;
        }
        from = space + 1;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

}  // namespace

std::string worksheetDate(long long unixSeconds) {
    static const char* const kMonths[] = {"января", "февраля", "марта",    "апреля",  "мая",    "июня",
                                          "июля",   "августа", "сентября", "октября", "ноября", "декабря"};
    const std::time_t at = static_cast<std::time_t>(unixSeconds);
    // A struct of its own for localtime_r, as localtime would share one buffer between threads.
    std::tm local{};
    localtime_r(&at, &local);
    return std::to_string(local.tm_mday) + " " + kMonths[local.tm_mon] + " " + std::to_string(local.tm_year + 1900);
}

std::string worksheetCount(size_t count, bool twisters) {
    // 11 to 14 take the third form whatever their last digit, so the last two digits are tested
    // first: 21 gives слово, 22 слова, but 12 and 112 слов.
    const size_t tens = count % 100, units = count % 10;
    const int form = tens >= 11 && tens <= 14 ? 2 : units == 1 ? 0 : units >= 2 && units <= 4 ? 1 : 2;
    static const char* const kWords[] = {"слово", "слова", "слов"};
    static const char* const kTwisters[] = {"скороговорка", "скороговорки", "скороговорок"};
    return std::to_string(count) + " " + (twisters ? kTwisters[form] : kWords[form]);
}

WorksheetResult writeWorksheet(const std::string& path, const WorksheetSetup& setup, size_t count,
                               const std::function<void(size_t, WorksheetItem&)>& item) {
    WorksheetResult result;
    Fonts fonts;
    if (!fonts.load(setup.regularFont, setup.boldFont, result.error)) return result;

    // In the target's own folder, so that the rename at the end stays within one file system and
    // replaces the old file in one step. mkstemp writes the final name into this string.
    std::string temporary = path + ".tmp-XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        result.error = "cannot write in the folder of " + path;
        return result;
    }
    FILE* file = ::fdopen(fd, "wb");
    // cairo calls writeToFile while pages are drawn and again when the surface is finished, so the
    // file has to stay open until then.
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(writeToFile, file, kPageWidth, kPageHeight);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, setup.title.c_str());
    cairo_t* cr = cairo_create(surface);

    const double columnWidth = (kPageWidth - 2 * kMargin) / kColumns;
    // Reused for every item, so the callback must set each field or the previous item's value
    // remains.
    WorksheetItem current;
    if (!setup.twisters) {
        const int perPage = kRowsPerPage * kColumns;
        // Rounds up: with 81 words to a page, 81 words take one page and 82 take two. An empty
        // list still gets one page, with its header and footer.
        result.pages = std::max<int>(
            1, static_cast<int>((count + static_cast<size_t>(perPage) - 1) / static_cast<size_t>(perPage)));
        Painter painter(cr, setup, fonts, result.pages);
        for (int page = 0; page < result.pages; ++page) {
            painter.beginPage(page + 1);
            // Down the first column, then the next, so a list reads in order.
            for (int slot = 0; slot < perPage; ++slot) {
                const size_t index =
                    static_cast<size_t>(page) * static_cast<size_t>(perPage) + static_cast<size_t>(slot);
                if (index >= count) break;
                item(index, current);
                // Whole division gives the column, the remainder the row. Slot 30 is in column 1,
                // row 3, with its baseline at 104 + 24 * 4 - 6 = 194.
                const double x = kMargin + columnWidth * (slot / kRowsPerPage);
                const double baseline = kBodyTop + kRowHeight * (slot % kRowsPerPage + 1) - 6;
                painter.checkBox(x, baseline);
                painter.showRuns(wordRuns(current), x + kBoxRoom, baseline, columnWidth - kBoxRoom - 6, kTextSize);
            }
            cairo_show_page(cr);
        }
    } else {
        // Twisters: laid out first (a block never breaks across pages), so
        // that every page knows the count of pages.
        Painter measure(cr, setup, fonts, 0);
        // breakLines measures through this context, so it needs the same font and size that
        // showRuns will use. Nothing is drawn in this pass.
        cairo_set_font_face(cr, fonts.regular);
        cairo_set_font_size(cr, kTextSize);
        const double width = kPageWidth - 2 * kMargin - kBoxRoom;
        std::vector<std::vector<std::u32string>> blocks(count);
        std::vector<std::u32string> sounds(count);
        std::vector<int> pageOf(count, 0);
        int page = 0;
        double y = kBodyTop;
        for (size_t i = 0; i < count; ++i) {
            item(i, current);
            blocks[i] = breakLines(decode(current.text), width, measure);
            sounds[i] = decode(current.mark);
            const double height = kLineHeight * static_cast<double>(blocks[i].size());
            // The gap after a block is not counted, so it may run past the bottom: thirteen
            // two-line blocks take 13 * 38 + 12 * 14 = 662 points and fit. A block taller than the
            // page starts at the top of one, without leaving an empty page before it.
            if (y + height > kBodyBottom && y > kBodyTop) {
                ++page;
                y = kBodyTop;
            }
            pageOf[i] = page;
            y += height + kBlockGap;
        }
        result.pages = page + 1;
        Painter painter(cr, setup, fonts, result.pages);
        size_t next = 0;
        for (int p = 0; p < result.pages; ++p) {
            painter.beginPage(p + 1);
            double top = kBodyTop;
            // pageOf never decreases, so a single running index covers all the pages.
            for (; next < count && pageOf[next] == p; ++next) {
                double baseline = top + kLineHeight - 5;
                painter.checkBox(kMargin, baseline);
                for (const std::u32string& line : blocks[next]) {
                    painter.showRuns(letterRuns(line, sounds[next]), kMargin + kBoxRoom, baseline, width, kTextSize);
                    baseline += kLineHeight;
                }
                // Must advance just as y does in the layout pass, or blocks would not fit the
                // pages chosen for them.
                top += kLineHeight * static_cast<double>(blocks[next].size()) + kBlockGap;
            }
            cairo_show_page(cr);
        }
    }
    cairo_destroy(cr);
    // Finishing writes the end of the PDF, so the status is read only after it and before the
    // surface is destroyed.
    cairo_surface_finish(surface);
    const cairo_status_t status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    // fflush hands stdio's buffer to the system and fsync then puts it on disk; both must come
    // before fclose, which also closes fd.
    bool written = status == CAIRO_STATUS_SUCCESS && std::fflush(file) == 0 && ::fsync(fd) == 0;
    // fclose stands first so that it runs even after an earlier failure.
    written = std::fclose(file) == 0 && written;
    if (written && std::rename(temporary.c_str(), path.c_str()) != 0) written = false;
    if (!written) {
        ::unlink(temporary.c_str());
        // A clean cairo status means that flushing, closing or renaming failed. The old file at
        // path is left as it was.
        result.error = status == CAIRO_STATUS_SUCCESS ? "cannot write " + path
                                                      : std::string("cairo: ") + cairo_status_to_string(status);
        return result;
    }
    result.ok = true;
    return result;
}
