#pragma once

#include "PermissionWatcher.h"
#include "TextMessageType.h"

// Writing a text message into a room, in the main thread or as a comment: the right to send
// there, and for an issue or a meeting the right to create one.
class CreateTextMessagePermissionWatcher : public PermissionWatcher
{
    Q_OBJECT

public:
    // A Regular message.
    CreateTextMessagePermissionWatcher(qint64 roomId, bool isComment, qint64 requesterUserId, Engine* engine,
                                       QObject* parent = nullptr);
    CreateTextMessagePermissionWatcher(qint64 roomId, bool isComment, const TextMessageType& textMessageType,
                                       qint64 requesterUserId, Engine* engine, QObject* parent = nullptr);

    PermissionWatcher* clone(QObject* parent) const override;
    Permission determinePermission() const override;

private:
    qint64 m_roomId;
    bool m_isComment;
    TextMessageType m_textMessageType;
};
