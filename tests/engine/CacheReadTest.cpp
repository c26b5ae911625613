// The cache reader, which reads as the parser goes, against a reading through
// a whole document (what it replaced) on odd and damaged files: the same
// result, the same files deleted, the same requests left unchanged.
#include <random>

#include <rapidjson/document.h>

#include "EngineFixture.h"
#include "engine/CacheText.h"
#include "engine/Letters.h"
#include "engine/ResultCache.h"
#include "engine/WorkerState.h"
#include "platform/Json.h"

namespace reference {

bool readList(const rapidjson::Value& value, std::vector<std::string>& out) {
    if (!value.IsArray()) return false;
    for (const rapidjson::Value& item : value.GetArray())
        if (item.IsString()) out.emplace_back(item.GetString(), item.GetStringLength());
    return true;
}

bool readList(const rapidjson::Value& value, SyllableList& out) {
    if (!value.IsArray()) return false;
    for (const rapidjson::Value& item : value.GetArray())
        if (item.IsString()) out.push_back(std::string_view(item.GetString(), item.GetStringLength()));
    return true;
}

bool readWords(const rapidjson::Value& value, WordList& out) {
    if (!value.IsArray()) return false;
    for (const rapidjson::Value& item : value.GetArray()) {
        if (!item.IsObject()) continue;
        auto w = item.FindMember("w");
        auto p = item.FindMember("p");
        if (w == item.MemberEnd() || p == item.MemberEnd() || !w->value.IsString() || !p->value.IsString()) continue;
        out.push_back(std::string_view(w->value.GetString(), w->value.GetStringLength()),
                      std::string_view(p->value.GetString(), p->value.GetStringLength()));
    }
    return true;
}

bool readMembers(const rapidjson::Value& root, WordsData& into) {
    if (!root.IsObject()) return false;
    for (const auto& member : root.GetObject()) {
        std::string_view key(member.name.GetString(), member.name.GetStringLength());
        const rapidjson::Value& value = member.value;
        if (key == "timeStamp") {
            if (!value.IsNumber()) return false;
        } else if (key == "pathToPatterns") {
            if (!value.IsString()) return false;
            into.name.assign(value.GetString(), value.GetStringLength());
            if (!isPatternName(into.name)) return false;
        } else if (key == "activePatterns") {
            if (!readList(value, into.activePatterns)) return false;
        } else if (key == "fullPatterns") {
            if (!readList(value, into.fullPatterns)) return false;
        } else if (key == "words") {
            if (!readWords(value, into.words)) return false;
        }
    }
    return true;
}

struct Outcome {
    bool completed, deleted;
    WordsData request;
};

// What readSavedPatterns(request, path, true) did to a readable file.
Outcome read(std::string text, const WordsData& before) {
    Outcome out{true, false, before};
    rapidjson::Document document;
    if (pf::parseJsonInsitu(document, text).failed) return {false, true, before};
    WordsData read;
    if (!readMembers(document, read)) return out;
    out.request.activePatterns = read.activePatterns;
    out.request.fullPatterns = read.fullPatterns;
    out.request.words = read.words;
    out.request.name = read.name;
    return out;
}

}  // namespace reference

class CacheReadTest : public EngineFixture {
protected:
    void expectAsReference(const std::string& text, const std::string& what) {
        WordsData before;
        before.name = "result_м";
        before.words = {{"мама", "м"}};
        const reference::Outcome expected = reference::read(text, before);
        const std::string path = writeFile("data/patterns_h3B/result_x", text);
        m_abortParseAsync.store(false);
        WordsData request = before;
        const bool completed = readSavedPatterns(request, path, true);
        EXPECT_EQ(completed, expected.completed) << what;
        EXPECT_EQ(!fileExists(path), expected.deleted) << what;
        EXPECT_EQ(m_abortParseAsync.load(), expected.deleted) << what;
        EXPECT_EQ(request.name, expected.request.name) << what;
        EXPECT_EQ(request.words, expected.request.words) << what;
        EXPECT_EQ(request.fullPatterns, expected.request.fullPatterns) << what;
        EXPECT_EQ(request.activePatterns, expected.request.activePatterns) << what;
        m_abortParseAsync.store(false);
    }
};

TEST_F(CacheReadTest, OddFilesReadAsThroughADocument) {
    for (const char* text : {
             "{\"pathToPatterns\":\"result_р\",\"timeStamp\":1.5,\"activePatterns\":[\"р\",7,[\"ж\"],{\"a\":\"б\"}],"
             "\"fullPatterns\":[\"р\",null,\"\"],\"words\":[{\"w\":\"рама\",\"p\":\"р\"}]}",
             // the first "w" and "p" of an element count; other members and nesting are ignored
             "{\"words\":[{\"w\":\"а\",\"w\":\"б\",\"p\":\"в\",\"x\":{\"w\":\"г\"}},{\"w\":[\"д\"],\"p\":\"е\"},"
             "{\"p\":\"ж\",\"w\":\"з\",\"p\":1},[{\"w\":\"и\",\"p\":\"й\"}],\"к\",{\"q\":{\"w\":\"л\",\"p\":\"м\"}}]}",
             // repeated members add up; the last name counts
             "{\"words\":[{\"w\":\"а\",\"p\":\"б\"}],\"words\":[{\"w\":\"в\",\"p\":\"г\"}],"
             "\"pathToPatterns\":\"result_а\",\"pathToPatterns\":\"result_б\",\"fullPatterns\":[\"а\"],"
             "\"fullPatterns\":[\"бв\"]}",
             // a wrong member stops the reading, whatever comes after it
             "{\"activePatterns\":[\"а\"],\"timeStamp\":\"1\",\"words\":[{\"w\":\"а\",\"p\":\"б\"}]}",
             "{\"timeStamp\":[1]}",
             "{\"timeStamp\":{}}",
             "{\"timeStamp\":true}",
             "{\"timeStamp\":null}",
             "{\"pathToPatterns\":[\"result_р\"]}",
             "{\"pathToPatterns\":\"../x\"}",
             "{\"activePatterns\":{}}",
             "{\"fullPatterns\":\"р\"}",
             "{\"words\":{\"w\":\"а\",\"p\":\"б\"}}",
             "{\"words\":7}",
             "{\"other\":{\"words\":7,\"timeStamp\":\"x\"},\"more\":[[[{}]]]}",
             "[{\"words\":[{\"w\":\"а\",\"p\":\"б\"}]}]",
             "\"text\"",
             "5",
             "null",
             "{}",
             "",
             " { \"words\" : [ { \"w\" : \"а\\u0431\\n\\\"\" , \"p\" : \"\\\\\" } ] } ",
             "{\"words\":[{\"w\":\"\xff\",\"p\":\"а\"}]}",
             "{\"words\":[}",
             "{\"words\":[]}  x",
         })
        expectAsReference(text, text);
    std::string deep = "{\"other\":";
    for (int i = 0; i < 70; ++i) deep += "[";
    expectAsReference(deep + std::string(70, ']') + "}", "70 levels");
    expectAsReference("{\"other\":" + std::string(60, '[') + std::string(60, ']') + "}", "60 levels");
}

// Damaged copies of a real file: cut short, bytes changed, bytes dropped.
TEST_F(CacheReadTest, DamagedFilesReadAsThroughADocument) {
    WordsData result;
    result.name = "result_р_2";
    result.activePatterns = {"ра", "ро"};
    result.fullPatterns = {"ра", "ро", "ру"};
    result.words = {{"рама", "ра"}, {"роза", "ро"}, {"барабан", "ра"}};
    CacheText text;
    appendCacheFile(text, result, 20240101);
    const std::string good(text.view());
    expectAsReference(good, "intact");
    std::mt19937 random(7);
    const char replacements[] = {'"', '{', '}', '[', ']', ',', ':', '1', 'x', '\\', '\0', ' '};
    for (int i = 0; i < 300; ++i) {
        std::string damaged = good;
        const size_t at = std::uniform_int_distribution<size_t>(0, good.size() - 1)(random);
        switch (i % 3) {
        case 0: damaged.resize(at); break;
        case 1: damaged[at] = replacements[size_t(i / 3) % sizeof replacements]; break;
        default: damaged.erase(at, 1); break;
        }
        expectAsReference(damaged, "damage " + std::to_string(i) + ": " + damaged);
    }
}
