// Multipart form bodies: requests fed to the request stages whole, byte by byte (up to 4 KiB) and
// in cuts chosen from their own bytes give the same requests with the same parts (headers,
// parameters, content digest), and a refusal after the same parts; every part's device reads
// its content, none exists past the last part, and no temporary file outlives the requests. What
// the socket's thread reads ahead (multipart bodies parsed there among them) is what the stages read.
#include "FeedDevice.h"
#include "FuzzSupport.h"
#include "HttpContentReaders.h"
#include "HttpMultipartPartDevice.h"
#include "HttpRequest.h"
#include "HttpRequestImpl.h"
#include "HttpRequestMultipartRawBody.h"
#include "HttpRequestStreamReader.h"
#include "MultipartTestBody.h"
#include "ReadAheadCheck.h"

#include <QCryptographicHash>
#include <QDir>
#include <QObject>
#include <QTemporaryDir>
#include <memory>

using http_server_core_impl::HttpContentAbstractReader;
using http_server_core_impl::HttpRequestImpl;
using http_server_core_impl::HttpRequestMultipartRawBody;
using http_server_core_impl::HttpRequestStreamReader;
using test_support::multipartBody;
using test_support::multipartFieldHeaders;
using test_support::postRequest;

namespace {

// The process's temporary files go into a directory of the target's own, so that files left
// behind are seen.
const QDir& temporaryDirectory()
{
    static QTemporaryDir dir;
    static const bool set = dir.isValid() && qputenv("TMPDIR", QFile::encodeName(dir.path()));
    fuzzCheck(set, "no temporary directory");
    static const QDir qdir(dir.path());
    return qdir;
}

qsizetype temporaryFileCount()
{
    return temporaryDirectory().entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).size();
}

QByteArray describeHeaders(const HttpHeaders& headers)
{
    QByteArray text;
    for (const HttpHeader& header : headers.list())
        text += header.name().toUtf8() + ": " + header.value().toUtf8() + '\n';
    return text;
}

// The parts received so far, each through its own device once the body is complete.
QByteArray describeParts(const HttpRequestMultipartRawBody* body)
{
    QByteArray text;
    const bool complete = body->isReadyRead();
    for (qsizetype i = 0; i < body->parts().size(); ++i) {
        const auto& part = body->parts().at(i);
        text += "part " + QByteArray::number(i) + (part.isLast() ? " last\n" : "\n") + describeHeaders(part.headers());
        for (const HttpRequestParam& param : part.params().list())
            text += "param " + param.name().toUtf8() + '=' + param.value().toUtf8() + '\n';
        std::unique_ptr<HttpMultipartPartDevice> device(body->multipartDevice(int(i)));
        fuzzCheck((device != nullptr) == complete, "a part device before the body is complete");
        if (device == nullptr)
            continue;
        fuzzCheck(device->headers() == part.headers(), "a device with other headers than its part");
        fuzzCheck(device->open(QIODevice::ReadOnly), "a part device that does not open");
        const QByteArray content = device->readAll();
        text += QByteArray::number(content.size()) + ' '
                + QCryptographicHash::hash(content, QCryptographicHash::Sha1).toHex() + '\n';
    }
    fuzzCheck(body->multipartDevice(int(body->parts().size())) == nullptr, "a device past the last part");
    fuzzCheck(body->multipartDevice(-1) == nullptr, "a device for index -1");
    return text;
}

QByteArray describe(const HttpRequest* request)
{
    QByteArray text = request->method().name().toLatin1() + ' ' + request->originalUrl().toUtf8() + '\n'
                      + describeHeaders(request->headers());
    if (const auto* body = qobject_cast<const HttpRequestMultipartRawBody*>(request->body())) {
        fuzzCheck(body->isReadyRead() && body->parts().last().isLast(), "a multipart body completed without its last part");
        return text + describeParts(body);
    }
    const QByteArray data = request->body()->data();
    return text + QByteArray::number(data.size()) + ' ' + QCryptographicHash::hash(data, QCryptographicHash::Sha1).toHex();
}

// The requests completed, then the refused request's parts received before the refusal.
QList<QByteArray> readRequests(const QByteArray& data, FeedCut cut)
{
    QList<QByteArray> requests;
    {
        FeedDevice device;
        HttpRequestStreamReader reader(&device, nullptr);
        bool refused = false;
        QObject::connect(&reader, &HttpRequestStreamReader::httpRequestReady, [&](HttpRequest* request) {
            QObject::connect(request->body(), &HttpRequestBody::readyRead,
                             [&requests, request]() { requests.append(describe(request)); });
        });
        QObject::connect(&reader, &HttpRequestStreamReader::error, [&]() {
            refused = true;
            reader.stop();
        });
        feedInCuts(&device, data, cut, HttpContentAbstractReader::MaxLineLength + 64, [&]() { return !refused; });
        if (refused) {
            // The refused request may not have been announced (its head and its failure arrived
            // at once); without an event loop it stays the reader's child, the only one whose
            // body is incomplete.
            QByteArray text = "refused\n";
            for (const HttpRequestImpl* request : reader.findChildren<HttpRequestImpl*>(Qt::FindDirectChildrenOnly)) {
                const auto* body = qobject_cast<const HttpRequestMultipartRawBody*>(request->body());
                if (body != nullptr && !body->isReadyRead())
                    text += describeParts(body);
            }
            requests.append(text);
        }
    }
    // The reader's requests, their bodies and parts are gone with it.
    fuzzCheck(temporaryFileCount() == 0, "a temporary file outlives its request");
    return requests;
}

}  // namespace

QList<QByteArray> fuzzSeeds()
{
    const QByteArray type = "multipart/form-data; boundary=xyz";
    const QByteArray twoParts =
        multipartBody("xyz", {{multipartFieldHeaders("a"), "hello"}, {multipartFieldHeaders("f", "a b.txt"), "world"}});
    const QByteArray get = "GET /next HTTP/1.1\r\nConnection: keep-alive\r\n\r\n";
    return {
        postRequest(type, twoParts),
        postRequest(type, multipartBody("xyz", {{multipartFieldHeaders("a"), ""}})),
        postRequest(type, multipartBody("xyz", {{multipartFieldHeaders("a"), "1\r\n--xy\r\n--xyZ\r\n-\r\r\n--\r"}})),
        postRequest(type, twoParts + "epilogue\r\n") + get,
        postRequest(type, twoParts, false) + get,
        postRequest("multipart/form-data; charset=utf-8; boundary=b",
                    multipartBody("utf-8; boundary=b", {{"Content-Disposition: form-data; name=\"x;y\"; filename=\"a=b\"\r\n", "v"}})),
        postRequest("multipart/form-data; boundary=\"q\"", multipartBody("\"q\"", {{"\r\n", "v"}})),
        postRequest(type, "preamble\r\n" + twoParts),
        postRequest(type, QByteArray(twoParts).replace("\r\n--xyz\r\n", "\r\n--xyz \r\n")),
        postRequest("multipart/form-data; boundary=" + QByteArray(70, 'B'),
                    multipartBody(QByteArray(70, 'B'), {{multipartFieldHeaders("a"), QByteArray(3000, '\r')}})),
    };
}

void fuzzOne(const QByteArray& data)
{
    temporaryDirectory();
    const QList<QByteArray> whole = readRequests(data, FeedCut::Whole);
    if (data.size() <= 4096)
        fuzzCheck(readRequests(data, FeedCut::ByteByByte) == whole, "the parts depend on byte-by-byte reading");
    fuzzCheck(readRequests(data, FeedCut::ChosenByInput) == whole, "the parts depend on where the bytes are cut");
    read_ahead_check::check(data);
    fuzzCheck(temporaryFileCount() == 0, "a temporary file outlives the parse read ahead");
}
