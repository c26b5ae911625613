// Recorded takes on disk: each one an Ogg Opus file under the data folder's
// "recordings/", and one small index, "recordings/index.json", of what was
// read in each (mode, text, date, duration). Both are replaced atomically
// (temporary file, fsync, rename). A damaged index never crashes the reader:
// it keeps the entries it can read whole and drops the rest.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace audio {

// Opus runs at 8, 12, 16, 24 or 48 kHz; takes are captured at 16 kHz.
constexpr int kTakeRate = 16000;
// The longest take (seconds).
constexpr double kMaxTakeSeconds = 120.0;

struct TakeInfo {
    std::string file;     // the name inside the recordings folder
    std::string mode;     // "words", "syllables", "twisters" or "liguria"
    std::string text;     // the page's words or the twister read
    std::string date;     // UTC, "2027-01-04T11:15:00Z"
    double duration = 0;  // seconds
    bool operator==(const TakeInfo&) const = default;
};

// Ogg Opus of mono samples at a rate Opus takes; empty with the reason in
// `error` when the encoder refuses.
std::string encodeOpus(const std::vector<int16_t>& samples, int sampleRate, std::string& error);
// Any file libsndfile reads, to mono samples (channels are mixed).
bool decodeAudio(std::string_view bytes, std::vector<int16_t>& samples, int& sampleRate, std::string& error);

// The index's text and its reader. The reader takes any bytes: entries that
// are not objects of the expected fields, or whose file name is not a plain
// name of ours, are skipped and counted in `skipped`.
std::string indexText(const std::vector<TakeInfo>& takes);
std::vector<TakeInfo> parseIndex(std::string_view text, int* skipped = nullptr);
// "take-<date>-<n>.opus" names only: no folder, no dot files.
bool isTakeFileName(std::string_view name);

// The folder and its index. Not thread-safe: one thread uses one store (the
// recorder's saving thread; tests).
class TakeStore {
public:
    // `folder` ends with "/".
    explicit TakeStore(std::string folder);
    const std::string& folder() const { return m_folder; }
    // The index as on disk (missing: empty; damaged: what could be read).
    std::vector<TakeInfo> load() const;
    // Writes the take's file, then the index with the take added (newest
    // last). False with the reason when either write failed; a take whose
    // index entry could not be written is removed again.
    bool add(TakeInfo& info, const std::string& opusBytes, std::string& error);
    bool remove(const std::string& file, std::string& error);
    bool removeAll(std::string& error);
    // The takes of one item, newest first.
    static std::vector<TakeInfo> of(const std::vector<TakeInfo>& takes, std::string_view mode, std::string_view text);

private:
    bool writeIndex(const std::vector<TakeInfo>& takes, std::string& error) const;
    std::string m_folder;
};

}  // namespace audio
