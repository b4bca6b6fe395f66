#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QList>
#include <QRandomGenerator>

// Header-only, so that the fuzz targets' seeds and the benchmarks' uploads are written by the
// same code as the tests'.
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

// A file of random bytes of a fixed seed, each MiB beginning with CR LF "--" CR LF; returns its
// SHA-1 as hex, or an empty array when it could not be written.
inline QByteArray writeUploadFile(const QString& path, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QByteArray();
    QRandomGenerator random(48);
    QCryptographicHash hash(QCryptographicHash::Sha1);
    QByteArray block(1048576, Qt::Uninitialized);
    for (qint64 written = 0; written < size;) {
        random.fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
        block.replace(0, 6, "\r\n--\r\n");
        const QByteArray piece = block.left(qMin<qint64>(block.size(), size - written));
        if (file.write(piece) != piece.size())
            return QByteArray();
        hash.addData(piece);
        written += piece.size();
    }
    return hash.result().toHex();
}

}  // namespace test_support
