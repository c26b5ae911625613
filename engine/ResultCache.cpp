#include "engine/ResultCache.h"

#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <rapidjson/encodedstream.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/CacheText.h"
#include "engine/Letters.h"
#include "engine/Vocabulary.h"
#include "engine/WorkerHooks.h"
#include "engine/WorkerState.h"
#include "platform/Files.h"
#include "platform/Json.h"
#include "platform/Log.h"

namespace {

// The cache file read as the parser goes, without a document: a first key
// press's file is some 142,800 objects, and building them as values only to
// copy them out again took most of the read. What is kept and what makes a
// file unusable is what it always was:
// - a root that is no object, or a known member of the wrong type
//   (timeStamp not a number, pathToPatterns not a pattern name, a list not
//   an array) leaves the request unchanged; the members after it are not
//   looked at;
// - a list element that is not a string is skipped (the program never
//   writes one), as is a "words" element that is no object or lacks a string
//   "w" or "p" (the first of each counts);
// - other members and whatever they hold are ignored;
// - the abort flag is polled before every member and every "words" element.
// NOTE: every value is checked for its type before use; damaged files must
// never crash.
class CacheFileReader {
public:
    using Ch = char;

    CacheFileReader(WordsData& into, size_t textBytes) : m_into(into), m_textBytes(textBytes) {}

    bool usable() const { return !m_bad; }
    bool aborted() const { return m_aborted; }
    bool tooDeep() const { return m_tooDeep; }

    bool Null() { return scalar(false); }
    bool Bool(bool) { return scalar(false); }
    bool Int(int) { return scalar(true); }
    bool Uint(unsigned) { return scalar(true); }
    bool Int64(int64_t) { return scalar(true); }
    bool Uint64(uint64_t) { return scalar(true); }
    bool Double(double) { return scalar(true); }
    bool RawNumber(const char*, rapidjson::SizeType, bool) { return scalar(true); }
    bool String(const char* text, rapidjson::SizeType length, bool) { return string(std::string_view(text, length)); }
    bool Key(const char* text, rapidjson::SizeType length, bool) {
        const std::string_view key(text, length);
        if (m_depth == 1) {
            if (abortRequested()) {
                m_aborted = true;
                return false;
            }
            m_member = m_bad ? Member::Other : memberOf(key);
        } else if (m_depth == 3 && m_inWord) {
            m_wordKey = key == "w" ? WordKey::W : key == "p" ? WordKey::P : WordKey::Other;
        }
        return true;
    }
    bool StartObject() { return open(true); }
    bool EndObject(rapidjson::SizeType) { return close(); }
    bool StartArray() { return open(false); }
    bool EndArray(rapidjson::SizeType) { return close(); }

private:
    enum class Member {
        Other,
        TimeStamp,
        Path,
        Active,
        Full,
        Words
    };
    enum class WordKey {
        Other,
        W,
        P
    };

    static Member memberOf(std::string_view key) {
        if (key == "timeStamp") return Member::TimeStamp;
        if (key == "pathToPatterns") return Member::Path;
        if (key == "activePatterns") return Member::Active;
        if (key == "fullPatterns") return Member::Full;
        if (key == "words") return Member::Words;
        return Member::Other;
    }

    // The value of a root member that is not what the member must be.
    bool wrongType() {
        m_bad = true;
        m_member = Member::Other;
        return true;
    }

    // A "words" element begins: the abort check.
    bool wordElement() {
        if (abortRequested()) {
            m_aborted = true;
            return false;
        }
        return true;
    }

    bool scalar(bool number) {
        if (m_depth == 0) return wrongType();  // a root that is no object
        if (m_depth == 1) {
            if (m_member == Member::TimeStamp) return number ? true : wrongType();
            return m_member == Member::Other ? true : wrongType();
        }
        if (m_depth == 2 && m_member == Member::Words) return wordElement();
        if (m_depth == 3 && m_inWord) noteWordValue(false, {});
        return true;
    }

    bool string(std::string_view text) {
        if (m_depth == 0) return wrongType();
        if (m_depth == 1) {
            if (m_member == Member::Path) return path(text);
            return m_member == Member::Other ? true : wrongType();
        }
        if (m_depth == 2) {
            if (m_member == Member::Active) m_into.activePatterns.emplace_back(text);
            else if (m_member == Member::Full) m_into.fullPatterns.push_back(text);
            else if (m_member == Member::Words) return wordElement();
        } else if (m_depth == 3 && m_inWord) {
            noteWordValue(true, text);
        }
        return true;
    }

    // The name becomes the next search's file name: one that is not a
    // pattern name makes the file unusable.
    bool path(std::string_view text) {
        m_into.name.assign(text);
        if (!isPatternName(m_into.name)) {
            pf::log("saved file names the pattern \"%s\", which is no pattern name; not used", m_into.name.c_str());
            return wrongType();
        }
        return true;
    }

    bool open(bool object) {
        if (++m_depth > pf::kJsonMaxDepth) {
            m_tooDeep = true;
            return false;
        }
        if (m_depth == 1) {
            if (!object) wrongType();
            return true;
        }
        if (m_depth == 2) {
            const bool list = m_member == Member::Active || m_member == Member::Full || m_member == Member::Words;
            if (m_member == Member::TimeStamp || m_member == Member::Path || (list && object)) return wrongType();
            if (m_member == Member::Words) reserveWords();
            return true;
        }
        if (m_depth == 3 && m_member == Member::Words) {
            if (!wordElement()) return false;
            m_inWord = object;
            m_hasW = m_hasP = m_wIsString = m_pIsString = false;
            return true;
        }
        if (m_depth == 4 && m_inWord) noteWordValue(false, {});
        return true;
    }

    bool close() {
        if (m_depth == 3 && m_inWord) {
            if (m_wIsString && m_pIsString) m_into.words.push_back(m_w, m_p);
            m_inWord = false;
        }
        if (m_depth == 2) m_member = Member::Other;
        --m_depth;
        return true;
    }

    // The first "w" and the first "p" of a word count; a later one is ignored.
    void noteWordValue(bool isString, std::string_view text) {
        if (m_wordKey == WordKey::W && !m_hasW) {
            m_hasW = true;
            m_wIsString = isString;
            m_w.assign(text);
        } else if (m_wordKey == WordKey::P && !m_hasP) {
            m_hasP = true;
            m_pIsString = isString;
            m_p.assign(text);
        }
        m_wordKey = WordKey::Other;
    }

    // NOTE: the count is not known before the end of the array; growing
    // the list by doubling moved and faulted in the pairs again, so room is
    // made from the file's size for as many pairs and words as it can hold
    // (an untouched reserve costs no memory).
    void reserveWords() { m_into.words.reserve(m_textBytes / 16, m_textBytes); }

    WordsData& m_into;
    size_t m_textBytes;
    unsigned m_depth = 0;
    Member m_member = Member::Other;
    bool m_bad = false, m_aborted = false, m_tooDeep = false;
    bool m_inWord = false;
    WordKey m_wordKey = WordKey::Other;
    bool m_hasW = false, m_hasP = false, m_wIsString = false, m_pIsString = false;
    // Copies: a string the parser hands over lives only during its call.
    std::string m_w, m_p;
};

template <typename T>
void appendList(std::vector<T>& to, std::vector<T>& from) {
    if (to.empty()) {
        to.swap(from);
        return;
    }
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

void appendList(WordList& to, WordList& from) {
    if (to.empty()) to.swap(from);
    else to.append(from);
}

void appendList(SyllableList& to, SyllableList& from) {
    if (to.empty()) to.swap(from);
    else to.append(from);
}

}  // namespace

namespace {

// The one pending write. NOTE: no lock: `busy` is raised after the text and
// path are in place and lowered after the write, and only the worker that
// holds the worker slot begins a write, so the text and path are never
// written while anyone else may read them.
struct PendingCacheWrite {
    std::atomic<bool> busy{false};
    std::string path;
    CacheText text;

    // A write still running at exit is finished, not cut off.
    ~PendingCacheWrite() { wait(); }
    void wait() {
        while (busy.load(std::memory_order_acquire)) busy.wait(true, std::memory_order_acquire);
    }
};

PendingCacheWrite& pendingWrite() {
    static PendingCacheWrite pending;
    return pending;
}

}  // namespace

bool beginCacheWrite(const WordsData& request) {
    std::string path = PatternFilePath(request.name);
    if (path.empty()) return false;
    PendingCacheWrite& pending = pendingWrite();
    pending.wait();
    pending.text.clear();
    appendCacheFile(pending.text, request, c_timeStamp);
    pending.path = std::move(path);
    pending.busy.store(true, std::memory_order_release);
    return true;
}

void finishCacheWrite() {
    PendingCacheWrite& pending = pendingWrite();
    pf::FileUtils::getInstance().writeStringToFile(pending.text.view(), pending.path);
    pending.busy.store(false, std::memory_order_release);
    pending.busy.notify_all();
}

void waitForCacheWrite() { pendingWrite().wait(); }

bool cacheWritePending() { return pendingWrite().busy.load(std::memory_order_acquire); }

bool saveWordsData(const WordsData& request, int* error) {
    const std::string path = PatternFilePath(request.name);
    if (path.empty()) {
        if (error) *error = EINVAL;
        return false;
    }
    waitForCacheWrite();
    CacheText text;
    appendCacheFile(text, request, c_timeStamp);
    return pf::FileUtils::getInstance().writeStringToFile(text.view(), path, error);
}

void SaveWordsData(const std::shared_ptr<WordsData>& request) {
    if (request) saveWordsData(*request);
}

int cacheFileReadError(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return errno;
    struct stat st {};
    const int error = ::fstat(fd, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : EISDIR;
    ::close(fd);
    return error;
}

bool readSavedPatterns(WordsData& request, const std::string& path, bool replace, bool* applied) {
    if (applied) *applied = false;
    pf::FileUtils& files = pf::FileUtils::getInstance();
    pf::FileUtils::ReadResult read = files.readFile(path);
    // NOTE: a file that is there but cannot be read (permissions, an I/O
    // error, a folder in its place) is no damage: it is kept, and the read
    // ends as aborted like a damaged one, so nothing wrong is cached or shown.
    if (read.status == pf::FileUtils::ReadResult::Status::FAILED) {
        pf::log("cannot read saved file %s: %s", path.c_str(), read.error.c_str());
        m_abortParseAsync.store(true);
        return false;
    }
    WordsData result;
    CacheFileReader reader(result, read.text.size());
    // NOTE: parsed from a stream that ends with the text, not in place: an
    // in-place parse must pad the text (the UTF-8 check can read past a
    // character cut at the end), and growing a first press's 5.5 MB text
    // for that cost a copy into fresh memory; the reader copies each string
    // out anyway.
    rapidjson::MemoryStream memory(read.text.data(), read.text.size());
    rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> stream(memory);
    rapidjson::Reader parser;
    const rapidjson::ParseResult parsed = parser.Parse<rapidjson::kParseValidateEncodingFlag>(stream, reader);
    if (reader.aborted()) return false;
    if (parsed.IsError()) {
        pf::log("error parse saved file %s", path.c_str());
        if (read.ok()) files.removeFile(path);
        m_abortParseAsync.store(true);
        return false;
    }
    if (!reader.usable() || abortRequested()) return !abortRequested();
    if (replace) {
        request.activePatterns.swap(result.activePatterns);
        request.fullPatterns.swap(result.fullPatterns);
        request.words.swap(result.words);
    } else {
        appendList(request.activePatterns, result.activePatterns);
        appendList(request.fullPatterns, result.fullPatterns);
        appendList(request.words, result.words);
    }
    request.name = std::move(result.name);
    if (applied) *applied = true;
    return true;
}

bool GetSavedWordsAsync(const std::shared_ptr<WordsData>& request) {
    return launchWorker("GetSavedWordsAsync", getSavedWords, request);
}

void getSavedWords(std::shared_ptr<WordsData> request) {
    request->unreadableFile.clear();
    for (const std::string& path : request->savedPaths) {
        pf::log("try to read %s template", path.c_str());
        // NOTE: a stop asked for while this very file is read also ends its
        // read early and names it; the window is one file's read.
        const bool stopAsked = abortRequested();
        // NOTE: a file that parses but has a member of the wrong type gives
        // nothing either; merged without it, the training would open empty.
        bool applied = false;
        const bool completed = readSavedPatterns(*request, path, false, &applied);
        if ((!completed || !applied) && !stopAsked && request->unreadableFile.empty()) {
            if (completed) pf::log("saved file %s holds a member of the wrong type; not used", path.c_str());
            request->unreadableFile = path;
        }
    }
    request->clearRepeated();
    finishWorkerAndHandOver([&request](bool aborted) {
        request->mergeIncomplete = aborted || !request->unreadableFile.empty();
        if (request->onComplete) request->onComplete();
        // The callback's captures may hold scene objects; let the last
        // reference to the request go on the main thread.
        workerHooks().postToMainThread([keep = std::move(request)] {});
    });
}
