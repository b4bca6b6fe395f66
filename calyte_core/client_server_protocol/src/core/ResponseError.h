#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace client_server_protocol {

// The outcome a response carries: no error (code 0), or an error code with a text for the user.
// The server itself produces only code 1.
class ResponseError
{
public:
    ResponseError() = default;
    // An error (code 1), also for an empty text.
    explicit ResponseError(const QString& errorText);

    bool hasError() const { return m_errorCode != 0; }
    qint8 errorCode() const { return m_errorCode; }
    QString errorText() const { return m_errorText; }

    // Empty without an error (the text is not sent then); else [Int8 code, String text].
    QByteArray toByteArray() const;
    // A damaged form is logged and read as no error.
    static ResponseError fromByteArray(const QByteArray& serializedResponseError);

    QString toString() const;

    bool operator==(const ResponseError& other) const
    {
        return m_errorCode == other.m_errorCode && m_errorText == other.m_errorText;
    }
    bool operator!=(const ResponseError& other) const { return !(*this == other); }

private:
    ResponseError(qint8 errorCode, const QString& errorText);

    qint8 m_errorCode = 0;
    QString m_errorText;
};

}  // namespace client_server_protocol
