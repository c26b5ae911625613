// The worksheet writer as a loadable module with a C entry point, for a
// program that must not load cairo and its libraries at every start
// (diction-search loads it only for --pdf). The module holds its own copy of
// Worksheet.cpp; the caller passes everything as plain values.
#pragma once

#include <cstddef>

extern "C" {

// Item `index`: its text and mark (UTF-8, not terminated), the accented
// letters and the ё letter (see WorksheetItem). The pointers stay valid until
// the next call.
typedef void (*DictionWorksheetItem)(void* context, size_t index, const char** text, size_t* textLength,
                                     const char** mark, size_t* markLength, const int** stressed, size_t* stressedCount,
                                     int* yo);

struct DictionWorksheetJob {
    const char* path;
    const char* title;
    const char* subtitle;
    const char* regularFont;
    const char* boldFont;
    int twisters;
    size_t count;
    DictionWorksheetItem item;
    void* context;
};

// 0 when written (pages set), else 1 with the reason in error.
typedef int (*DictionWriteWorksheet)(const DictionWorksheetJob* job, int* pages, char* error, size_t errorSize);
}

inline constexpr const char* kWorksheetModuleFile = "diction-worksheet.so";
inline constexpr const char* kWorksheetModuleEntry = "diction_write_worksheet";
