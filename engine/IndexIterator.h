// A random-access iterator over a list whose elements are made on access
// (views into its buffers): it holds the list and an index, and *it is
// list[index] by value.
#pragma once

#include <compare>
#include <cstddef>
#include <iterator>

template <class List, class Value>
class IndexIterator {
public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = Value;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = Value;

    IndexIterator() = default;
    IndexIterator(const List* list, size_t index) : m_list(list), m_index(index) {}
    Value operator*() const { return (*m_list)[m_index]; }
    Value operator[](difference_type n) const { return (*m_list)[size_t(difference_type(m_index) + n)]; }
    IndexIterator& operator++() {
        ++m_index;
        return *this;
    }
    IndexIterator operator++(int) {
        IndexIterator old = *this;
        ++m_index;
        return old;
    }
    IndexIterator& operator--() {
        --m_index;
        return *this;
    }
    IndexIterator operator--(int) {
        IndexIterator old = *this;
        --m_index;
        return old;
    }
    IndexIterator& operator+=(difference_type n) {
        m_index = size_t(difference_type(m_index) + n);
        return *this;
    }
    IndexIterator& operator-=(difference_type n) { return *this += -n; }
    friend IndexIterator operator+(IndexIterator it, difference_type n) { return it += n; }
    friend IndexIterator operator+(difference_type n, IndexIterator it) { return it += n; }
    friend IndexIterator operator-(IndexIterator it, difference_type n) { return it -= n; }
    friend difference_type operator-(IndexIterator a, IndexIterator b) {
        return difference_type(a.m_index) - difference_type(b.m_index);
    }
    friend bool operator==(IndexIterator a, IndexIterator b) { return a.m_index == b.m_index; }
    friend auto operator<=>(IndexIterator a, IndexIterator b) { return a.m_index <=> b.m_index; }

private:
    const List* m_list = nullptr;
    size_t m_index = 0;
};
