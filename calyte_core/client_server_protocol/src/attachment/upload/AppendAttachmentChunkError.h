#pragma once

#include "EnumerationValues.h"
#include "FlatSet.h"

#include <QString>
#include <QtGlobal>

// The values with their numbers, X(name, number).
#define APPEND_ATTACHMENT_CHUNK_ERROR_VALUES(X) \
    X(NoError, 0)                               \
    X(AttachmentNotFoundByAttachmentIdError, 1) \
    X(WrongAttachmentStateError, 2)             \
    X(WrongChunkOffsetError, 3)                 \
    X(ChunkDataTooLongError, 4)                 \
    X(FileWriteError, 5)                        \
    X(UnknownError, 6)

// The outcome of writing one uploaded chunk, as the attachment storage reports it.
class AppendAttachmentChunkError
{
public:
    enum Value : qint8 { APPEND_ATTACHMENT_CHUNK_ERROR_VALUES(ENUMERATION_VALUE) };

    AppendAttachmentChunkError(Value value = NoError)
        : m_value(value)
    {
    }

    // A number that is no error is logged and gives UnknownError, so that a damaged or newer code
    // never reads as a chunk written in full.
    static AppendAttachmentChunkError fromInt(int value);
    static const FlatSet<AppendAttachmentChunkError>& all();

    int value() const { return m_value; }
    QString name() const;

    bool operator==(const AppendAttachmentChunkError& other) const { return m_value == other.m_value; }
    bool operator!=(const AppendAttachmentChunkError& other) const { return m_value != other.m_value; }
    bool operator<(const AppendAttachmentChunkError& other) const { return m_value < other.m_value; }

private:
    Value m_value;
};
