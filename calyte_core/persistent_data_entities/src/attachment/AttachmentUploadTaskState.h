#pragma once

#include "EnumerationValues.h"

#include <QString>
#include <QtGlobal>

// The values with their numbers, X(name, number).
#define ATTACHMENT_UPLOAD_TASK_STATE_VALUES(X) \
    X(Active, 1)                               \
    X(Paused, 2)

// Whether the upload of a local file as an attachment's file runs or is paused.
class AttachmentUploadTaskState
{
public:
    enum Value : qint8 { ATTACHMENT_UPLOAD_TASK_STATE_VALUES(ENUMERATION_VALUE) };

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
