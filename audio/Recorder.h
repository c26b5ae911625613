// Recording takes: capture through pf::AudioCapture into memory, then
// encoding and writing on the recorder's own thread, so the main thread
// never waits on the disk. The recorder keeps the index of the takes in
// memory for the screens; every change to it is made on that thread, in
// order, and the new list reaches the main thread through its queue.
//
// Main thread only, except where a function says otherwise.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/Analysis.h"
#include "audio/Takes.h"

namespace audio {

struct Take {
    TakeInfo info;
    std::vector<int16_t> samples;
    int sampleRate = 0;
};

// A take beside its model (the text spoken by espeak-ng at the speech rate),
// both analysed.
struct Comparison {
    Analysis model, take;
    std::vector<int16_t> modelSamples;
    int modelRate = 0;
};

class Recorder {
public:
    static Recorder& get();

    // The folder of the takes ("<data>/recordings/"); reads its index on
    // the recorder's thread. Until the list arrives takes() is empty.
    void setFolder(const std::string& folder);
    const std::string& folder() const { return m_folder; }

    // Starts a take of the text read in the mode. False, with the reason in
    // lastError(), when no capture device opens.
    bool start(const std::string& mode, const std::string& text);
    bool isRecording() const;
    double elapsedSeconds() const;
    float level() const;
    const std::string& lastError() const { return m_error; }
    // Stops the take: it is in lastTake() at once, and on disk once the
    // saved hook has run. A take shorter than 0.2 s is dropped.
    void stop();
    // Stops at the limit; true when it did (the screen calls it every frame).
    bool stopIfFull();

    const Take& lastTake() const { return m_last; }
    // Every take listed in the index, oldest first.
    const std::vector<TakeInfo>& takes() const { return m_takes; }

    // The screen that shows the takes: `saved` runs on the main thread after
    // a save (ok, or the reason it failed), `listed` whenever the list of
    // takes changed. A newer owner replaces an older one; clearHooks
    // forgets them only for the owner that set them.
    using SavedHook = std::function<void(const TakeInfo& take, bool ok, const std::string& error)>;
    void setHooks(const void* owner, std::function<void()> listed, SavedHook saved);
    void clearHooks(const void* owner);

    void remove(const std::string& file);
    // Removes every take; `done` (if any) runs on the main thread after,
    // with whether all went.
    void removeAll(std::function<void(bool ok)> done = nullptr);
    // Reads a take's sound on the recorder's thread and hands it to `done`
    // on the main thread (empty samples when the file cannot be read).
    void load(const std::string& file, std::function<void(std::vector<int16_t>, int sampleRate)> done);

    // Speaks the text into samples at the rate, analyses it and the take,
    // on the recorder's thread; `done` gets both on the main thread.
    void compare(const Take& take, int wordsPerMinute, std::function<void(Comparison)> done);

    // Jobs queued or running on the recorder's thread (any thread).
    bool busy() const;
    // Waits (real seconds) until no job is left, then runs what the jobs
    // posted; tests and scripts.
    bool waitUntilIdle(double seconds);
    // Forgets the folder, the list and the last take (tests).
    void reset();

private:
    Recorder() = default;
    struct Worker;
    void post(std::function<void()> job);
    void listArrived(std::vector<TakeInfo> takes);

    std::string m_folder;
    std::string m_error;
    std::string m_mode, m_text;
    Take m_last;
    std::vector<TakeInfo> m_takes;
    const void* m_hookOwner = nullptr;
    SavedHook m_savedHook;
    std::function<void()> m_listHook;
    std::shared_ptr<Worker> m_worker;
};

}  // namespace audio
