#include "HttpResponseStreamWriter.h"

#include "HttpRequest.h"
#include "HttpRequestContext.h"
#include "HttpResponse.h"
#include "HttpResponseReaders.h"
#include "WorkerThreadSocket.h"

#include <QDebug>
#include <QFile>
#include <QSslSocket>
#include <fcntl.h>

namespace http_server_core_impl {

namespace {

bool containsLineBreakOrNul(const QString& text)
{
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n')) || text.contains(QChar(0));
}

// A header that would end its line early or split the block is never written: the response
// becomes an empty 500.
void refuseBrokenHeaders(HttpResponse* response)
{
    for (const HttpHeader& header : response->headers().list()) {
        if (!containsLineBreakOrNul(header.name()) && !containsLineBreakOrNul(header.value()))
            continue;
        qCritical().noquote() << "Response header with CR, LF or NUL refused: "
                                     + QString::fromLatin1(header.name().toUtf8().toPercentEncoding());
        response->setStatusCode(500);
        response->headers() = HttpHeaders();
        response->headers().append(QStringLiteral("Connection"), QStringLiteral("keep-alive"));
        response->releaseMessageBody();
        return;
    }
}

}  // namespace

HttpResponseStreamWriter::HttpResponseStreamWriter(QTcpSocket* socket, QObject* parent)
    : QObject(parent)
    , m_socket(socket)
    , m_headersReader(new HttpResponseHeadersReader(this))
{
}

qint64 HttpResponseStreamWriter::pendingBytes(QTcpSocket* socket)
{
    qint64 pending = socket->bytesToWrite();
    if (auto* ssl = qobject_cast<QSslSocket*>(socket))
        pending += ssl->encryptedBytesToWrite();
    return pending;
}

bool HttpResponseStreamWriter::start(HttpRequestContext* context, bool keepAliveAllowed)
{
    if (m_socket.isNull() || isBusy())
        return false;
    HttpResponse* response = context->response();
    refuseBrokenHeaders(response);

    m_keepAlive = keepAliveAllowed
                  && context->request()->headers().connection().contains(QLatin1String("keep-alive"), Qt::CaseInsensitive)
                  && !response->headers().connection().contains(QLatin1String("close"), Qt::CaseInsensitive);
    if (!m_keepAlive)
        response->headers().append(QStringLiteral("Connection"), QStringLiteral("close"));
    // The answer to HEAD has the headers of the body but not the body.
    m_writesBody = context->request()->method() != HttpRequestMethod::Head;

    // Connected once for the connection's answers: a report between answers finds no answer and
    // is dropped.
    auto* ssl = qobject_cast<QSslSocket*>(m_socket.data());
    const ProgressSignal progress =
        ssl != nullptr && ssl->isEncrypted() ? ProgressSignal::EncryptedBytesWritten : ProgressSignal::BytesWritten;
    if (progress != m_progressSignal) {
        m_socket->disconnect(this);
        if (progress == ProgressSignal::EncryptedBytesWritten)
            connect(ssl, &QSslSocket::encryptedBytesWritten, this, &HttpResponseStreamWriter::onBytesWritten);
        else
            connect(m_socket, &QTcpSocket::bytesWritten, this, &HttpResponseStreamWriter::onBytesWritten);
        if (auto* standIn = qobject_cast<WorkerThreadSocket*>(m_socket.data()))
            connect(standIn, &WorkerThreadSocket::answerFailed, this, &HttpResponseStreamWriter::onAnswerFailed);
        m_progressSignal = progress;
    }

    context->setParent(this);
    m_context = context;
    m_bodyReader = HttpResponseBodyReader::createFrom(context, this);
    if (m_bodyReader == nullptr) {
        release();
        return false;
    }
    bool isHanded = false;
    if (handOverWhole(response, &isHanded)) {
        if (!isHanded) {
            release();
            return false;
        }
        m_isHandedWhole = true;
        return true;
    }
    if (!m_headersReader->setBody(context)) {
        release();
        return false;
    }
    if (write() < 0) {
        release();
        return false;
    }
    // Sent in this pass, not at the socket's own flush one pass later: an answer held for a
    // commit leaves right after it. What the socket reports meanwhile is taken up in the next
    // pass, never inside the caller's handling.
    m_isFlushing = true;
    if (m_socket)
        m_socket->flush();
    m_isFlushing = false;
    // Started from within the socket's own report of the answer before, the flush reports
    // nothing: with all of it sent, no later report comes either.
    if (m_socket && pendingBytes(m_socket) == 0)
        queueContinuation();
    return true;
}

bool HttpResponseStreamWriter::handOverWhole(HttpResponse* response, bool* isHanded)
{
    // The answer goes over as a value: the socket's thread makes its bytes.
    auto* standIn = qobject_cast<WorkerThreadSocket*>(m_socket.data());
    const int status = response->statusCode().value();
    if (standIn == nullptr || status < 100 || status > 599)
        return false;
    QByteArray body;
    if (!m_writesBody || m_bodyReader->wholeBodyInMemory(&body)) {
        *isHanded = standIn->writeAnswer(response->statusCode(), response->headers(), m_writesBody ? body : QByteArray());
        return true;
    }
    // A file goes with a descriptor of its own: this side closes its file with the answer.
    QFile* file = nullptr;
    qint64 begin = 0;
    qint64 sizeAtStart = 0;
    if (!m_bodyReader->fileWindow(&file, &begin, &sizeAtStart))
        return false;
    // What the device buffers of its own writes is read from the file, as by the device.
    file->flush();
    const int descriptor = ::fcntl(file->handle(), F_DUPFD_CLOEXEC, 0);
    if (descriptor < 0)
        return false;
    *isHanded = standIn->writeFileAnswer(response->statusCode(), response->headers(), descriptor, begin, sizeAtStart);
    return true;
}

void HttpResponseStreamWriter::onAnswerFailed()
{
    release();
    emit error();
}

void HttpResponseStreamWriter::abandon()
{
    release();
}

qint64 HttpResponseStreamWriter::write()
{
    if (m_socket.isNull() || !isBusy())
        return -1;
    if (m_isHandedWhole)
        return 0;
    qint64 total = 0;
    if (!m_headersReader->atEnd()) {
        const qint64 n = m_headersReader->read(m_socket, HeaderPieceSize);
        if (n < 0)
            return -1;
        total += n;
        if (!m_headersReader->atEnd())
            return total;
    }
    if (!m_writesBody || m_bodyReader->atEnd() || pendingBytes(m_socket) >= PendingLimit)
        return total;
    const qint64 n = m_bodyReader->read(m_socket, BodyPieceSize);
    return n < 0 ? -1 : total + n;
}

void HttpResponseStreamWriter::onBytesWritten(qint64)
{
    if (m_isFlushing) {
        queueContinuation();
        return;
    }
    if (!isBusy())
        return;
    const qint64 written = write();
    if (written < 0) {
        release();
        emit error();
        return;
    }
    const auto* standIn = qobject_cast<const WorkerThreadSocket*>(m_socket.data());
    const bool bodyDone = m_isHandedWhole ? standIn == nullptr || standIn->answerBodyBytesToCome() == 0
                                          : !m_writesBody || m_bodyReader->atEnd();
    if (!m_headersReader->atEnd() || !bodyDone || written > 0 || pendingBytes(m_socket) > 0)
        return;
    const bool keepAlive = m_keepAlive;
    // Reached from the event loop (the socket's report or the queued pass), never inside the
    // application's handling: the written exchange goes at once.
    delete m_context.data();
    release();
    emit finished(keepAlive);
}

void HttpResponseStreamWriter::queueContinuation()
{
    if (m_isContinuationQueued)
        return;
    m_isContinuationQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_isContinuationQueued = false;
            onBytesWritten(0);
        },
        Qt::QueuedConnection);
}

void HttpResponseStreamWriter::release()
{
    if (m_context)
        m_context->deleteLater();
    m_context = nullptr;
    m_isHandedWhole = false;
    m_headersReader->clear();
    // Never on the stack here, and connected to nothing: gone at once, not through the event queue.
    delete m_bodyReader;
    m_bodyReader = nullptr;
}

}  // namespace http_server_core_impl
