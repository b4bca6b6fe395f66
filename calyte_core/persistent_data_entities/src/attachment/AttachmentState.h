#pragma once

#include "EnumerationValues.h"

#include <QString>
#include <QtGlobal>

// The values with their numbers, X(name, number).
#define ATTACHMENT_STATE_VALUES(X)                    \
    X(Initial, 1)                                     \
    X(ChecksumCalculationOnClientSideInProgress, 5)   \
    X(ChecksumCalculationOnClientSideFailed, 7)       \
    X(UploadFromClientToServerInProgress, 8)          \
    X(UploadFromClientToServerFailed, 9)              \
    X(ChecksumVerificationOnServerSideInProgress, 12) \
    X(ChecksumVerificationOnServerSideMismatch, 13)   \
    X(ChecksumVerificationOnServerSideFailed, 14)     \
    X(ReadyForDownloadFromServerToClient, 15)

// The stage an attachment's file has reached between the sending client, the server and the
// other clients. The numbers are stored and sent; the gaps between them are no values.
class AttachmentState
{
public:
    enum Value : qint8 { ATTACHMENT_STATE_VALUES(ENUMERATION_VALUE) };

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
