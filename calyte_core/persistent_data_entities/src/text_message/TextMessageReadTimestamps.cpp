/*
 * Keeps one read time per user and stores the entries as plain pairs of user id and time, with no
 * count or header.
 */
#include "TextMessageReadTimestamps.h"

#include "ByteArrayReader.h"
#include "ByteArrayWriter.h"

#include <QStringList>

void TextMessageReadTimestamps::insert(qint64 userId, qint64 readUtcMillis)
{
    // A second insert for the same user replaces the time, even with an earlier one.
    m_userIdToReadUtcMillis.insert(userId, readUtcMillis);
}

QByteArray TextMessageReadTimestamps::toByteArray() const
{
    ByteArrayWriter writer;
    for (auto it = m_userIdToReadUtcMillis.cbegin(); it != m_userIdToReadUtcMillis.cend(); ++it) {
        writer.writeInt64(it.key());
        writer.writeInt64(it.value());
    }
    return writer.data();
}

TextMessageReadTimestamps TextMessageReadTimestamps::fromByteArray(const QByteArray& bytes)
{
    TextMessageReadTimestamps result;
    ByteArrayReader reader(&bytes);
    qint64 userId = 0;
    qint64 readUtcMillis = 0;
    // The && keeps id and time paired: if the bytes end after an id, the second read fails, the
    // loop stops and that id is dropped.
    while (reader.readInt64(&userId) && reader.readInt64(&readUtcMillis))
        result.insert(userId, readUtcMillis);
    return result;
}

QString TextMessageReadTimestamps::toString() const
{
    QStringList entries;
    entries.reserve(m_userIdToReadUtcMillis.size());
    // Two entries give, for example, TextMessageReadTimestamps[7:1000, 9:2000].
    for (auto it = m_userIdToReadUtcMillis.cbegin(); it != m_userIdToReadUtcMillis.cend(); ++it)
        entries.append(QString::number(it.key()) + QLatin1Char(':') + QString::number(it.value()));
    return QStringLiteral("TextMessageReadTimestamps[") + entries.join(QStringLiteral(", "))
        + QLatin1Char(']');
}
