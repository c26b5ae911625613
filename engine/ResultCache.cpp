#include "engine/ResultCache.h"

#include <atomic>

#include <rapidjson/document.h>

#include "engine/CacheText.h"
#include "engine/Letters.h"
#include "engine/Vocabulary.h"
#include "engine/WorkerHooks.h"
#include "engine/WorkerState.h"
#include "platform/Files.h"
#include "platform/Json.h"
#include "platform/Log.h"

namespace {

// NOTE: rapidjson asserts when a value is read as the wrong type, so every
// access below checks the type first; damaged files must never crash. A list
// element that is not a string (the program never writes one) is skipped.
bool readList(const rapidjson::Value& value, std::vector<std::string>& out)
{
    if (!value.IsArray())
        return false;
    out.reserve(value.Size());
    for (const rapidjson::Value& item : value.GetArray())
        if (item.IsString())
            out.emplace_back(item.GetString(), item.GetStringLength());
    return true;
}

bool readList(const rapidjson::Value& value, SyllableList& out)
{
    if (!value.IsArray())
        return false;
    size_t bytes = 0;
    for (const rapidjson::Value& item : value.GetArray())
        if (item.IsString())
            bytes += item.GetStringLength();
    out.reserve(value.Size(), bytes);
    for (const rapidjson::Value& item : value.GetArray())
        if (item.IsString())
            out.push_back(std::string_view(item.GetString(), item.GetStringLength()));
    return true;
}

// A "words" element lacking a string "w" or "p" is skipped.
void readWord(const rapidjson::Value& item, std::vector<WordPair>& out)
{
    if (!item.IsObject())
        return;
    auto w = item.FindMember("w");
    auto p = item.FindMember("p");
    if (w == item.MemberEnd() || p == item.MemberEnd() || !w->value.IsString() || !p->value.IsString())
        return;
    out.emplace_back(std::string(w->value.GetString(), w->value.GetStringLength()),
                     std::string(p->value.GetString(), p->value.GetStringLength()));
}

bool readWords(const rapidjson::Value& value, std::vector<WordPair>& out)
{
    if (!value.IsArray())
        return false;
    out.reserve(value.Size());
    for (const rapidjson::Value& item : value.GetArray()) {
        if (abortRequested())
            break;
        readWord(item, out);
    }
    return true;
}

// Walks the root's members into `into`; false when a known member has the
// wrong type (or the root is not an object).
bool readMembers(const rapidjson::Value& root, WordsData& into)
{
    if (!root.IsObject())
        return false;
    for (const auto& member : root.GetObject()) {
        if (abortRequested())
            return true;
        std::string_view key(member.name.GetString(), member.name.GetStringLength());
        const rapidjson::Value& value = member.value;
        if (key == "timeStamp") {
            if (!value.IsNumber())
                return false;
        } else if (key == "pathToPatterns") {
            // The name becomes the next search's file name: one that is not
            // a pattern name makes the file unusable.
            if (!value.IsString())
                return false;
            into.name.assign(value.GetString(), value.GetStringLength());
            if (!isPatternName(into.name)) {
                pf::log("saved file names the pattern \"%s\", which is no pattern name; not used",
                        into.name.c_str());
                return false;
            }
        } else if (key == "activePatterns") {
            if (!readList(value, into.activePatterns))
                return false;
        } else if (key == "fullPatterns") {
            if (!readList(value, into.fullPatterns))
                return false;
        } else if (key == "words") {
            if (!readWords(value, into.words))
                return false;
        }
    }
    return true;
}

template <typename T>
void appendList(std::vector<T>& to, std::vector<T>& from)
{
    if (to.empty()) {
        to.swap(from);
        return;
    }
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

void appendList(SyllableList& to, SyllableList& from)
{
    if (to.empty())
        to.swap(from);
    else
        to.append(from);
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
    void wait()
    {
        while (busy.load(std::memory_order_acquire))
            busy.wait(true, std::memory_order_acquire);
    }
};

PendingCacheWrite& pendingWrite()
{
    static PendingCacheWrite pending;
    return pending;
}

}  // namespace

bool beginCacheWrite(const WordsData& request)
{
    std::string path = PatternFilePath(request.name);
    if (path.empty())
        return false;
    PendingCacheWrite& pending = pendingWrite();
    pending.wait();
    pending.text.clear();
    appendCacheFile(pending.text, request, c_timeStamp);
    pending.path = std::move(path);
    pending.busy.store(true, std::memory_order_release);
    return true;
}

void finishCacheWrite()
{
    PendingCacheWrite& pending = pendingWrite();
    pf::FileUtils::getInstance().writeStringToFile(pending.text.view(), pending.path);
    pending.busy.store(false, std::memory_order_release);
    pending.busy.notify_all();
}

void waitForCacheWrite()
{
    pendingWrite().wait();
}

void waitForCacheWrite(const std::string& path)
{
    PendingCacheWrite& pending = pendingWrite();
    if (pending.busy.load(std::memory_order_acquire) && pending.path == path)
        pending.wait();
}

void saveWordsData(const WordsData& request)
{
    const std::string path = PatternFilePath(request.name);
    if (path.empty())
        return;
    waitForCacheWrite();
    CacheText text;
    appendCacheFile(text, request, c_timeStamp);
    pf::FileUtils::getInstance().writeStringToFile(text.view(), path);
}

void SaveWordsData(const std::shared_ptr<WordsData>& request)
{
    if (request)
        saveWordsData(*request);
}

bool readSavedPatterns(WordsData& request, const std::string& path, bool replace)
{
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
    rapidjson::Document document;
    // In-situ parsing: the strings stay inside the text, no copy per value.
    if (pf::parseJsonInsitu(document, read.text.data()).failed) {
        pf::log("error parse saved file %s", path.c_str());
        if (read.ok())
            files.removeFile(path);
        m_abortParseAsync.store(true);
        return false;
    }
    WordsData result;
    if (!readMembers(document, result) || abortRequested())
        return !abortRequested();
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
    return true;
}

bool GetSavedWordsAsync(const std::shared_ptr<WordsData>& request)
{
    return launchWorker("GetSavedWordsAsync", getSavedWords, request);
}

void getSavedWords(std::shared_ptr<WordsData> request)
{
    waitForCacheWrite();
    for (const std::string& path : request->savedPaths) {
        pf::log("try to read %s template", path.c_str());
        readSavedPatterns(*request, path, false);
    }
    request->clearRepeated();
    request->mergeIncomplete = finishWorker();
    if (request->onComplete)
        request->onComplete();
    // The callback's captures may hold scene objects; let the last reference
    // to the request go on the main thread.
    workerHooks().postToMainThread([keep = std::move(request)] {});
}
