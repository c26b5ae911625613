// Which items a page of the trainer shows: a window of `perPage` consecutive
// items that page steps move over the list, wrapping at both ends.
//
// The window keeps its start index, so every page begins at a multiple of
// `perPage` whichever way the user turns: forward and backward show the same
// pages, the short last page included, and showing the page again ("none")
// never moves it.
#pragma once

#include <string>

enum e_scrollDirection {
    SCROLL_NONE = 0,      // show the current page again
    SCROLL_FORWARD = 1,   // the next page
    SCROLL_BACKWARD = 2,  // the previous page
};

class PageWindow {
public:
    PageWindow() = default;
    // Starts on the first page. Negative arguments count as 0.
    PageWindow(int itemCount, int perPage);

    // Forward goes to start + perPage, or back to 0 past the end; backward
    // goes to max(0, start - perPage), and from 0 to the last page's start.
    void step(e_scrollDirection direction);
    void restart() { m_start = 0; }
    // Goes to the page that holds the item (the last page past the end).
    void showPageOf(int item);

    int start() const { return m_start; }
    // Just past the last item shown (the start when the list is empty).
    int end() const;
    int itemCount() const { return m_itemCount; }
    int perPage() const { return m_perPage; }

    // "shown/count percent%", e.g. "4/10 40.0%"; "0/0 0.0%" without items.
    std::string progressText() const;

private:
    int lastPageStart() const;

    int m_itemCount = 0;
    int m_perPage = 0;
    int m_start = 0;
};
