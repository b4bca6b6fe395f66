/*
 * Keeps a record as a map from field id to a one-item ArgList, so the typing, encoding and type
 * checks of values are left to ArgList. The insert methods build such a list and store it under
 * the id. The getters find the list by id and read its item 0, through one shared lookup for the
 * flag forms and a wrapper over it for the default forms. toByteArray flattens the map into
 * alternating ids and value bytes, and fromByteArray checks and rebuilds that layout.
 */
#include "ArgMap.h"

namespace {

// Builds the list for one field: append receives an empty list and must add exactly one item,
// because get reads only index 0 and fromByteArray rejects a value list of any other size.
template <typename Append>
ArgList oneItem(Append append)
{
    ArgList list;
    append(list);
    return list;
}

}  // namespace

// Inserting under an id that is already present replaces the earlier value, even one of another
// type, since QMap keeps one entry per key. The same holds for the other insert methods.
void ArgMap::insertBool(qint16 id, bool value)
{
    m_fields.insert(id, oneItem([&](ArgList& l) { l.appendBool(value); }));
}

void ArgMap::insertInt8(qint16 id, qint8 value)
{
    m_fields.insert(id, oneItem([&](ArgList& l) { l.appendInt8(value); }));
}

void ArgMap::insertInt32(qint16 id, qint32 value)
{
    m_fields.insert(id, oneItem([&](ArgList& l) { l.appendInt32(value); }));
}

void ArgMap::insertInt64(qint16 id, qint64 value)
{
    m_fields.insert(id, oneItem([&](ArgList& l) { l.appendInt64(value); }));
}

void ArgMap::insertInt64List(qint16 id, const QList<qint64>& value)
{
    m_fields.insert(id, oneItem([&](ArgList& l) { l.appendInt64List(value); }));
}

void ArgMap::insertByteArray(qint16 id, const QByteArray& value)
{
    m_fields.insert(id, oneItem([&](ArgList& l) { l.appendByteArray(value); }));
}

void ArgMap::insertString(qint16 id, const QString& value)
{
    m_fields.insert(id, oneItem([&](ArgList& l) { l.appendString(value); }));
}

void ArgMap::insertStringList(qint16 id, const QList<QString>& value)
{
    m_fields.insert(id, oneItem([&](ArgList& l) { l.appendStringList(value); }));
}

// The getter is a pointer to an ArgList member, so this one lookup serves every value type. An
// absent id returns before value is used; otherwise the outcome is that of the getter on item 0.
template <typename T>
bool ArgMap::get(qint16 id, bool (ArgList::*getter)(qint64, T*) const, T* value) const
{
    const auto it = m_fields.constFind(id);
    if (it == m_fields.constEnd())
        return false;
    return (it.value().*getter)(0, value);
}

// Absence and a type mismatch both give the default, so a caller who must tell a stored value from
// a missing one needs the flag form.
template <typename T>
T ArgMap::getOr(qint16 id, bool (ArgList::*getter)(qint64, T*) const, const T& defaultValue) const
{
    T value = defaultValue;
    return get(id, getter, &value) ? value : defaultValue;
}

bool ArgMap::getBool(qint16 id, bool* value) const
{
    return get(id, &ArgList::getBool, value);
}

bool ArgMap::getInt8(qint16 id, qint8* value) const
{
    return get(id, &ArgList::getInt8, value);
}

bool ArgMap::getInt32(qint16 id, qint32* value) const
{
    return get(id, &ArgList::getInt32, value);
}

bool ArgMap::getInt64(qint16 id, qint64* value) const
{
    return get(id, &ArgList::getInt64, value);
}

bool ArgMap::getInt64List(qint16 id, QList<qint64>* value) const
{
    return get(id, &ArgList::getInt64List, value);
}

bool ArgMap::getByteArray(qint16 id, QByteArray* value) const
{
    return get(id, &ArgList::getByteArray, value);
}

bool ArgMap::getString(qint16 id, QString* value) const
{
    return get(id, &ArgList::getString, value);
}

bool ArgMap::getStringList(qint16 id, QList<QString>* value) const
{
    return get(id, &ArgList::getStringList, value);
}

// Differs from the flag form only in the second argument: a bool here is the default, a bool
// pointer there is the destination.
bool ArgMap::getBool(qint16 id, bool defaultValue) const
{
    return getOr(id, &ArgList::getBool, defaultValue);
}

qint8 ArgMap::getInt8(qint16 id, qint8 defaultValue) const
{
    return getOr(id, &ArgList::getInt8, defaultValue);
}

qint32 ArgMap::getInt32(qint16 id, qint32 defaultValue) const
{
    return getOr(id, &ArgList::getInt32, defaultValue);
}

qint64 ArgMap::getInt64(qint16 id, qint64 defaultValue) const
{
    return getOr(id, &ArgList::getInt64, defaultValue);
}

QList<qint64> ArgMap::getInt64List(qint16 id, const QList<qint64>& defaultValue) const
{
    return getOr(id, &ArgList::getInt64List, defaultValue);
}

QByteArray ArgMap::getByteArray(qint16 id, const QByteArray& defaultValue) const
{
    return getOr(id, &ArgList::getByteArray, defaultValue);
}

QString ArgMap::getString(qint16 id, const QString& defaultValue) const
{
    return getOr(id, &ArgList::getString, defaultValue);
}

QList<QString> ArgMap::getStringList(qint16 id, const QList<QString>& defaultValue) const
{
    return getOr(id, &ArgList::getStringList, defaultValue);
}

// QMap iterates in ascending key order, so the bytes do not depend on the order of insertion:
// fields inserted as 7, then 3, are written as 3, its value, 7, its value.
QByteArray ArgMap::toByteArray() const
{
    ArgList pairs;
    for (auto it = m_fields.constBegin(); it != m_fields.constEnd(); ++it) {
        pairs.appendInt16(it.key());
        pairs.appendByteArray(it.value().data());
    }
    return pairs.data();
}

bool ArgMap::fromByteArray(const QByteArray& bytes, ArgMap* out)
{
    ArgList pairs;
    // An odd count means an id without a value. Past this check i + 1 is a valid index for every
    // even i below the size.
    if (!ArgList::fromByteArray(bytes, &pairs) || pairs.size() % 2 != 0)
        return false;
    // Fields are collected in a local map and moved into out only after the last pair has passed,
    // so a bad pair late in the input cannot leave out half filled.
    QMap<qint16, ArgList> fields;
    // Ids sit at even indexes and their values right behind them: four items give ids at 0 and 2,
    // values at 1 and 3.
    for (qint64 i = 0; i < pairs.size(); i += 2) {
        qint16 id = 0;
        QByteArray valueBytes;
        ArgList value;
        if (!pairs.getInt16(i, &id) || !pairs.getByteArray(i + 1, &valueBytes)
            || !ArgList::fromByteArray(valueBytes, &value) || value.size() != 1)
            return false;
        // If an id occurs twice, the later pair wins.
        fields.insert(id, value);
    }
    out->m_fields = std::move(fields);
    return true;
}
