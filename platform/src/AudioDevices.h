// Closes the audio output and capture devices; the director calls it when it
// is torn down, so that no audio thread posts to a director that is gone.
#pragma once

namespace pf {
void closeAudioDevices();
}
