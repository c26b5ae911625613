// The last page of every screen's help: the keys that work everywhere on a
// desktop (hint markup of the help pop-up). Screens with keys of their own
// name them on a page before it.
#pragma once

inline constexpr const char* KEYBOARD_HELP_PAGE =
    "^^^С клавиатуры: ^04Tab ^^^и ^04Shift+Tab ^^^переходят между кнопками, ^04Enter ^^^или ^04Пробел ^^^— "
    "нажать, ^04Esc ^^^— назад (в вопросе — «Нет»), ^04F11 ^^^— во весь экран";

// Pages of the trainer: the arrows or Page Up / Page Down turn them.
// NOTE: the arrow keys are named in words: the help font has no arrow signs.
inline constexpr const char* KEYBOARD_PAGES_HELP_PAGE =
    "^^^Страницы листаются стрелками ^04влево ^^^и ^04вправо^^^, клавишами ^04PageUp PageDown ^^^или колесом мыши";

// Liguria is one long list: Page Up / Page Down scroll it.
inline constexpr const char* KEYBOARD_SCROLL_HELP_PAGE =
    "^^^Текст прокручивается клавишами ^04PageUp PageDown ^^^и колесом мыши";

// The favorites: a saved pattern's deletion without the double tap.
inline constexpr const char* KEYBOARD_FAVORITES_HELP_PAGE =
    "^^^Удалить сохраненный шаблон можно и ^04правым щелчком ^^^по нему, и клавишей ^04Delete^^^, когда он выделен "
    "рамкой";
