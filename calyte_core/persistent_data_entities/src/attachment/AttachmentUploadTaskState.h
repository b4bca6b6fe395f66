#pragma once

#include <QString>
#include <QtGlobal>

// Whether the upload of a local file as an attachment's file runs or is paused.
class AttachmentUploadTaskState
{
public:
    enum Value : qint8 {
        Active = 1,
        Paused = 2,
    };

    AttachmentUploadTaskState(Value value)
        : m_value(value)
    {
    }

    static AttachmentUploadTaskState fromInt(int value);

    Value value() const { return m_value; }
    QString name() const;

    bool operator==(const AttachmentUploadTaskState& other) const { return m_value == other.m_value; }
    bool operator!=(const AttachmentUploadTaskState& other) const { return m_value != other.m_value; }

private:
    Value m_value;
};
