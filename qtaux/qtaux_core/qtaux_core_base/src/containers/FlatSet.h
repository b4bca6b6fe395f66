/*
 * Keeps a set as a sorted list: the constructors sort and drop duplicates, and insert, remove and
 * contains find their place by binary search. All of this rests on the list staying strictly
 * ascending, so a change either works at the sorted position or produces a list already in order.
 * Order and duplicates are judged by operator< alone, while comparing two sets also uses the
 * element's operator==.
 */
#pragma once

#include <QHashFunctions>
#include <QList>
#include <algorithm>
#include <initializer_list>

// A set of plain values kept as a strictly ascending list. Iteration order is ascending, which
// the byte and text forms of sets rely on.
template <typename T>
class FlatSet
{
public:
    using value_type = T;
    using const_iterator = typename QList<T>::const_iterator;

    FlatSet() = default;
    FlatSet(std::initializer_list<T> values)
        : m_values(values)
    {
        sortAndRemoveDuplicates(&m_values);
    }
    explicit FlatSet(const QList<T>& values)
        : m_values(values)
    {
        sortAndRemoveDuplicates(&m_values);
    }

    // Works in place on the given list. {3, 1, 3, 2} is sorted to {1, 2, 3, 3}, which puts equal
    // values side by side as unique needs, and the tail behind {1, 2, 3} is then erased.
    static void sortAndRemoveDuplicates(QList<T>* values)
    {
        std::sort(values->begin(), values->end());
        const auto end = std::unique(values->begin(), values->end(),
                                     [](const T& a, const T& b) { return !(a < b) && !(b < a); });
        values->erase(end, values->end());
        values->squeeze();
    }

    void insert(const T& value)
    {
        if (m_values.isEmpty() || m_values.last() < value) {
            m_values.append(value);
            return;
        }
        const auto it = std::lower_bound(m_values.begin(), m_values.end(), value);
        // lower_bound gives the first element not less than the value; if the value is not less
        // than it either, the two are equal. In {2, 5}, a 5 is found and left alone, while a 4
        // goes in before the 5.
        if (it != m_values.end() && !(value < *it))
            return;
        m_values.insert(it, value);
    }

    bool remove(const T& value)
    {
        const auto it = std::lower_bound(m_values.begin(), m_values.end(), value);
        if (it == m_values.end() || value < *it)
            return false;
        m_values.erase(it);
        return true;
    }

    FlatSet& unite(const FlatSet& other)
    {
        QList<T> merged;
        merged.reserve(m_values.size() + other.m_values.size());
        // Both inputs are strictly ascending, so a shared value is written once and the result
        // needs no sorting.
        std::set_union(m_values.cbegin(), m_values.cend(), other.m_values.cbegin(),
                       other.m_values.cend(), std::back_inserter(merged));
        m_values = std::move(merged);
        return *this;
    }

    FlatSet mid(qsizetype position, qsizetype length = -1) const
    {
        FlatSet result;
        // A contiguous run of an ascending list is itself ascending, so no sort is needed.
        result.m_values = m_values.mid(position, length);
        return result;
    }

    bool contains(const T& value) const
    {
        return std::binary_search(m_values.cbegin(), m_values.cend(), value);
    }

    qsizetype size() const { return m_values.size(); }
    bool isEmpty() const { return m_values.isEmpty(); }
    const T& at(qsizetype index) const { return m_values.at(index); }
    const T& first() const { return m_values.first(); }
    const T& last() const { return m_values.last(); }
    const_iterator begin() const { return m_values.cbegin(); }
    const_iterator end() const { return m_values.cend(); }
    const_iterator cbegin() const { return m_values.cbegin(); }
    const_iterator cend() const { return m_values.cend(); }
    const QList<T>& toList() const { return m_values; }

    // Qt 6.4 compares two empty lists with memcmp even when one has no storage, which is
    // undefined for a null pointer; empty sets are settled before the lists are compared.
    bool operator==(const FlatSet& other) const
    {
        return m_values.size() == other.m_values.size() && (m_values.isEmpty() || m_values == other.m_values);
    }
    bool operator!=(const FlatSet& other) const { return !(*this == other); }

private:
    QList<T> m_values;
};

template <typename T>
size_t qHash(const FlatSet<T>& set, size_t seed = 0)
{
    // qHashRange depends on order, which is the same in equal sets.
    return qHashRange(set.begin(), set.end(), seed);
}
