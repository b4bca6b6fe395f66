/*
 * Wraps the server fixture's setup and teardown in a change of TMPDIR, and turns received
 * multipart bodies into values a test can compare with expected ones. The variable belongs to the
 * whole process, so it is set before the server exists and put back only after the server is gone.
 */
#pragma once

#include "HttpMultipartPartDevice.h"
#include "HttpRequestMultipartRawBody.h"
#include "HttpServerFixture.h"
#include "MultipartTestBody.h"

#include <QCryptographicHash>
#include <QDir>

// An HttpServer fixture whose process writes its temporary files into a directory of the test's
// own, so that files left behind are counted.
class MultipartFixture : public HttpServerFixture
{
protected:
    struct ReceivedPart
    {
        QByteArray content;
        bool isLast = false;
        HttpHeaders headers;
        HttpRequestParams params;

        // Compares content, the last-part flag and Content-Disposition only; other headers and the
        // params are ignored, which is why expectedPart() leaves them out.
        bool operator==(const ReceivedPart& o) const
        {
            return content == o.content && isLast == o.isLast
                   && headers.contentDisposition() == o.headers.contentDisposition();
        }
    };

    void SetUp() override
    {
        ASSERT_TRUE(m_tmp.isValid());
        m_oldTmpDir = qgetenv("TMPDIR");
        // qgetenv() gives an empty array for both an unset and an empty variable; this flag tells
        // TearDown() whether to restore or to unset it.
        m_hadTmpDir = qEnvironmentVariableIsSet("TMPDIR");
        setTemporaryDirectory(m_tmp.path());
        HttpServerFixture::SetUp();
    }

    void TearDown() override
    {
        HttpServerFixture::TearDown();
        if (m_hadTmpDir)
            qputenv("TMPDIR", m_oldTmpDir);
        else
            qunsetenv("TMPDIR");
    }

    static void setTemporaryDirectory(const QString& path) { qputenv("TMPDIR", QFile::encodeName(path)); }

    // Files in the test's temporary directory.
    QStringList temporaryFiles() const
    {
        // Without QDir::Hidden, files whose names start with a dot would be missed; subdirectories
        // are not listed.
        return QDir(m_tmp.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    static http_server_core_impl::HttpRequestMultipartRawBody* multipartBodyOf(const HttpRequestContext* context)
    {
        // Null when the request's body is of another kind, which receivedParts() turns into an
        // empty list.
        return qobject_cast<http_server_core_impl::HttpRequestMultipartRawBody*>(context->request()->body());
    }

    // Every part of a complete multipart body, its content read through its device.
    static QList<ReceivedPart> receivedParts(const HttpRequestContext* context)
    {
        QList<ReceivedPart> parts;
        const auto* body = multipartBodyOf(context);
        if (body == nullptr)
            return parts;
        for (int i = 0; i < body->parts().size(); ++i) {
            std::unique_ptr<HttpMultipartPartDevice> device(body->multipartDevice(i));
            // One part that cannot be opened discards those already read: if the second of three
            // fails, the result has 0 parts, not 1, so a partial list never passes for a whole
            // one.
            if (device == nullptr || !device->open(QIODevice::ReadOnly))
                return {};
            parts.append({device->readAll(), body->parts().at(i).isLast(), device->headers(), device->params()});
        }
        return parts;
    }

    static QByteArray sha1Hex(QIODevice* device)
    {
        QCryptographicHash hash(QCryptographicHash::Sha1);
        // Reads from the device's current position to its end, so the device must be open and not
        // yet read from.
        hash.addData(device);
        return hash.result().toHex();
    }

    static ReceivedPart expectedPart(const QByteArray& disposition, const QByteArray& content, bool isLast)
    {
        ReceivedPart part;
        part.content = content;
        part.isLast = isLast;
        // Decoded as UTF-8, so a test can give a file name beyond ASCII as raw bytes.
        part.headers.append(QStringLiteral("Content-Disposition"), QString::fromUtf8(disposition));
        return part;
    }

    test_support::TempDir m_tmp;
    QByteArray m_oldTmpDir;
    bool m_hadTmpDir = false;
};
