#pragma once

#include "EnumerationValues.h"

#include <QString>
#include <QtGlobal>

// The values with their numbers, X(name, number).
#define ATTACHMENT_DOWNLOAD_TASK_STATE_VALUES(X) \
    X(Active, 1)                                 \
    X(Paused, 2)                                 \
    X(Completed, 3)

// Whether the download of an attachment's file into a local file runs, is paused or is done.
class AttachmentDownloadTaskState
{
public:
    enum Value : qint8 { ATTACHMENT_DOWNLOAD_TASK_STATE_VALUES(ENUMERATION_VALUE) };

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
