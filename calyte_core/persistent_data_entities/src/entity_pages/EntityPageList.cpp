/*
 * Folds the checksums of a map's pages into one and prints the pages.
 */
#include "EntityPageList.h"

#include <QCryptographicHash>
#include <QStringList>

QByteArray EntityPageList::calculateChecksum() const
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // The page ids are not added here; they count through the page checksums, which cover the
    // entries' ids. An empty list gives the SHA-1 of no bytes.
    for (const EntityPage& page : *this)
        hash.addData(page.checksum());
    return hash.result();
}

QString EntityPageList::toString() const
{
    QStringList pages;
    pages.reserve(size());
    for (const EntityPage& page : *this) {
        pages.append(QLatin1Char('{') + QString::number(page.firstId()) + QLatin1Char('-')
                     + QString::number(page.lastId()) + QLatin1Char(':') + QString::fromLatin1(page.checksum().toHex())
                     + QLatin1Char('}'));
    }
    return QStringLiteral("EntityPageList[") + pages.join(QStringLiteral(", ")) + QLatin1Char(']');
}
