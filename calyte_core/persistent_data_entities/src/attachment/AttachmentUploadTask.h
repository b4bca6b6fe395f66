#pragma once

#include "AttachmentUploadTaskState.h"

#include <QString>
#include <QtGlobal>

// One upload of an attachment's file; the local file is read at m_filePathName. Kept
// one per attachment id.
class AttachmentUploadTask
{
public:
    AttachmentUploadTask() = default;
    AttachmentUploadTask(qint64 attachmentId, const QString& filePathName, const AttachmentUploadTaskState& state);

    bool isNull() const { return m_isNull; }
    qint64 attachmentId() const { return m_attachmentId; }
    const QString& filePathName() const { return m_filePathName; }
    AttachmentUploadTaskState state() const { return m_state; }

    QString toString() const;

    bool operator==(const AttachmentUploadTask& other) const
    {
        return m_isNull == other.m_isNull && m_attachmentId == other.m_attachmentId
            && m_filePathName == other.m_filePathName && m_state == other.m_state;
    }
    bool operator!=(const AttachmentUploadTask& other) const { return !(*this == other); }

private:
    bool m_isNull = true;
    qint64 m_attachmentId = 0;
    QString m_filePathName;
    AttachmentUploadTaskState m_state = AttachmentUploadTaskState::Active;
};
