#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

class HttpMultipartPartDevice;

namespace http_request_processor_impl {

class JsonResponse;

// One file part of an uploaded form. Its device keeps the part's temporary file alive.
class AttachmentInfo
{
public:
    // The null value.
    AttachmentInfo() = default;

    // The "filename" parameter of the part's Content-Disposition, quoted or not; empty without one.
    static QString extractAttachmentFileName(const HttpMultipartPartDevice* device);
    static bool containsAttachment(const HttpMultipartPartDevice* device);
    // The null value with the error in *error for a part without file name or without its file.
    static AttachmentInfo createFromMultipartPart(const std::shared_ptr<HttpMultipartPartDevice>& device,
                                                  JsonResponse* error);

    bool isNull() const { return m_isNull; }
    const QString& fileName() const { return m_fileName; }
    // The raw SHA-1 the client sent in "Content-SHA1"; empty without one.
    const QByteArray& clientChecksum() const { return m_clientChecksum; }
    // What the stored file must hash to: the client's checksum, or without one the SHA-1 of the
    // bytes as they arrived, so that it is known, and stored, before the file is copied in.
    const QByteArray& expectedChecksum() const
    {
        return m_clientChecksum.isEmpty() ? m_receivedChecksum : m_clientChecksum;
    }
    const std::shared_ptr<HttpMultipartPartDevice>& device() const { return m_device; }

private:
    bool m_isNull = true;
    QString m_fileName;
    QByteArray m_clientChecksum;
    QByteArray m_receivedChecksum;
    std::shared_ptr<HttpMultipartPartDevice> m_device;
};

}  // namespace http_request_processor_impl
