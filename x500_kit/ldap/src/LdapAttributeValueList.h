/*
 * A QList of attribute values that can also copy itself out as texts or raw bytes and be built
 * from raw bytes.
 */
#pragma once

#include "LdapAttributeValue.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

// Attribute values in order.
class LdapAttributeValueList : public QList<LdapAttributeValue>
{
public:
    using QList<LdapAttributeValue>::QList;

    QStringList toStringList() const;
    QList<QByteArray> toByteArrayList() const;
    static LdapAttributeValueList createFrom(const QList<QByteArray>& values);
};
