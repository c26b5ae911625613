// Parsing JSON text that comes from disk. RapidJSON's reader recurses once
// per nesting level, so a damaged or hostile file of a million "[" would
// overflow the stack; these parse with a nesting limit instead and report a
// deeper text like any other malformed one.
#pragma once

#include <string>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

namespace pf {

// Far above what any of our files holds (the cache file nests three deep).
inline constexpr unsigned kJsonMaxDepth = 64;

struct JsonParseError {
    bool failed = false;
    size_t offset = 0;
    std::string reason;
};

namespace detail {

// Hands every event on to the document and refuses to open a level past
// the limit, which stops the reader at once.
template <typename Document>
class DepthLimitedHandler {
public:
    DepthLimitedHandler(Document& document, unsigned maxDepth) : m_document(document), m_maxDepth(maxDepth) {}
    using Ch = typename Document::Ch;
    bool Null() { return m_document.Null(); }
    bool Bool(bool b) { return m_document.Bool(b); }
    bool Int(int i) { return m_document.Int(i); }
    bool Uint(unsigned i) { return m_document.Uint(i); }
    bool Int64(int64_t i) { return m_document.Int64(i); }
    bool Uint64(uint64_t i) { return m_document.Uint64(i); }
    bool Double(double d) { return m_document.Double(d); }
    bool RawNumber(const Ch* str, rapidjson::SizeType length, bool copy) {
        return m_document.RawNumber(str, length, copy);
    }
    bool String(const Ch* str, rapidjson::SizeType length, bool copy) { return m_document.String(str, length, copy); }
    bool Key(const Ch* str, rapidjson::SizeType length, bool copy) { return m_document.Key(str, length, copy); }
    bool StartObject() { return enter() && m_document.StartObject(); }
    bool EndObject(rapidjson::SizeType members) {
        --m_depth;
        return m_document.EndObject(members);
    }
    bool StartArray() { return enter() && m_document.StartArray(); }
    bool EndArray(rapidjson::SizeType elements) {
        --m_depth;
        return m_document.EndArray(elements);
    }
    bool tooDeep() const { return m_tooDeep; }

private:
    bool enter() {
        if (++m_depth <= m_maxDepth) return true;
        m_tooDeep = true;
        return false;
    }
    Document& m_document;
    unsigned m_maxDepth;
    unsigned m_depth = 0;
    bool m_tooDeep = false;
};

template <unsigned Flags, typename Stream>
JsonParseError parseStream(rapidjson::Document& document, Stream& stream, unsigned maxDepth) {
    JsonParseError error;
    rapidjson::ParseResult result;
    auto generator = [&](rapidjson::Document& target) {
        DepthLimitedHandler<rapidjson::Document> handler(target, maxDepth);
        rapidjson::Reader reader;
        result = reader.Parse<Flags>(stream, handler);
        error.reason = handler.tooDeep() ? "nested deeper than " + std::to_string(maxDepth) + " levels" : "";
        return !result.IsError();
    };
    document.SetNull();
    document.Populate(generator);
    if (result.IsError()) {
        error.failed = true;
        error.offset = result.Offset();
        if (error.reason.empty()) error.reason = rapidjson::GetParseError_En(result.Code());
        document.SetNull();
    }
    return error;
}

}  // namespace detail

// Parses `length` bytes of `text` (which need not end with a zero byte).
// Text that is not valid UTF-8 is malformed too. On failure the document is
// null and the error says where and why.
inline JsonParseError parseJson(rapidjson::Document& document, const char* text, size_t length,
                                unsigned maxDepth = kJsonMaxDepth) {
    rapidjson::MemoryStream memory(text, length);
    rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> stream(memory);
    return detail::parseStream<rapidjson::kParseValidateEncodingFlag>(document, stream, maxDepth);
}

inline JsonParseError parseJson(rapidjson::Document& document, const std::string& text,
                                unsigned maxDepth = kJsonMaxDepth) {
    return parseJson(document, text.data(), text.size(), maxDepth);
}

// In place: the strings of the document point into `text`, which must
// outlive the document; it gets a few zero bytes appended. A zero byte
// inside the text ends it there.
// NOTE: RapidJSON's UTF-8 check reads up to three bytes past a multi-byte
// lead byte without stopping at the terminator, so a text cut inside a
// character would be read beyond its end; the padding keeps those reads
// inside the string.
inline void padForInsitu(std::string& text) { text.append(4, '\0'); }

inline JsonParseError parseJsonInsitu(rapidjson::Document& document, std::string& text,
                                      unsigned maxDepth = kJsonMaxDepth) {
    padForInsitu(text);
    rapidjson::InsituStringStream stream(text.data());
    return detail::parseStream<rapidjson::kParseInsituFlag | rapidjson::kParseValidateEncodingFlag>(document, stream,
                                                                                                    maxDepth);
}

}  // namespace pf
