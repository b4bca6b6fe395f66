#pragma once

#include <QByteArray>
#include <QList>

// Header-only, so that the fuzz targets' seeds are written by the same code as the tests' bodies.
namespace test_support {

// One part as a test writes it: its header lines, each with its CR LF, and its content.
struct MultipartTestPart
{
    QByteArray headers;
    QByteArray content;
};

// The first delimiter, then for each part its headers, the blank line, its content and the
// delimiter after it, the last one closing.
inline QByteArray multipartBody(const QByteArray& boundary, const QList<MultipartTestPart>& parts)
{
    QByteArray body = "--" + boundary + "\r\n";
    for (qsizetype i = 0; i < parts.size(); ++i) {
        body += parts.at(i).headers + "\r\n" + parts.at(i).content + "\r\n--" + boundary;
        body += i + 1 == parts.size() ? "--\r\n" : "\r\n";
    }
    return body;
}

// A form field's headers: its "Content-Disposition", and with a file name a "Content-Type".
inline QByteArray multipartFieldHeaders(const QByteArray& name, const QByteArray& fileName = QByteArray())
{
    QByteArray headers = "Content-Disposition: form-data; name=\"" + name + "\"";
    if (!fileName.isNull())
        headers += "; filename=\"" + fileName + "\"\r\nContent-Type: application/octet-stream";
    return headers + "\r\n";
}

// A keep-alive POST of the bytes with the Content-Type, and its Content-Length when withLength is set.
inline QByteArray postRequest(const QByteArray& contentType, const QByteArray& body, bool withLength = true,
                              const QByteArray& path = "/upload")
{
    QByteArray head = "POST " + path + " HTTP/1.1\r\nHost: localhost\r\nConnection: keep-alive\r\nContent-Type: " + contentType + "\r\n";
    if (withLength)
        head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    return head + "\r\n" + body;
}

}  // namespace test_support
