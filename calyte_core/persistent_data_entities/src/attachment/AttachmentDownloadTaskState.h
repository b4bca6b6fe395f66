#pragma once

#include <QString>
#include <QtGlobal>

// Whether the download of an attachment's file into a local file runs, is paused or is done.
class AttachmentDownloadTaskState
{
public:
    enum Value : qint8 {
        Active = 1,
        Paused = 2,
        Completed = 3,
    };

    AttachmentDownloadTaskState(Value value)
        : m_value(value)
    {
    }

    static AttachmentDownloadTaskState fromInt(int value);

    Value value() const { return m_value; }
    QString name() const;

    bool operator==(const AttachmentDownloadTaskState& other) const { return m_value == other.m_value; }
    bool operator!=(const AttachmentDownloadTaskState& other) const { return m_value != other.m_value; }

private:
    Value m_value;
};
