#pragma once

#include "PermissionWatcher.h"
#include "TextMessageType.h"

// Editing a text message, optionally changing its type: an active administrator who is a member
// of its room, a moderator of the room, or its author with the right to edit his own messages.
class UpdateTextMessagePermissionWatcher : public PermissionWatcher
{
    Q_OBJECT

public:
    // The type stays as it is.
    UpdateTextMessagePermissionWatcher(qint64 textMessageId, qint64 requesterUserId, Engine* engine,
                                       QObject* parent = nullptr);
    UpdateTextMessagePermissionWatcher(qint64 textMessageId, const TextMessageType& newTextMessageType,
                                       qint64 requesterUserId, Engine* engine, QObject* parent = nullptr);

    PermissionWatcher* clone(QObject* parent) const override;
    Permission determinePermission() const override;

private:
    qint64 m_textMessageId;
    bool m_hasTextMessageType;
    TextMessageType m_textMessageType;
};
