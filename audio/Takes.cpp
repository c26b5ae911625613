/*
 * Turns samples into Ogg Opus bytes and back without touching the disk, and keeps the resulting
 * files together with a JSON index that describes them. Both codec directions run libsndfile over
 * callbacks that share one in-memory file and its position. The store holds nothing but its
 * folder: adding or removing a take reads the index from disk, edits the list and writes it back
 * whole. The order of file and index writes is chosen so that a failure in between leaves an
 * unlisted file rather than an entry without its sound.
 */
#include "audio/Takes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <dirent.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <sndfile.h>

#include "base/Utf8.h"
#include "platform/Files.h"
#include "platform/Json.h"

namespace audio {

// --- Encoding and decoding ----------------------------------------------------

namespace {

// libsndfile's virtual I/O over a string: written bytes grow it, reads come
// from it.
struct MemoryFile {
    std::string bytes;
    // Only a view: the caller's bytes must stay alive until the sound is closed.
    std::string_view input;  // for reading
    // Shared by reading and writing, as in an ordinary file.
    sf_count_t position = 0;
    bool reading = false;
    sf_count_t size() const { return static_cast<sf_count_t>(reading ? input.size() : bytes.size()); }
};

sf_count_t memoryLength(void* user) { return static_cast<MemoryFile*>(user)->size(); }

// SEEK_SET needs no branch, since the target starts out as the offset. In a file of 100 bytes,
// SEEK_END with -10 gives 90. A target past the end is accepted: a read there returns 0, and a
// write fills the gap with zeros.
sf_count_t memorySeek(sf_count_t offset, int whence, void* user) {
    auto* file = static_cast<MemoryFile*>(user);
    sf_count_t target = offset;
    if (whence == SEEK_CUR) target = file->position + offset;
    else if (whence == SEEK_END) target = file->size() + offset;
    if (target < 0) return -1;
    file->position = target;
    return target;
}

sf_count_t memoryRead(void* out, sf_count_t count, void* user) {
    auto* file = static_cast<MemoryFile*>(user);
    const sf_count_t size = file->size();
    if (file->position >= size || count <= 0) return 0;
    // At the end only the rest is handed over: with 100 bytes, position 90 and a request for 20,
    // the result is 10.
    const sf_count_t taken = std::min(count, size - file->position);
    const char* from = file->reading ? file->input.data() : file->bytes.data();
    std::memcpy(out, from + file->position, static_cast<size_t>(taken));
    file->position += taken;
    return taken;
}

sf_count_t memoryWrite(const void* in, sf_count_t count, void* user) {
    auto* file = static_cast<MemoryFile*>(user);
    if (file->reading || count <= 0) return 0;
    const auto end = static_cast<size_t>(file->position + count);
    // Grows only when the write passes the end, so going back to overwrite earlier bytes keeps
    // what follows them. With 12 bytes, writing 4 at position 10 makes 14.
    if (file->bytes.size() < end) file->bytes.resize(end);
    std::memcpy(file->bytes.data() + file->position, in, static_cast<size_t>(count));
    file->position += count;
    return count;
}

sf_count_t memoryTell(void* user) { return static_cast<MemoryFile*>(user)->position; }

// The order is that of the fields in SF_VIRTUAL_IO. The callbacks are plain functions, so their
// state comes through the user pointer given to sf_open_virtual.
SF_VIRTUAL_IO memoryIo() { return {memoryLength, memorySeek, memoryRead, memoryWrite, memoryTell}; }

}  // namespace

// `error` must come in empty: it doubles as the failure flag at the end, so old text in it would
// discard a good result.
std::string encodeOpus(const std::vector<int16_t>& samples, int sampleRate, std::string& error) {
    MemoryFile file;
    SF_VIRTUAL_IO io = memoryIo();
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = 1;
    info.format = SF_FORMAT_OGG | SF_FORMAT_OPUS;
    // libsndfile keeps the pointers to `file` and calls back through them until sf_close, so
    // `file` must outlive `sound`.
    SNDFILE* sound = sf_open_virtual(&io, SFM_WRITE, &info, &file);
    if (!sound) {
        error = sf_strerror(nullptr);
        return {};
    }
    // Speech needs only a modest bit rate; the longest take stays small.
    double quality = 0.8;
    // Despite the variable's name this is a compression level from 0 to 1, where a higher value
    // gives a smaller file.
    sf_command(sound, SFC_SET_COMPRESSION_LEVEL, &quality, sizeof quality);
    const sf_count_t written = sf_write_short(sound, samples.data(), static_cast<sf_count_t>(samples.size()));
    const bool complete = written == static_cast<sf_count_t>(samples.size());
    if (!complete) error = sf_strerror(sound);
    // Closing writes out what the encoder still holds, so the bytes are complete only after it. It
    // runs after a failed write too, to free the handle, but then the first error is kept.
    if (sf_close(sound) != 0 && complete) error = "the encoder could not finish the file";
    if (!error.empty()) return {};
    // A member of a local is not moved on return by itself; without std::move the whole file would
    // be copied.
    return std::move(file.bytes);
}

// `samples` is emptied even when decoding fails, while `sampleRate` is set only on success.
bool decodeAudio(std::string_view bytes, std::vector<int16_t>& samples, int& sampleRate, std::string& error) {
    samples.clear();
    MemoryFile file;
    file.reading = true;
    file.input = bytes;
    SF_VIRTUAL_IO io = memoryIo();
    SF_INFO info{};
    SNDFILE* sound = sf_open_virtual(&io, SFM_READ, &info, &file);
    if (!sound) {
        error = sf_strerror(nullptr);
        return false;
    }
    // A damaged header may claim anything; no more than ten minutes of sound.
    constexpr sf_count_t kMostFrames = 48000LL * 600;
    // The limit counts frames, 28,800,000 of them, which is ten minutes at 48 kHz and longer at
    // lower rates. The channel check also guards the buffer size and the division below.
    if (info.channels < 1 || info.channels > 8 || info.samplerate <= 0 || info.frames > kMostFrames) {
        sf_close(sound);
        error = "not a sound of ours";
        return false;
    }
    std::vector<int16_t> frames(4096 * static_cast<size_t>(info.channels));
    for (;;) {
        const sf_count_t got = sf_readf_short(sound, frames.data(), 4096);
        if (got <= 0) break;
        for (sf_count_t f = 0; f < got; ++f) {
            // Summed as int because channels together can exceed 16 bits: 30000 and 20000 make
            // 50000, and the average 25000 fits again.
            int sum = 0;
            for (int c = 0; c < info.channels; ++c) sum += frames[static_cast<size_t>(f * info.channels + c)];
            samples.push_back(static_cast<int16_t>(sum / info.channels));
        }
        // Checked again on what was really decoded, since the header's frame count need not match
        // it. The test follows each block, so the result may pass the limit by less than one
        // block.
        if (static_cast<sf_count_t>(samples.size()) > kMostFrames) break;
    }
    sampleRate = info.samplerate;
    sf_close(sound);
    return true;
}

// --- The index ----------------------------------------------------------------

bool isTakeFileName(std::string_view name) {
    // The middle needs at least one character and may hold only digits and dashes, so a name that
    // passes has no slash and cannot lead out of the folder. "take-20270104111500-1.opus" passes,
    // "take-.opus" does not.
    constexpr std::string_view kPrefix = "take-", kSuffix = ".opus";
    if (name.size() <= kPrefix.size() + kSuffix.size() || name.size() > 64) return false;
    if (name.substr(0, kPrefix.size()) != kPrefix || name.substr(name.size() - kSuffix.size()) != kSuffix) return false;
    const std::string_view middle = name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
    return std::all_of(middle.begin(), middle.end(), [](char c) { return (c >= '0' && c <= '9') || c == '-'; });
}

std::string indexText(const std::vector<TakeInfo>& takes) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    auto string = [&](const std::string& text) {
        // The length is passed along so that text with a zero byte inside is written whole.
        writer.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
    };
    writer.StartObject();
    writer.Key("takes");
    writer.StartArray();
    for (const TakeInfo& take : takes) {
        writer.StartObject();
        writer.Key("file");
        string(take.file);
        writer.Key("mode");
        string(take.mode);
        writer.Key("text");
        string(take.text);
        writer.Key("date");
        string(take.date);
        writer.Key("duration");
        // Rounded to milliseconds: 1.23456 is written as 1.235.
        writer.Double(std::round(take.duration * 1000) / 1000);
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

// Each rejected entry counts as one in `skipped`, and so does a document without a usable "takes"
// array. Empty text counts as none, so a blank index is not reported as damage.
std::vector<TakeInfo> parseIndex(std::string_view text, int* skipped) {
    std::vector<TakeInfo> takes;
    int dropped = 0;
    rapidjson::Document document;
    const pf::JsonParseError error = pf::parseJson(document, text.data(), text.size());
    if (!error.failed && document.IsObject()) {
        const auto list = document.FindMember("takes");
        if (list != document.MemberEnd() && list->value.IsArray()) {
            for (const auto& entry : list->value.GetArray()) {
                auto text = [&](const char* key, std::string& out) {
                    // rapidjson's FindMember may be called only on an object, so this check has to
                    // come first.
                    if (!entry.IsObject()) return false;
                    const auto member = entry.FindMember(key);
                    if (member == entry.MemberEnd() || !member->value.IsString()) return false;
                    out.assign(member->value.GetString(), member->value.GetStringLength());
                    // NOTE: an escaped lone surrogate ("\udc00") passes the
                    // parser's check and comes out as bytes that are no UTF-8;
                    // such an entry could not be written and read back.
                    return isValidUtf8(out);
                };
                TakeInfo take;
                bool ok = text("file", take.file) && text("mode", take.mode) && text("text", take.text) &&
                          text("date", take.date) && isTakeFileName(take.file);
                if (ok) {
                    // Reached only after the text fields were found, which proves that the entry
                    // is an object.
                    const auto duration = entry.FindMember("duration");
                    ok = duration != entry.MemberEnd() && duration->value.IsNumber() &&
                         std::isfinite(duration->value.GetDouble()) && duration->value.GetDouble() >= 0 &&
                         duration->value.GetDouble() <= 3600;
                    if (ok) take.duration = duration->value.GetDouble();
                }
                if (ok) takes.push_back(std::move(take));
                else ++dropped;
            }
        } else {
            ++dropped;
        }
    } else if (!text.empty()) {
        ++dropped;
    }
    if (skipped) *skipped = dropped;
    return takes;
}

// --- The store ----------------------------------------------------------------

TakeStore::TakeStore(std::string folder) : m_folder(std::move(folder)) {}

// The count of skipped entries is not passed on. The next add or remove writes back only what was
// read here, so rejected entries then vanish from the disk.
std::vector<TakeInfo> TakeStore::load() const {
    const pf::FileUtils::ReadResult read = pf::FileUtils::getInstance().readFile(m_folder + "index.json");
    if (!read.ok()) return {};
    return parseIndex(read.text);
}

bool TakeStore::writeIndex(const std::vector<TakeInfo>& takes, std::string& error) const {
    if (pf::FileUtils::getInstance().writeStringToFile(indexText(takes), m_folder + "index.json")) return true;
    error = "the list of recordings could not be written";
    return false;
}

// Fills in `info.file`, so the caller learns the name chosen.
bool TakeStore::add(TakeInfo& info, const std::string& opusBytes, std::string& error) {
    pf::FileUtils& files = pf::FileUtils::getInstance();
    if (!files.isDirectoryExist(m_folder) && !files.createDirectory(m_folder)) {
        error = "the recordings folder could not be made";
        return false;
    }
    std::vector<TakeInfo> takes = load();
    // The name from the date, made unique by a counter.
    std::string stamp;
    // Only digits are kept, as isTakeFileName demands: "2027-01-04T11:15:00Z" becomes
    // "20270104111500".
    for (char c : info.date)
        if (c >= '0' && c <= '9') stamp += c;
    for (int n = 1;; ++n) {
        info.file = "take-" + stamp + "-" + std::to_string(n) + ".opus";
        // Asks the disk and not the index, so a file that is not listed is never overwritten. A
        // second take with the same date gets "-2".
        if (!files.isFileExist(m_folder + info.file)) break;
    }
    if (!files.writeStringToFile(opusBytes, m_folder + info.file)) {
        error = "the recording could not be written";
        return false;
    }
    takes.push_back(info);
    if (writeIndex(takes, error)) return true;
    // Undoes the write above, so no unlisted file is left behind.
    files.removeFile(m_folder + info.file);
    return false;
}

bool TakeStore::remove(const std::string& file, std::string& error) {
    std::vector<TakeInfo> takes = load();
    const auto before = takes.size();
    std::erase_if(takes, [&](const TakeInfo& take) { return take.file == file; });
    // A name that is not listed counts as removed, and nothing is written.
    if (takes.size() == before) return true;
    // The index goes first: if it cannot be written, the sound stays and its entry remains valid.
    if (!writeIndex(takes, error)) return false;
    if (isTakeFileName(file)) pf::FileUtils::getInstance().removeFile(m_folder + file);
    return true;
}

bool TakeStore::removeAll(std::string& error) {
    if (!pf::FileUtils::getInstance().isDirectoryExist(m_folder)) return true;
    if (!writeIndex({}, error)) return false;
    // Every file of ours, listed or not (a take left by a crash before its
    // index entry was written).
    if (DIR* dir = opendir(m_folder.c_str())) {
        // Names are gathered before anything is deleted, because readdir need not give a settled
        // listing of a folder that changes meanwhile. index.json does not match the name test and
        // stays.
        std::vector<std::string> names;
        while (const dirent* entry = readdir(dir))
            if (isTakeFileName(entry->d_name)) names.emplace_back(entry->d_name);
        closedir(dir);
        for (const std::string& name : names) pf::FileUtils::getInstance().removeFile(m_folder + name);
    }
    return true;
}

// Mode and text must match exactly. The list is oldest first, so walking it backwards gives the
// newest first.
std::vector<TakeInfo> TakeStore::of(const std::vector<TakeInfo>& takes, std::string_view mode, std::string_view text) {
    std::vector<TakeInfo> found;
    for (auto it = takes.rbegin(); it != takes.rend(); ++it)
        if (it->mode == mode && it->text == text) found.push_back(*it);
    return found;
}

}  // namespace audio
