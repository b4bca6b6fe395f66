// The path-based JSON reader: the input's first line is a path, the rest the document.
#include "FuzzSupport.h"
#include "JsonPathSplitter.h"
#include "JsonReader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

QList<QByteArray> fuzzSeeds()
{
    QJsonObject item{{QStringLiteral("name"), QStringLiteral(" n ")}, {QStringLiteral("id"), 7}};
    QJsonObject root{{QStringLiteral("data"), QJsonObject{{QStringLiteral("items"), QJsonArray{item, item}}}},
                     {QStringLiteral("count"), QStringLiteral("12")}};
    const QByteArray document = QJsonDocument(root).toJson(QJsonDocument::Compact);
    // The count path leads to the string "12", so readInt64 meets a number in quotes, and the last
    // seed sets a path that starts with a key against a document whose root is an array.
    return {"data.items[1].name\n" + document, "data.items.length\n" + document, "count\n" + document,
            "a[0][1]\n[[1,2]]"};
}

void fuzzOne(const QByteArray& data)
{
    // Without a newline the path is empty and the whole input is the document; with "a[0]", a
    // newline and "{}", the path is "a[0]" and the document "{}".
    const qsizetype newline = data.indexOf('\n');
    const QString path = QString::fromUtf8(data.left(newline < 0 ? 0 : newline));
    const QByteArray document = newline < 0 ? data : data.mid(newline + 1);
    QString error;
    JsonPathSplitter::split(path, &error);
    JsonReader reader(document);
    reader.valueByPath(path);
    // The values read are dropped, so what counts here is that no mode crashes on the input.
    for (const int mode : {JsonReader::NotBlank, JsonReader::Required, JsonReader::Optional})
        reader.readString(path, mode);
    reader.readInt64(path);
    (void)reader.hasErrors();
}
