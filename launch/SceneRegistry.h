// The one place that knows every scene folder: it gives the navigation a
// creator for every scene type (opening a type without one fails and logs it).
#pragma once

void registerScenes();
