#pragma once

#include "EntityIdToLastModifiedMap.h"
#include "TextMessagePagesRequest.h"
#include "TextMessagePagesResponse.h"

#include <QObject>
#include <QRunnable>

namespace network_message_processor_impl {

// Cuts a room's id -> last-modified map into checksummed pages on a pool thread. It works on
// its own copies only; the pool deletes it after run().
class CreateTextMessagePagesResponseTask : public QObject, public QRunnable
{
    Q_OBJECT

public:
    CreateTextMessagePagesResponseTask(const client_server_protocol::TextMessagePagesRequest& request,
                                       const EntityIdToLastModifiedMap& textMessageIdToLastModifiedMap);

    void run() override;

signals:
    // The receiver takes the response over.
    void done(client_server_protocol::TextMessagePagesResponse* response);

private:
    const client_server_protocol::TextMessagePagesRequest m_request;
    const EntityIdToLastModifiedMap m_textMessageIdToLastModifiedMap;
};

}  // namespace network_message_processor_impl
