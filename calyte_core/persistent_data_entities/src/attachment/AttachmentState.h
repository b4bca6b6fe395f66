#pragma once

#include <QString>
#include <QtGlobal>

// The stage an attachment's file has reached between the sending client, the server and the
// other clients. The numbers are stored and sent; the gaps between them are no values.
class AttachmentState
{
public:
    enum Value : qint8 {
        Initial = 1,
        ChecksumCalculationOnClientSideInProgress = 5,
        ChecksumCalculationOnClientSideFailed = 7,
        UploadFromClientToServerInProgress = 8,
        UploadFromClientToServerFailed = 9,
        ChecksumVerificationOnServerSideInProgress = 12,
        ChecksumVerificationOnServerSideMismatch = 13,
        ChecksumVerificationOnServerSideFailed = 14,
        ReadyForDownloadFromServerToClient = 15,
    };

    AttachmentState(Value value)
        : m_value(value)
    {
    }

    static AttachmentState fromInt(int value);

    Value value() const { return m_value; }
    QString name() const;

    bool operator==(const AttachmentState& other) const { return m_value == other.m_value; }
    bool operator!=(const AttachmentState& other) const { return m_value != other.m_value; }

private:
    Value m_value;
};
