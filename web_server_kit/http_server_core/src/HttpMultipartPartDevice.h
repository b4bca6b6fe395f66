#pragma once

#include "HttpHeaders.h"
#include "HttpRequestParams.h"

#include <QFile>

// Read access to the stored content of one part of a multipart/form-data body.
class HttpMultipartPartDevice : public QFile
{
    Q_OBJECT

public:
    HttpMultipartPartDevice(const QString& fileName, QObject* parent)
        : QFile(fileName, parent)
    {
    }

    // The part's own headers.
    virtual const HttpHeaders& headers() const = 0;
    // The parameters of the part's "Content-Disposition" header.
    virtual const HttpRequestParams& params() const = 0;
    // The SHA-1 of the content as it was received, computed while it was written.
    virtual QByteArray receivedContentSha1() const = 0;
};
