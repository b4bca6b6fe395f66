#pragma once

#include <QByteArray>
#include <QObject>

class HttpMultipartPartDevice;

// The body of one request.
class HttpRequestBody : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The whole body has been received.
    virtual bool isReadyRead() const = 0;
    // The whole body once received (raw bodies); empty before and for multipart bodies.
    virtual QByteArray data() const = 0;
    // A new device for the part at the 0-based index of a received multipart body, owned by the
    // caller; none for raw bodies, for an index out of range and before the body is complete.
    virtual HttpMultipartPartDevice* multipartDevice(int index) const = 0;

signals:
    // Once per request, when the body is complete; emitted by the connection's request reader.
    void readyRead();
};
