#include "audio/Recorder.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/Director.h"
#include "platform/Files.h"
#include "platform/HostServices.h"
#include "platform/Log.h"
#include "platform/Scheduler.h"

namespace audio {

namespace {
constexpr double kShortestTake = 0.2;

// NOTE: a result that finds no director (the application or a test is
// shutting down) is dropped: there is no main thread left to take it.
void toMainThread(std::function<void()> function) {
    if (pf::Director* director = pf::Director::existing())
        director->getScheduler()->performFunctionInMainThread(std::move(function));
}
}  // namespace

// One thread that runs the jobs in order. NOTE: it is detached and never
// ends, like the speech start-up: it holds the queue through a shared
// pointer, so nothing it uses is destroyed under it at exit.
struct Recorder::Worker {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    std::atomic<int> pending{0};

    void run() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [&] { return !jobs.empty(); });
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            job();
            pending.fetch_sub(1);
        }
    }
};

Recorder& Recorder::get() {
    static Recorder* recorder = new Recorder();  // never freed: its thread may run until exit
    return *recorder;
}

void Recorder::post(std::function<void()> job) {
    if (!m_worker) {
        m_worker = std::make_shared<Worker>();
        std::thread([worker = m_worker] { worker->run(); }).detach();
        // A director being torn down waits for what the thread still has to
        // post; the posts then go with it.
        pf::Director::addTearDownHook([worker = m_worker] {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (worker->pending.load() > 0 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
    }
    m_worker->pending.fetch_add(1);
    {
        std::lock_guard lock(m_worker->mutex);
        m_worker->jobs.push_back(std::move(job));
    }
    m_worker->wake.notify_one();
}

bool Recorder::busy() const { return m_worker && m_worker->pending.load() > 0; }

bool Recorder::waitUntilIdle(double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (busy()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    pf::Director::getInstance()->getScheduler()->runFunctionsToPerform();
    return true;
}

void Recorder::setHooks(const void* owner, std::function<void()> listed, SavedHook saved) {
    m_hookOwner = owner;
    m_listHook = std::move(listed);
    m_savedHook = std::move(saved);
}

void Recorder::clearHooks(const void* owner) {
    if (owner != m_hookOwner) return;
    m_hookOwner = nullptr;
    m_listHook = nullptr;
    m_savedHook = nullptr;
}

void Recorder::listArrived(std::vector<TakeInfo> takes) {
    m_takes = std::move(takes);
    if (m_listHook) m_listHook();
}

void Recorder::setFolder(const std::string& folder) {
    if (folder == m_folder) return;
    m_folder = folder;
    m_takes.clear();
    post([folder, this] {
        auto takes = TakeStore(folder).load();
        toMainThread([this, folder, takes = std::move(takes)]() mutable {
            if (folder == m_folder) listArrived(std::move(takes));
        });
    });
}

bool Recorder::start(const std::string& mode, const std::string& text) {
    m_error.clear();
    if (!pf::AudioCapture::start(kTakeRate, kMaxTakeSeconds)) {
        m_error = pf::AudioCapture::lastError();
        return false;
    }
    m_mode = mode;
    m_text = text;
    pf::log("recording: started (%s)", mode.c_str());
    return true;
}

bool Recorder::isRecording() const { return pf::AudioCapture::isRecording(); }

double Recorder::elapsedSeconds() const {
    return isRecording() ? static_cast<double>(pf::AudioCapture::recordedSamples()) / kTakeRate : 0.0;
}

float Recorder::level() const { return pf::AudioCapture::level(); }

bool Recorder::stopIfFull() {
    if (!pf::AudioCapture::isFull()) return false;
    stop();
    return true;
}

void Recorder::stop() {
    if (!isRecording()) return;
    std::vector<int16_t> samples = pf::AudioCapture::stop();
    const double seconds = static_cast<double>(samples.size()) / kTakeRate;
    pf::log("recording: stopped after %.2f s", seconds);
    if (seconds < kShortestTake) {
        m_last = {};
        if (m_savedHook) m_savedHook({}, false, "the take was too short");
        return;
    }
    m_last.info = {};
    m_last.info.mode = m_mode;
    m_last.info.text = m_text;
    m_last.info.date = pf::utcTimestamp();
    m_last.info.duration = seconds;
    m_last.samples = std::move(samples);
    m_last.sampleRate = kTakeRate;
    if (m_folder.empty()) return;
    post([this, folder = m_folder, info = m_last.info, samples = m_last.samples]() mutable {
        std::string error;
        const std::string bytes = encodeOpus(samples, kTakeRate, error);
        bool ok = !bytes.empty();
        TakeStore store(folder);
        if (ok) ok = store.add(info, bytes, error);
        auto takes = store.load();
        pf::log(ok ? "recording: saved %s (%zu bytes)" : "recording: not saved (%s)",
                ok ? info.file.c_str() : error.c_str(), bytes.size());
        toMainThread([this, folder, info, ok, error, takes = std::move(takes)]() mutable {
            if (folder != m_folder) return;
            if (ok && m_last.info.date == info.date && m_last.info.file.empty()) m_last.info.file = info.file;
            listArrived(std::move(takes));
            if (m_savedHook) m_savedHook(info, ok, error);
        });
    });
}

void Recorder::remove(const std::string& file) {
    if (m_folder.empty()) return;
    post([this, folder = m_folder, file] {
        std::string error;
        TakeStore store(folder);
        if (!store.remove(file, error)) pf::log("recording: %s not removed (%s)", file.c_str(), error.c_str());
        auto takes = store.load();
        toMainThread([this, folder, takes = std::move(takes)]() mutable {
            if (folder == m_folder) listArrived(std::move(takes));
        });
    });
}

void Recorder::removeAll(std::function<void(bool ok)> done) {
    if (m_folder.empty()) return;
    post([this, folder = m_folder, done = std::move(done)]() mutable {
        std::string error;
        TakeStore store(folder);
        const bool ok = store.removeAll(error);
        if (!ok) pf::log("recording: not all removed (%s)", error.c_str());
        else pf::log("recording: every take removed");
        auto takes = store.load();
        toMainThread([this, folder, ok, done = std::move(done), takes = std::move(takes)]() mutable {
            if (folder == m_folder) listArrived(std::move(takes));
            if (done) done(ok);
        });
    });
}

void Recorder::load(const std::string& file, std::function<void(std::vector<int16_t>, int)> done) {
    post([folder = m_folder, file, done = std::move(done)]() mutable {
        std::vector<int16_t> samples;
        int rate = 0;
        std::string error;
        const pf::FileUtils::ReadResult read = pf::FileUtils::getInstance().readFile(folder + file);
        if (!read.ok() || !decodeAudio(read.text, samples, rate, error)) samples.clear();
        toMainThread(
            [done = std::move(done), samples = std::move(samples), rate]() mutable { done(std::move(samples), rate); });
    });
}

void Recorder::compare(const Take& take, int wordsPerMinute, std::function<void(Comparison)> done) {
    post([take, wordsPerMinute, done = std::move(done)]() mutable {
        Comparison result;
        const int vowels = countVowelLetters(take.info.text);
        result.take = analyze(take.samples, take.sampleRate, vowels);
        // NOTE: espeak-ng is shared with the main thread's speech; the speech
        // service serialises the two, so a tap may wait for this synthesis.
        result.modelRate = pf::SpeachWords::synthesize(take.info.text, wordsPerMinute, result.modelSamples);
        if (result.modelRate > 0) result.model = analyze(result.modelSamples, result.modelRate, vowels);
        toMainThread([done = std::move(done), result = std::move(result)]() mutable { done(std::move(result)); });
    });
}

void Recorder::reset() {
    if (isRecording()) pf::AudioCapture::stop();
    m_folder.clear();
    m_takes.clear();
    m_last = {};
    m_error.clear();
    m_hookOwner = nullptr;
    m_savedHook = nullptr;
    m_listHook = nullptr;
}

}  // namespace audio
