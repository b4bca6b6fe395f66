#pragma once

#include "ArgList.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

// A record as numbered fields, each holding one typed value. Stored as one ArgList of pairs
// (Int16 id, ByteArray holding the one-item list of the value) in ascending id order, so fields a
// reader does not know survive being read and written back.
class ArgMap
{
public:
    void insertBool(qint16 id, bool value);
    void insertInt8(qint16 id, qint8 value);
    void insertInt32(qint16 id, qint32 value);
    void insertInt64(qint16 id, qint64 value);
    void insertInt64List(qint16 id, const QList<qint64>& value);
    void insertByteArray(qint16 id, const QByteArray& value);
    void insertString(qint16 id, const QString& value);
    void insertStringList(qint16 id, const QList<QString>& value);

    // False, *value untouched, when the id is absent or holds another type.
    bool getBool(qint16 id, bool* value) const;
    bool getInt8(qint16 id, qint8* value) const;
    bool getInt32(qint16 id, qint32* value) const;
    bool getInt64(qint16 id, qint64* value) const;
    bool getInt64List(qint16 id, QList<qint64>* value) const;
    bool getByteArray(qint16 id, QByteArray* value) const;
    bool getString(qint16 id, QString* value) const;
    bool getStringList(qint16 id, QList<QString>* value) const;

    bool getBool(qint16 id, bool defaultValue) const;
    qint8 getInt8(qint16 id, qint8 defaultValue) const;
    qint32 getInt32(qint16 id, qint32 defaultValue) const;
    qint64 getInt64(qint16 id, qint64 defaultValue) const;
    QList<qint64> getInt64List(qint16 id, const QList<qint64>& defaultValue) const;
    QByteArray getByteArray(qint16 id, const QByteArray& defaultValue) const;
    QString getString(qint16 id, const QString& defaultValue) const;
    QList<QString> getStringList(qint16 id, const QList<QString>& defaultValue) const;

    QByteArray toByteArray() const;
    // On failure *out keeps its previous contents.
    static bool fromByteArray(const QByteArray& bytes, ArgMap* out);

private:
    template <typename T>
    bool get(qint16 id, bool (ArgList::*getter)(qint64, T*) const, T* value) const;
    template <typename T>
    T getOr(qint16 id, bool (ArgList::*getter)(qint64, T*) const, const T& defaultValue) const;

    QMap<qint16, ArgList> m_fields;
};
