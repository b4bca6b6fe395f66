// HTTP requests: the bytes are fed to the request stages whole, byte by byte (up to 4 KiB) and in
// cuts chosen from their own bytes; all three give the same requests (method, target, headers, body digest)
// and the same refusal, every body has its declared length, and between two feeds the device
// never holds more than one line's bound of bytes that were not taken. What the socket's thread
// reads ahead (heads, bodies, multipart bodies parsed) is what the stages read.
#include "FeedDevice.h"
#include "FuzzSupport.h"
#include "HttpContentReaders.h"
#include "HttpRequest.h"
#include "HttpRequestImpl.h"
#include "HttpRequestStreamReader.h"
#include "ReadAheadCheck.h"

#include <QCryptographicHash>
#include <QObject>

using http_server_core_impl::HttpContentAbstractReader;
using http_server_core_impl::HttpRequestImpl;
using http_server_core_impl::HttpRequestRawBody;
using http_server_core_impl::HttpRequestStreamReader;

namespace {

QByteArray describe(const HttpRequest* request)
{
    QByteArray text = request->method().name().toLatin1() + ' ' + request->originalUrl().toUtf8() + '\n';
    for (const HttpHeader& header : request->headers().list())
        text += header.name().toUtf8() + ": " + header.value().toUtf8() + '\n';
    // Multipart bodies are the other target's.
    if (qobject_cast<const HttpRequestRawBody*>(request->body()) == nullptr)
        return text + "multipart";
    const QByteArray body = request->body()->data();
    fuzzCheck(body.size() == qMax<qint64>(request->headers().contentLength(), 0), "a body of another length than declared");
    fuzzCheck(body.size() <= HttpContentAbstractReader::MaxBodyLength, "a body over the bound");
    return text + QByteArray::number(body.size()) + ' '
           + QCryptographicHash::hash(body, QCryptographicHash::Sha1).toHex();
}

// The requests completed, then "refused" when the reader refused the stream.
QList<QByteArray> readRequests(const QByteArray& data, FeedCut cut)
{
    FeedDevice device;
    HttpRequestStreamReader reader(&device, nullptr);
    QList<QByteArray> requests;
    bool refused = false;
    QObject::connect(&reader, &HttpRequestStreamReader::httpRequestReady, [&requests, &refused](HttpRequest* request) {
        fuzzCheck(request->body() != nullptr, "a request announced without body");
        // Answered at its head; the reader has stopped.
        if (static_cast<HttpRequestImpl*>(request)->refusalStatusCode() != 0) {
            refused = true;
            return;
        }
        QObject::connect(request->body(), &HttpRequestBody::readyRead,
                         [&requests, request]() { requests.append(describe(request)); });
    });
    QObject::connect(&reader, &HttpRequestStreamReader::error, [&reader, &refused]() {
        refused = true;
        reader.stop();
    });

    feedInCuts(&device, data, cut, HttpContentAbstractReader::MaxLineLength + 64, [&]() {
        fuzzCheck(refused || reader.isInBody() || device.bytesAvailable() <= HttpContentAbstractReader::MaxLineLength,
                  "bytes of a head pile up past the line bound");
        return !refused;
    });
    if (refused)
        requests.append("refused");
    return requests;
}

}  // namespace

QList<QByteArray> fuzzSeeds()
{
    return {"GET / HTTP/1.1\r\nHost: a\r\n\r\n",
            "GET /api/x?a=1&a=2&b&c=x+y%20z?d=1 HTTP/1.1\r\nx: 1:2 \r\nCookie: ;;s=1; t = 2 ;u=a=b\r\n\r\n",
            "POST /p HTTP/1.1\r\nContent-Length: 5\r\nContent-Type: text/plain\r\n\r\nhelloGET /n HTTP/1.1\r\n\r\n",
            "POST /a HTTP/1.1\r\nContent-Length: 3\r\n\r\nabcPUT /b HTTP/1.1\r\nContent-Length: 10\r\n\r\n0123456789"
            "DELETE /c HTTP/1.1\r\nContent-Length: 4\r\n\r\nxy",
            "PUT / HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 3\r\nContent-Length: 3\r\n\r\nabc",
            "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n",
            "get / HTTP/1.1\r\nA: b\tc\r\n\r\nHEAD / HTTP/1.1\r\nContent-Length: 1\r\n\r\nx",
            "GET /" + QByteArray(32754, 'a') + " HTTP/1.1\r\n\r\n",
            "POST /m HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=b\r\nContent-Length: 121\r\n\r\n"
            "--b\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\nx\r\n--b\r\n"
            "Content-Disposition: form-data; name=f; filename=g\r\n\r\n\r\r\n--b--\r\n"
            "GET /n HTTP/1.1\r\n\r\n",
            "PUT /m HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=b\r\nContent-Length: 29\r\n\r\n"
            "--b\r\n\r\nv\r\n--b--\r\nepilogue!!\r\nPOST / HTTP/1.1\r\nContent-Length: 1\r\n\r\nz",
            "POST /m HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=b\r\nContent-Length: 12\r\n\r\n"
            "--b\r\n\r\nv\r\n--b--\r\nGET / HTTP/1.1\r\n\r\n"};
}

void fuzzOne(const QByteArray& data)
{
    const QList<QByteArray> whole = readRequests(data, FeedCut::Whole);
    // Byte by byte costs the square of the length; long inputs are cut in pieces only.
    if (data.size() <= 4096)
        fuzzCheck(readRequests(data, FeedCut::ByteByByte) == whole, "the requests depend on byte-by-byte reading");
    fuzzCheck(readRequests(data, FeedCut::ChosenByInput) == whole, "the requests depend on where the bytes are cut");
    read_ahead_check::check(data);
}
