/*
 * Turns a path into a flat list in which keys and array indexes are separate entries, so that
 * items[2].name becomes items, 2, name. Dots are split first, then the bracketed indexes are taken
 * off the end of each part. The first error ends the work and discards what was collected.
 */
#include "JsonPathSplitter.h"

#include <QRegularExpression>

QStringList JsonPathSplitter::split(const QString& path, QString* error)
{
    error->clear();
    if (path.trimmed().isEmpty())
        return {};

    QStringList result;
    const QStringList parts = path.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    for (const QString& rawPart : parts) {
        QString part = rawPart.trimmed();
        if (part.isEmpty()) {
            *error = QStringLiteral("Empty path part encountered: ") + path;
            return {};
        }
        QStringList indexes;
        // Indexes come off from the right and are prepended, which restores their order: a[2][0]
        // yields 0, then 2, and the list reads 2, 0.
        while (part.endsWith(QLatin1Char(']'))) {
            const qsizetype open = part.lastIndexOf(QLatin1Char('['));
            if (open < 0) {
                *error = QStringLiteral("Invalid path format, \"[\" expected: ") + path;
                return {};
            }
            const QString index = part.mid(open + 1, part.size() - open - 2).trimmed();
            bool ok = false;
            const qint64 value = index.toLongLong(&ok, 10);
            if (!ok || value < 0) {
                *error = QStringLiteral("Positive integer expected: ") + path;
                return {};
            }
            indexes.prepend(index);
            part = part.left(open).trimmed();
        }
        // A part of indexes alone is accepted just at the start, for a root array as in [0].name;
        // a.[0] is an error.
        if (!part.isEmpty()) {
            if (!isValidJsonKey(part)) {
                *error = QStringLiteral("Invalid JSON key encountered: ") + path;
                return {};
            }
            result.append(part);
        } else if (!result.isEmpty()) {
            *error = QStringLiteral("Empty path part before array index: ") + path;
            return {};
        }
        result.append(indexes);
    }
    return result;
}

bool JsonPathSplitter::isValidJsonKey(const QString& key)
{
    static const QRegularExpression validKey(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return validKey.match(key).hasMatch();
}
