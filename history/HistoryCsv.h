// The history as CSV for a spreadsheet: UTF-8, a header row, one training a
// line, fields quoted where they hold a comma, a quote or a line break.
#pragma once

#include <string>
#include <vector>

#include "history/TrainingRecord.h"

std::string historyCsv(const std::vector<TrainingRecord>& records);
// "2027-01-04 14:03:05", the local time at that offset.
std::string localTimeText(int64_t unixSeconds, int32_t utcOffset);
