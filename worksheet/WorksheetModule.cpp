/*
 * Adapts the plain C job to writeWorksheet, copying its strings into a WorksheetSetup and turning
 * each request for an item into a call of the job's callback.
 */
#include "worksheet/WorksheetModule.h"

#include <cstdio>

#include "worksheet/Worksheet.h"

extern "C" __attribute__((visibility("default"))) int diction_write_worksheet(const DictionWorksheetJob* job,
                                                                              int* pages, char* error,
                                                                              size_t errorSize) {
    WorksheetSetup setup;
    setup.title = job->title;
    setup.subtitle = job->subtitle;
    setup.regularFont = job->regularFont;
    setup.boldFont = job->boldFont;
    setup.twisters = job->twisters != 0;
    const WorksheetResult result =
        writeWorksheet(job->path, setup, job->count, [job](size_t index, WorksheetItem& out) {
            const char* text = nullptr;
            const char* mark = nullptr;
            const int* stressed = nullptr;
            size_t textLength = 0, markLength = 0, stressedCount = 0;
            int yo = -1;
            job->item(job->context, index, &text, &textLength, &mark, &markLength, &stressed, &stressedCount, &yo);
            // Assigning by length replaces what the reused item held before, and the copies
            // outlast the callback's pointers.
            out.text.assign(text, textLength);
            out.mark.assign(mark, markLength);
            out.stressed.assign(stressed, stressed + stressedCount);
            out.yo = yo;
        });
    if (pages) *pages = result.pages;
    // snprintf cuts a long message to errorSize - 1 bytes and terminates it. On success the error
    // buffer is not touched.
    if (!result.ok && error && errorSize > 0) std::snprintf(error, errorSize, "%s", result.error.c_str());
    return result.ok ? 0 : 1;
}
