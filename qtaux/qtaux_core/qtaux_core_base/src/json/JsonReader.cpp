/*
 * Parses a document once and then answers reads by path from the kept root value. Paths are split
 * into keys and indexes and followed step by step, and the typed reads convert the value found
 * there. Problems are collected in m_errors instead of stopping the caller, so a null text or a 0
 * has a meaning only together with the error state.
 */
#include "JsonReader.h"

#include "JsonPathSplitter.h"
#include "Scalars.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QVariant>
#include <cmath>

namespace {

QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

}  // namespace

JsonReader::JsonReader(const QByteArray& json)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // After a parse failure the root stays a JSON null, so a later read with a non-empty path adds
    // its own error to the parse error.
    if (document.isNull()) {
        m_errors.append(parseError.errorString());
        return;
    }
    if (document.isObject())
        m_root = document.object();
    else if (document.isArray())
        m_root = document.array();
    else
        m_errors.append(QStringLiteral("Object or array expected"));
}

// Walks from the root, letting the type of the current value decide how a part is read: as a key
// in an object, as an index or "length" in an array. An empty path returns the root itself.
QJsonValue JsonReader::valueByPath(const QString& path)
{
    QString error;
    const QStringList parts = JsonPathSplitter::split(path, &error);
    if (!error.isEmpty()) {
        m_errors.append(error);
        return QJsonValue();
    }
    QJsonValue current = m_root;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts.at(i);
        if (current.isObject()) {
            // A missing key gives Undefined and no error here. It becomes an error when another
            // part follows, or when the reading method requires a value.
            current = current.toObject().value(part);
        } else if (current.isArray()) {
            const QJsonArray array = current.toArray();
            // Tested before the number conversion, which would reject the word. In an object,
            // "length" is an ordinary key.
            if (part == QLatin1String("length")) {
                if (i == parts.size() - 1)
                    return QJsonValue(static_cast<qint64>(array.size()));
                m_errors.append(QStringLiteral("The \"length\" must be last part in path: ") + path);
                return QJsonValue();
            }
            bool ok = false;
            const int index = part.toInt(&ok, 10);
            if (!ok) {
                m_errors.append(QStringLiteral("Invalid index, integer expected: ") + path);
                return QJsonValue();
            }
            if (index < 0 || index >= array.size()) {
                m_errors.append(QStringLiteral("Index out of bounds: ") + path);
                return QJsonValue();
            }
            current = array.at(index);
        } else {
            m_errors.append(QStringLiteral("Cannot traverse further: ") + path);
            return QJsonValue();
        }
    }
    return current;
}

// A path that fails comes back as a JSON null. In the NotBlank and Required modes its error is
// therefore followed by a second one saying that the value is required; in Optional the path error
// stands alone.
QString JsonReader::readString(const QString& path, int mode)
{
    return readString(path, valueByPath(path), mode);
}

QString JsonReader::readString(const QString& path, const QJsonValue& value, int mode)
{
    // Booleans and numbers are returned as text before the mode is looked at. Numbers keep six
    // significant digits, so 0.12345678 reads as 0.123457.
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double:
        return QString::number(value.toDouble(), 'g', 6);
    case QJsonValue::Array:
    case QJsonValue::Object: {
        const QString error = QStringLiteral("Unexpected QJsonValue::Type: ")
                              + QString::number(static_cast<int>(value.type()));
        qCritical() << error;
        m_errors.append(error);
        return QString();
    }
    case QJsonValue::String:
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }

    // Null and Undefined give a null QString here, and the modes below use that to tell an absent
    // value from a present one.
    const QString text = value.toString();
    switch (mode) {
    case NotBlank: {
        if (text.isNull()) {
            m_errors.append(QStringLiteral("The ") + quoted(path) + QStringLiteral(" is required"));
            return QString();
        }
        const QString trimmed = text.trimmed();
        if (trimmed.isEmpty()) {
            m_errors.append(QStringLiteral("The ") + quoted(path) + QStringLiteral(" cannot be blank"));
            return QString();
        }
        return trimmed;
    }
    case Required:
        if (text.isNull()) {
            m_errors.append(QStringLiteral("The ") + quoted(path) + QStringLiteral(" is required"));
            return QString();
        }
        return text;
    case Optional:
        return text;
    // The mode is a plain int, so a value outside the enum can arrive here.
    default:
        m_errors.append(QStringLiteral("Unhandled StringReadMode: ") + QString::number(mode));
        return QString();
    }
}

qint64 JsonReader::readInt64(const QString& path)
{
    const QJsonValue value = valueByPath(path);
    if (value.isDouble()) {
        // Numbers are taken as they are rather than through their six-digit text form, which
        // would turn 1234567 into 1.23457e+06.
        const QVariant variant = value.toVariant();
        // An integer held as such is returned without passing through a double, which cannot
        // represent every integer above 2^53.
        if (variant.typeId() == QMetaType::LongLong)
            return variant.toLongLong();
        const double d = value.toDouble();
        // A double must be whole and in range, since casting one outside the range of qint64 is
        // undefined. The upper bound is exclusive because 2^63 is one more than the largest
        // qint64; 1.5 fails the first test.
        if (std::trunc(d) == d && d >= -0x1p63 && d < 0x1p63)
            return static_cast<qint64>(d);
        m_errors.append(QStringLiteral("Cannot parse qint64: ")
                        + quoted(QString::number(d, 'g', 6)));
        return 0;
    }
    // The value already found is passed on, so the path is not walked twice and its errors are not
    // recorded twice. A null text means that readString() has recorded the reason.
    const QString text = readString(path, value, NotBlank);
    if (text.isNull())
        return 0;
    qint64 result = 0;
    if (!Scalars::fromString(text, &result, 10)) {
        m_errors.append(QStringLiteral("Cannot parse qint64: ") + quoted(text));
        return 0;
    }
    return result;
}
