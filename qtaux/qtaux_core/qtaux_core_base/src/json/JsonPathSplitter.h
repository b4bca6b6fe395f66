#pragma once

#include <QString>
#include <QStringList>

// Splits a path such as data.items[2][0].name into its keys and index texts.
class JsonPathSplitter
{
public:
    // An empty (or blank) path gives an empty list and no error; a bad one an empty list and
    // the error text.
    static QStringList split(const QString& path, QString* error);
    static bool isValidJsonKey(const QString& key);
};
