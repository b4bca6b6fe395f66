#pragma once

#include "HttpCookie.h"
#include "HttpHeaders.h"
#include "HttpResponseStatusCode.h"

#include <QByteArray>
#include <QIODevice>
#include <QObject>
#include <QPointer>

class QFile;

// The answer to one request: status, headers and a body given as bytes, a file or an open
// device. Nothing is written before responseReady(), which waits while the CommitGate holds
// (an answer must not report a change before it is stored); when the change is lost, the answer
// goes out as a 500 that closes the connection.
class HttpResponse : public QObject
{
    Q_OBJECT

public:
    explicit HttpResponse(QObject* parent = nullptr);

    HttpHeaders& headers() { return m_headers; }
    const HttpHeaders& headers() const { return m_headers; }
    const HttpResponseStatusCode& statusCode() const { return m_statusCode; }
    QIODevice* messageBody() const { return m_messageBody; }
    // responseReady() has been emitted.
    bool isReady() const { return m_isReady; }
    // responseReady() has been emitted: the answer may be written.
    bool isReleased() const { return m_isReleased; }

    void setStatusCode(const HttpResponseStatusCode& code) { m_statusCode = code; }
    void setContentType(const QString& type) { m_headers.append(QStringLiteral("Content-Type"), type); }
    void addCookie(const HttpCookie& cookie) { m_headers.appendWithoutRewrite(QStringLiteral("Set-Cookie"), cookie.toString()); }
    void setMessageBody(const QByteArray& bytes);
    // Adopts an open device, rewound to its start; a null or closed device leaves no body.
    void setMessageBody(QIODevice* device);
    // Closes and releases the body; the response then has none.
    void releaseMessageBody();

    void send(const HttpResponseStatusCode& code);
    void send(const QByteArray& bytes);
    // A file of type "application/octet-stream" also gets an "ETag"; a null file does nothing.
    void send(QFile* file);
    // A code that is no redirection becomes 303.
    void redirect(const QString& url, const HttpResponseStatusCode& code = 303);

    // "HTTP/1.1", the code and its reason phrase, without line end.
    QByteArray statusLine() const { return statusLineOf(m_statusCode); }
    static QByteArray statusLineOf(const HttpResponseStatusCode& code);
    // The status line and the header block with the blank line that ends it.
    static QByteArray headBlockOf(const HttpResponseStatusCode& code, const HttpHeaders& headers);

    // The lower-case hex SHA-1 of the file's name and its last modification time.
    static QString fileETag(const QFile& file);

signals:
    void responseReady();

private:
    void markReady();
    void release();
    void replaceByUnstoredForm();

    HttpResponseStatusCode m_statusCode;
    HttpHeaders m_headers;
    QPointer<QIODevice> m_messageBody;
    bool m_isReady = false;
    bool m_isReleased = false;
};
