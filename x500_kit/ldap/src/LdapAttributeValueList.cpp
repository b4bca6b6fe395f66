/*
 * Converts a value list to and from plain Qt lists, one element for one, so order, duplicates and
 * empty values are kept.
 */
#include "LdapAttributeValueList.h"

#include <QStringList>

// Fit for text values only: bytes that aren't valid UTF-8 come out as replacement characters and
// can't be turned back.
QStringList LdapAttributeValueList::toStringList() const
{
    QStringList texts;
    texts.reserve(size());
    for (const LdapAttributeValue& value : *this)
        texts.append(value.toString());
    return texts;
}

QList<QByteArray> LdapAttributeValueList::toByteArrayList() const
{
    QList<QByteArray> bytes;
    bytes.reserve(size());
    for (const LdapAttributeValue& value : *this)
        bytes.append(value.toByteArray());
    return bytes;
}

LdapAttributeValueList LdapAttributeValueList::createFrom(const QList<QByteArray>& values)
{
    LdapAttributeValueList list;
    list.reserve(values.size());
    for (const QByteArray& value : values)
        list.append(LdapAttributeValue(value));
    return list;
}
