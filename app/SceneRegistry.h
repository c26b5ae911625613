// The one place that knows every scene folder: it gives the navigation a
// creator per scene type. A type without a creator is "not available yet".
#pragma once

void registerScenes();
