#pragma once

#include "FlatSet.h"

#include <QString>
#include <QtGlobal>

// The outcome of writing one uploaded chunk, as the attachment storage reports it.
class AppendAttachmentChunkError
{
public:
    enum Value : qint8 {
        NoError = 0,
        AttachmentNotFoundByAttachmentIdError = 1,
        WrongAttachmentStateError = 2,
        WrongChunkOffsetError = 3,
        ChunkDataTooLongError = 4,
        FileWriteError = 5,
        UnknownError = 6,
    };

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
