#pragma once

#include <QList>

// Distinct elements (by operator==) in the order in which they were first added. Lookups are
// linear, which suits the few hundred elements it is used for.
template <typename T>
class OrderedSet
{
public:
    static OrderedSet fromList(const QList<T>& list)
    {
        OrderedSet set;
        for (const T& item : list)
            set.insert(item);
        return set;
    }

    // Replaces the list by its distinct elements, each at its first position.
    static void removeDuplicates(QList<T>* list)
    {
        *list = fromList(*list).m_items;
    }

    // Appends the element unless an equal one is held already; true when it was appended.
    bool insert(const T& item)
    {
        if (m_items.contains(item))
            return false;
        m_items.append(item);
        return true;
    }

    bool contains(const T& item) const { return m_items.contains(item); }
    qsizetype size() const { return m_items.size(); }
    const QList<T>& items() const { return m_items; }

private:
    QList<T> m_items;
};
