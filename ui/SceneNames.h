// The names of each scene type: the one the log uses ("word trainer") and
// the one analytics events carry ("scene_words"; these are reported, so they
// never change). The screens outside the trainer are listed in
// SceneNames.cpp; each training mode adds its own from its entry in the
// trainer's mode table (trainer/TrainerModes.cpp) when the launch registers
// the modes, so a new mode needs no line here.
//
// Main thread only.
#pragma once

struct SceneNames {
    const char* log = "unknown scene";
    const char* analytics = "";

    // A second registration of a type replaces the first.
    static void add(int type, SceneNames names);
    // The names of a type: "unknown scene" and an empty analytics name for a
    // type nobody registered.
    static SceneNames of(int type);
};
