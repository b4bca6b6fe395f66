#pragma once

#include "JsonReaderErrors.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>

// Reads single values out of a JSON document by dotted paths with array indexes
// (data.items[2].name). A failing read records an error and gives a null value; the caller
// reads everything it needs and then checks hasErrors() once.
class JsonReader
{
public:
    enum StringReadMode : int {
        // Present, not null, trimmed and not empty.
        NotBlank = 0,
        // Present and not null; returned as it is.
        Required = 1,
        Optional = 2,
    };

    explicit JsonReader(const QByteArray& json);

    const JsonReaderErrors& errors() const { return m_errors; }
    bool hasErrors() const { return !m_errors.isEmpty(); }

    // An array's "length" as the last part gives its size.
    QJsonValue valueByPath(const QString& path);
    QString readString(const QString& path, int mode);
    // A JSON integer exactly, or a JSON string holding a decimal integer.
    qint64 readInt64(const QString& path);

private:
    QString readString(const QString& path, const QJsonValue& value, int mode);

    QJsonValue m_root;
    JsonReaderErrors m_errors;
};
