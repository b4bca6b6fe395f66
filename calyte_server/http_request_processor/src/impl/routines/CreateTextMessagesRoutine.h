#pragma once

#include "AttachmentInfoList.h"
#include "NativeRequestRoutine.h"

#include <QList>

namespace http_request_processor_impl {

// Posts one text, with its own copy of every file, into each room in order. The first error
// ends it; what was created before stays.
class CreateTextMessagesRoutine : public NativeRequestRoutine
{
    Q_OBJECT

public:
    CreateTextMessagesRoutine(CalyteHttpRequestContext* context, const QList<qint64>& roomIds, const QString& text, const AttachmentInfoList& list);

    void startAndDeleteLater() override;

private:
    void startNextRoom();
    void onTextMessageCreated(qint64 roomId, qint64 textMessageId);

    const QList<qint64> m_roomIds;
    int m_nextIndex = 0;
    const QString m_text;
    const AttachmentInfoList m_list;
};

}  // namespace http_request_processor_impl
