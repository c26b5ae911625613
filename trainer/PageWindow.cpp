#include "trainer/PageWindow.h"

#include <algorithm>
#include <cstdio>

PageWindow::PageWindow(int itemCount, int perPage)
    : m_itemCount(std::max(0, itemCount)), m_perPage(std::max(0, perPage)) {}

int PageWindow::lastPageStart() const {
    if (m_itemCount == 0 || m_perPage == 0) return 0;
    return (m_itemCount - 1) / m_perPage * m_perPage;
}

void PageWindow::showPageOf(int item) {
    if (m_perPage == 0) return;
    m_start = std::min(std::max(0, item) / m_perPage * m_perPage, lastPageStart());
}

void PageWindow::step(e_scrollDirection direction) {
    if (m_perPage == 0) return;  // no cells: every step shows the same nothing
    switch (direction) {
    case SCROLL_FORWARD: m_start = m_start + m_perPage >= m_itemCount ? 0 : m_start + m_perPage; break;
    case SCROLL_BACKWARD: m_start = m_start == 0 ? lastPageStart() : std::max(0, m_start - m_perPage); break;
    case SCROLL_NONE: break;
    }
}

int PageWindow::end() const { return std::min(m_start + m_perPage, m_itemCount); }

std::string PageWindow::progressText() const {
    const int shown = end();
    const float percent = m_itemCount < 1 ? 0.f : static_cast<float>(shown) / static_cast<float>(m_itemCount) * 100.f;
    char text[64];
    std::snprintf(text, sizeof text, "%i/%i %.1f%s", shown, m_itemCount, static_cast<double>(percent), "%");
    return text;
}
