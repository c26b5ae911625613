// A process that does nothing but write history rows, one short transaction
// each, so that a test can kill it (SIGKILL) at any moment of one. After a
// row is committed it prints the row's number (unbuffered), so the test
// knows which rows must survive.
//   history-crash-writer FILE
#include <string>

#include <unistd.h>

#include "history/HistoryStore.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    HistoryStore store;
    if (store.open(argv[1]).outcome != HistoryStore::Opened::Outcome::OPENED) return 1;
    std::vector<TrainingRecord> rows;
    std::string reason;
    if (!store.readAll(rows, reason)) return 1;
    for (int64_t n = static_cast<int64_t>(rows.size()) + 1;; ++n) {
        TrainingRecord record;
        record.startedAt = 1800000000 + n * 100;
        record.endedAt = record.startedAt + 90;
        record.duration = static_cast<int32_t>(n);  // the test checks each row by it
        record.mode = kModeWords;
        record.pattern = "result_р_2_" + std::string(static_cast<size_t>(n % 500), 'x');
        record.words = static_cast<int32_t>(n);
        if (!store.add(record, reason)) return 1;
        const std::string line = std::to_string(n) + "\n";
        if (::write(1, line.data(), line.size()) < 0) return 1;
    }
}
