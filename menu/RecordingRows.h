// The settings rows of recording and speech, shared by the training modes:
// the speech rate of words and models ("speech_rate", words per minute) and
// "Удалить все записи", which asks first and says when the takes are gone.
#pragma once

#include "menu/SettingsRows.h"

void addRecordingRows(SettingsRows& rows);
