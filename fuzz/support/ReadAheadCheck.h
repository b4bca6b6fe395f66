#pragma once

// What the socket's thread reads ahead of the request stages: every head the head scanner
// reads, fed in cuts chosen from the input, is the head the stages read at its place in the
// stream, fed in the same cuts; every body collected after such a head is the body the stages
// read for its request; every multipart body parsed there has the parts the stages read (headers,
// parameters, content), or fails where the stages fail, within the same cut.
#include "FeedDevice.h"
#include "FuzzSupport.h"
#include "HttpContentReaders.h"
#include "HttpRequest.h"
#include "HttpRequestBodyCollector.h"
#include "HttpRequestHeadScanner.h"
#include "HttpRequestImpl.h"
#include "HttpRequestMultipartRawBody.h"
#include "HttpRequestStreamReader.h"

#include <QCryptographicHash>
#include <QFile>
#include <QObject>

namespace read_ahead_check {

inline QByteArray describeHead(const HttpRequestMethod& method, const QString& target, const HttpHeaders& headers)
{
    QByteArray text = method.name().toLatin1() + ' ' + target.toUtf8() + '\n';
    for (const HttpHeader& header : headers.list())
        text += header.name().toUtf8() + ": " + header.value().toUtf8() + '\n';
    return text;
}

inline QByteArray describeParts(const QList<http_server_core_impl::HttpMultipartBodyPart>& parts)
{
    QByteArray text;
    for (const http_server_core_impl::HttpMultipartBodyPart& part : parts) {
        text += part.isLast() ? "part last\n" : "part\n";
        for (const HttpHeader& header : part.headers().list())
            text += header.name().toUtf8() + ": " + header.value().toUtf8() + '\n';
        for (const HttpRequestParam& param : part.params().list())
            text += "param " + param.name().toUtf8() + '=' + param.value().toUtf8() + '\n';
        QFile file(part.file() == nullptr ? QString() : part.file()->fileName());
        fuzzCheck(file.open(QIODevice::ReadOnly), "a part without its file");
        const QByteArray content = file.readAll();
        text += QByteArray::number(content.size()) + ' '
                + QCryptographicHash::hash(content, QCryptographicHash::Sha1).toHex() + '\n';
    }
    return text;
}

inline QByteArray describeBody(const HttpRequest* request)
{
    if (const auto* body = qobject_cast<const http_server_core_impl::HttpRequestMultipartRawBody*>(request->body()))
        return describeParts(body->parts());
    return request->body()->data();
}

inline void check(const QByteArray& data)
{
    using http_server_core_impl::HttpContentAbstractReader;
    using http_server_core_impl::HttpRequestBodyValue;
    using http_server_core_impl::HttpRequestHeadValue;

    constexpr qsizetype MaxCut = HttpContentAbstractReader::MaxLineLength + 64;
    QList<QByteArray> announced;
    // The body of each request once complete.
    QList<QByteArray> bodies;
    qsizetype completed = 0;
    bool stopped = false;
    bool failed = false;
    // The stream bytes fed before the cut the stages failed in, and with it.
    qint64 fed = 0;
    qint64 failedAfter = 0;
    qint64 failedWith = 0;
    {
        FeedDevice device;
        http_server_core_impl::HttpRequestStreamReader reader(&device, nullptr);
        QObject::connect(&reader, &http_server_core_impl::HttpRequestStreamReader::httpRequestReady,
                         [&](HttpRequest* request) {
                             if (static_cast<http_server_core_impl::HttpRequestImpl*>(request)->refusalStatusCode() != 0) {
                                 stopped = true;
                             } else if (!stopped) {
                                 announced.append(describeHead(request->method(), request->originalUrl(),
                                                               request->headers()));
                                 bodies.append(QByteArray());
                                 const qsizetype index = bodies.size() - 1;
                                 QObject::connect(request->body(), &HttpRequestBody::readyRead,
                                                  [&bodies, &completed, index, request]() {
                                                      bodies[index] = describeBody(request);
                                                      completed = index + 1;
                                                  });
                             }
                         });
        QObject::connect(&reader, &http_server_core_impl::HttpRequestStreamReader::error, [&]() {
            stopped = true;
            failed = true;
            reader.stop();
        });
        QObject::connect(&reader, &http_server_core_impl::HttpRequestStreamReader::error, [&]() {
            failedAfter = fed;
            failedWith = device.fedTotal();
        });
        feedInCuts(&device, data, FeedCut::ChosenByInput, MaxCut, [&]() {
            fed = device.fedTotal();
            return !stopped;
        });
    }

    FeedDevice cuts;
    http_server_core_impl::HttpRequestHeadScanner scanner;
    http_server_core_impl::HttpRequestBodyCollector collector;
    QList<HttpRequestHeadValue> heads;
    QList<HttpRequestBodyValue> collected;
    feedInCuts(&cuts, data, FeedCut::ChosenByInput, MaxCut, [&]() {
        const QByteArray bytes = cuts.readAll();
        QList<HttpRequestHeadValue> taken;
        scanner.take(bytes, &taken);
        collector.take(bytes, taken, &collected);
        heads.append(taken);
        return true;
    });
    // The failed request, unannounced when its head and its failure came in one cut, ends the
    // stream: the connection closes at it.
    if (failed && heads.size() > completed + 1) {
        heads.resize(completed + 1);
        while (!collected.isEmpty() && collected.last().headOffset > heads.last().offset)
            collected.removeLast();
    }
    fuzzCheck(heads.size() <= announced.size() || (failed && heads.size() == completed + 1 && heads.last().isMultipart),
              "a head read ahead where the stages read none");
    qint64 end = 0;
    for (qsizetype i = 0; i < heads.size() && i < announced.size(); ++i) {
        const HttpRequestHeadValue& head = heads.at(i);
        fuzzCheck(head.offset >= end && head.size > 0 && head.offset + head.size <= data.size(), "a head out of place");
        end = head.offset + head.size;
        fuzzCheck(describeHead(head.method, head.target, head.headers) == announced.at(i), "a head read ahead differs");
    }
    // A body is collected for each head of a declared length whose body is all there, and a
    // multipart body also where it fails before its end.
    qsizetype next = 0;
    for (qsizetype i = 0; i < heads.size(); ++i) {
        const HttpRequestHeadValue& head = heads.at(i);
        if (head.bodyLength <= 0)
            continue;
        const bool isThere = next < collected.size() && collected.at(next).headOffset == head.offset;
        if (head.offset + head.size + head.bodyLength <= data.size()
            || (failed && i == completed && head.isMultipart))
            fuzzCheck(isThere, "a body not collected");
        if (!isThere)
            continue;
        const HttpRequestBodyValue& body = collected.at(next++);
        fuzzCheck(body.isMultipart == head.isMultipart, "a body collected as another kind");
        if (!head.isMultipart) {
            fuzzCheck(i < completed && body.bytes == bodies.at(i), "a collected body differs");
            continue;
        }
        if (body.isMalformed) {
            const qint64 at = head.offset + head.size + body.length;
            fuzzCheck(body.parts.isEmpty() && body.length > 0 && body.length <= head.bodyLength + 1,
                      "a failed multipart body with parts or out of its bounds");
            // One that fails at the byte after it leaves the stages waiting where none comes.
            if (!failed && at > data.size() && i == completed)
                continue;
            fuzzCheck(failed && i == completed, "a multipart body failed where the stages read it");
            fuzzCheck(at > failedAfter && at <= failedWith, "a multipart body failed in another cut than the stages");
            continue;
        }
        fuzzCheck(body.length == head.bodyLength, "a multipart body parsed short of its length");
        fuzzCheck(i < completed && describeParts(body.parts) == bodies.at(i), "a parsed multipart body differs");
    }
    fuzzCheck(next == collected.size(), "a body collected for no head");
}

}  // namespace read_ahead_check
