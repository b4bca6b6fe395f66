/*
 * Assembles status, headers and body of a response and announces when it may be sent. The send and
 * redirect calls fill in their part and end in markReady(), which releases the response at once or
 * leaves it with the commit gate. The gate then either releases it as it stands or has it turned
 * into a 500 answer first. The body is a device owned by the response, and setting a new one
 * closes and discards the old.
 */
#include "HttpResponse.h"

#include "CommitGate.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>

HttpResponse::HttpResponse(QObject* parent)
    : QObject(parent)
{
    m_headers.append(QStringLiteral("Connection"), QStringLiteral("keep-alive"));
}

void HttpResponse::releaseMessageBody()
{
    if (m_messageBody.isNull())
        return;
    m_messageBody->close();
    // Deletion waits for the event loop, so a caller further up the stack that is still inside the
    // device does not lose it.
    m_messageBody->deleteLater();
    m_messageBody = nullptr;
}

void HttpResponse::setMessageBody(const QByteArray& bytes)
{
    releaseMessageBody();
    auto* buffer = new QBuffer(this);
    if (!buffer->open(QIODevice::ReadWrite)) {
        qCritical() << "Failed to open QBuffer for Read/Write";
        delete buffer;
        return;
    }
    buffer->write(bytes);
    // Writing left the position at the end, where a reader would find nothing.
    buffer->seek(0);
    m_messageBody = buffer;
}

void HttpResponse::setMessageBody(QIODevice* device)
{
    // Must come before the release below, which would close this very device and schedule its
    // deletion.
    if (device == m_messageBody && device != nullptr)
        return;
    // The old body goes even when the new device is then refused; the response is left without a
    // body.
    releaseMessageBody();
    if (device == nullptr || !device->isOpen()) {
        qCritical() << "Failed to set QIODevice for Read/Write";
        return;
    }
    // The response takes ownership, so the caller must not delete the device. It is sent from its
    // start, wherever it was positioned.
    device->setParent(this);
    device->seek(0);
    m_messageBody = device;
}

void HttpResponse::send(const HttpResponseStatusCode& code)
{
    m_statusCode = code;
    markReady();
}

void HttpResponse::send(const QByteArray& bytes)
{
    setMessageBody(bytes);
    markReady();
}

void HttpResponse::send(QFile* file)
{
    if (file == nullptr)
        return;
    setMessageBody(file);
    // The type is compared as a whole and at this moment, so Content-Type must be set before the
    // file is sent.
    if (m_headers.contentType() == QLatin1String("application/octet-stream") && file->isOpen())
        m_headers.append(QStringLiteral("ETag"), fileETag(*file));
    markReady();
}

void HttpResponse::redirect(const QString& url, const HttpResponseStatusCode& code)
{
    // A code that is no redirection is replaced: 200 becomes 303.
    m_statusCode = code.isRedirection() ? code : HttpResponseStatusCode(303);
    m_headers.append(QStringLiteral("Location"), url);
    markReady();
}

QByteArray HttpResponse::statusLineOf(const HttpResponseStatusCode& code)
{
    return QStringLiteral("HTTP/1.1 %1 %2").arg(code.value()).arg(code.reasonPhrase()).toUtf8();
}

QByteArray HttpResponse::headBlockOf(const HttpResponseStatusCode& code, const HttpHeaders& headers)
{
    // Trimming drops the space that an empty reason phrase would leave at the end of the line.
    QByteArray block = statusLineOf(code).trimmed() + "\r\n";
    // The header lines already end in a line break; it is cut and added back once. Without headers
    // the block is the status line and the blank line.
    const QByteArray lines = headers.toByteArray().trimmed();
    if (!lines.isEmpty())
        block += lines + "\r\n";
    block += "\r\n";
    return block;
}

QString HttpResponse::fileETag(const QFile& file)
{
    // Built from the file name and modification time, not the content, so large files are not read
    // for it.
    const QByteArray material = file.fileName().toUtf8()
                                + QFileInfo(file).lastModified().toString(Qt::ISODateWithMs).toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(material, QCryptographicHash::Sha1).toHex());
}

void HttpResponse::markReady()
{
    // Ready means the application has finished; while the gate holds, the response is ready but
    // not yet released.
    m_isReady = true;
    CommitGate* gate = CommitGate::global();
    if (!gate->isHolding()) {
        release();
        return;
    }
    gate->hold(
        this, [this] { release(); },
        [this] {
            replaceByUnstoredForm();
            release();
        });
}

void HttpResponse::release()
{
    // Set before the signal, so that slots connected directly already see the released state.
    m_isReleased = true;
    emit responseReady();
}

void HttpResponse::replaceByUnstoredForm()
{
    m_statusCode = 500;
    // These headers belong to the answer that no longer holds: its cookies, its file tag and its
    // redirect target.
    m_headers.remove(QStringLiteral("Set-Cookie"));
    m_headers.remove(QStringLiteral("ETag"));
    m_headers.remove(QStringLiteral("Location"));
    // append() replaces the keep-alive set in the constructor, and likewise any earlier content
    // type below.
    m_headers.append(QStringLiteral("Connection"), QStringLiteral("close"));
    m_headers.append(QStringLiteral("Content-Type"), QStringLiteral("text/plain; charset=utf-8"));
    setMessageBody(QByteArrayLiteral("The change was not stored.\n"));
}
