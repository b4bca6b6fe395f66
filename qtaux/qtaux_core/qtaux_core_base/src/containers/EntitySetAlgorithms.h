#pragma once

#include <QList>
#include <algorithm>

// Shared work of the entity sets: records of one type kept strictly ascending by primary key,
// one record per key. A record type provides its key through entityPrimaryKey(record), found by
// argument-dependent lookup, returning a value with operator< and operator==.
namespace entity_set_algorithms {

template <typename Entity>
auto primaryKey(const Entity& entity) -> decltype(entityPrimaryKey(entity))
{
    return entityPrimaryKey(entity);
}

template <typename Entity>
bool keyLess(const Entity& a, const Entity& b)
{
    return primaryKey(a) < primaryKey(b);
}

}  // namespace entity_set_algorithms

template <typename Entity>
void sortByPrimaryKeyAndRemoveDuplicates(QList<Entity>* entities)
{
    using namespace entity_set_algorithms;
    std::sort(entities->begin(), entities->end(), &keyLess<Entity>);
    const auto end = std::unique(entities->begin(), entities->end(), [](const Entity& a, const Entity& b) {
        return primaryKey(a) == primaryKey(b);
    });
    entities->erase(end, entities->end());
}

template <typename Entity>
void sortedInsert(QList<Entity>* entities, const Entity& entity)
{
    using namespace entity_set_algorithms;
    if (entities->isEmpty()) {
        entities->append(entity);
        return;
    }
    const auto key = primaryKey(entity);
    const auto lastKey = primaryKey(entities->last());
    if (lastKey < key) {
        entities->append(entity);
        return;
    }
    if (lastKey == key) {
        entities->last() = entity;
        return;
    }
    const auto it = std::lower_bound(entities->begin(), entities->end(), entity, &keyLess<Entity>);
    if (it != entities->end() && primaryKey(*it) == key)
        *it = entity;
    else
        entities->insert(it, entity);
}

// The position of the record with the key, or end().
template <typename Key, typename Entity>
typename QList<Entity>::const_iterator findByPrimaryKey(const QList<Entity>& entities, const Key& key)
{
    using namespace entity_set_algorithms;
    const auto it = std::lower_bound(entities.cbegin(), entities.cend(), key,
                                     [](const Entity& e, const Key& k) { return primaryKey(e) < k; });
    if (it != entities.cend() && primaryKey(*it) == key)
        return it;
    return entities.cend();
}

template <typename Key, typename Entity>
void removeByPrimaryKey(QList<Entity>* entities, const Key& key)
{
    const auto it = findByPrimaryKey(*entities, key);
    if (it != entities->cend())
        entities->erase(it);
}

// The records whose keys occur in the key list, in the order of the record list.
template <typename Entity>
QList<Entity> entitiesByPrimaryKeys(const QList<Entity>& entities, const QList<qint64>& keys)
{
    using namespace entity_set_algorithms;
    QList<Entity> result;
    if (entities.isEmpty() || keys.isEmpty())
        return result;
    for (const Entity& entity : entities) {
        if (keys.contains(primaryKey(entity)))
            result.append(entity);
    }
    return result;
}
