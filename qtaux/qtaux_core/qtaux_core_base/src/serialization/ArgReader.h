#pragma once

#include "ArgList.h"

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>
#include <memory>

// Reads the items of a list one after another and keeps the first failure: after it every read
// returns its default value, so a record is read field by field and checked once at the end.
class ArgReader
{
public:
    // Borrows the list; the caller keeps it alive while the reader is used.
    explicit ArgReader(const ArgList& args);
    explicit ArgReader(const QByteArray& bytes);
    ~ArgReader();
    ArgReader(const ArgReader&) = delete;
    ArgReader& operator=(const ArgReader&) = delete;

    bool hasError() const { return !m_errorText.isEmpty(); }
    QString errorText() const { return m_errorText; }
    bool hasNext() const;
    // The index of the item that the next read takes.
    qint32 nextIndex() const { return m_nextIndex; }

    bool nextBool();
    qint8 nextInt8();
    qint16 nextInt16();
    quint16 nextUInt16();
    qint32 nextInt32();
    quint32 nextUInt32();
    qint64 nextInt64();
    double nextDouble();
    QList<qint8> nextInt8List();
    QList<qint16> nextInt16List();
    QList<qint64> nextInt64List();
    QByteArray nextByteArray();
    QString nextString();
    QList<QString> nextStringList();
    // An invalid size (-1 x -1) when the read fails.
    QSize nextSize();
    // Passes over the next item whatever its type; nothing when no item is left or after an error.
    void skipNext();

    QString toString() const;

private:
    template <typename T>
    T next(bool (ArgList::*getter)(qint64, T*) const, const char* typeText, T fallback);

    std::unique_ptr<ArgList> m_ownedArgs;
    const ArgList* m_args = nullptr;
    qint32 m_nextIndex = 0;
    QString m_errorText;
};
