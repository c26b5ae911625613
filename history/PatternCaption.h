// What a history row's pattern and sound say to a reader, and which sounds a
// training practised.
//
// A pattern name is the cache file name with its filter pieces
// ("result_р_2_21_-л": Р, any vowel, at the start of the word, without Л);
// a training of several saved patterns joins their names with ",".
#pragma once

#include <string>
#include <vector>

#include "history/TrainingRecord.h"

// "Р гл. (в начале, без Л)"; several patterns joined by "; ". Unknown codes are left out.
std::string patternCaption(const std::string& names);
// The sounds a training practised, upper case, each once, in the order met:
// the letters of its patterns (not an excluded sound, not the wildcards), or
// the twister sound. Empty for all sounds and for liguria without a sound.
std::vector<std::string> soundsOf(const TrainingRecord& record);
// "Слова", "Слоги", "Скороговорки", "Лигурия"; an unknown mode as it is.
std::string modeCaption(const std::string& mode);
// The mode and what was trained: "Слова: Р гл.", "Скороговорки: все звуки".
std::string trainingCaption(const TrainingRecord& record);
// Upper case of the Russian letters (ё too); other bytes unchanged.
std::string upperRussian(const std::string& text);
