/*
 * Gives the text message tests a small fixed world of users, rooms and relations, together with a
 * log that turns engine events into short readable lines. The log listens to the engine's
 * engineEvent signal, picks a line format from the event type and appends to one list, so tests
 * can check which events came and in what order. The fixture connects the log after its rows are
 * stored and destroys it before the base teardown, which keeps setup and teardown out of the list.
 */
#pragma once

#include "AttachmentDeletedEngineEvent.h"
#include "EngineTestSupport.h"
#include "StoredRows.h"
#include "TextMessage.h"
#include "TextMessageDeletedEngineEvent.h"
#include "TextMessagesCreatedEngineEvent.h"
#include "TextMessagesUpdatedEngineEvent.h"

#include <QStringList>

namespace engine_test {

// The text message events as short lines that name the messages: "deleted 2",
// "attachment 7 of 2 deleted", "created {4,5} new", "created {4} synced", "updated {6} was {6}".
class TextMessageEventLog : public QObject
{
public:
    explicit TextMessageEventLog(Engine* engine)
    {
        // Connecting to a member function pointer works without Q_OBJECT in this class. Sender and
        // receiver being QObjects, the connection ends by itself when either one is destroyed.
        connect(engine, &Engine::engineEvent, this, &TextMessageEventLog::record);
    }

    QStringList lines;
    // The sets of the last updated event.
    TextMessageSet lastUpdated;
    // Both sets are overwritten by the next updated event, while the lines keep the whole
    // sequence.
    TextMessageSet lastUpdatedOld;

private:
    // Ids appear in the iteration order of the set, for example "{4,5}", and an empty set gives
    // "{}".
    static QString ids(const TextMessageSet& textMessages)
    {
        QStringList ids;
        for (const TextMessage& textMessage : textMessages)
            ids.append(QString::number(textMessage.textMessageId()));
        return QLatin1Char('{') + ids.join(QLatin1Char(',')) + QLatin1Char('}');
    }

    void record(const EngineEvent& event)
    {
        // The type value decides the downcast, so each cast below relies on the event class
        // matching its type.
        switch (event.type().value()) {
        case EngineEventType::TextMessageDeleted:
            lines.append(QStringLiteral("deleted %1").arg(
                static_cast<const TextMessageDeletedEngineEvent&>(event).textMessage().textMessageId()));
            break;
        case EngineEventType::AttachmentDeleted: {
            const auto& deleted = static_cast<const AttachmentDeletedEngineEvent&>(event);
            lines.append(QStringLiteral("attachment %1 of %2 deleted")
                             .arg(deleted.attachmentId())
                             .arg(deleted.textMessageId()));
            break;
        }
        case EngineEventType::TextMessagesCreated: {
            const auto& created = static_cast<const TextMessagesCreatedEngineEvent&>(event);
            // Both values go into one arg call, which fills %1 and %2 in a single pass.
            lines.append(QStringLiteral("created %1 %2")
                             .arg(ids(created.textMessages()),
                                  created.isNewlyCreated() ? QStringLiteral("new") : QStringLiteral("synced")));
            break;
        }
        case EngineEventType::TextMessagesUpdated: {
            const auto& updated = static_cast<const TextMessagesUpdatedEngineEvent&>(event);
            lastUpdated = updated.textMessages();
            lastUpdatedOld = updated.oldTextMessages();
            lines.append(
                QStringLiteral("updated %1 was %2").arg(ids(updated.textMessages()), ids(updated.oldTextMessages())));
            break;
        }
        // Other events are logged by their type name instead of being dropped, so an unexpected
        // one makes a comparison of the lines fail.
        default:
            lines.append(event.type().name());
            break;
        }
    }
};

// Users 1 to 3, rooms 10 and 20; users 1 and 2 in room 10, users 2 and 3 in room 20.
class TextMessageEngineTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // User 2 is the one in both rooms, while users 1 and 3 share no room, which lets tests
        // tell members from outsiders.
        storeUsers({1, 2, 3});
        storeRooms({10, 20});
        storeRelation(1, 10);
        storeRelation(2, 10);
        storeRelation(2, 20);
        storeRelation(3, 20);
        m_log = std::make_unique<TextMessageEventLog>(engine());
    }

    void TearDown() override
    {
        // Destroying the log disconnects it, so events raised during the base teardown are not
        // recorded.
        m_log.reset();
        EngineTest::TearDown();
    }

    TextMessageEngine* messages() const { return engine()->textMessageEngine(); }
    TextMessage stored(qint64 textMessageId) const
    {
        return storage()->textMessageDao()->findTextMessageByTextMessageId(textMessageId);
    }
    // Stored through the DAO, without an event.
    void store(const TextMessage& textMessage) { storage()->textMessageDao()->insertTextMessage(textMessage); }
    const QStringList& lines() const { return m_log->lines; }
    TextMessageEventLog* events() const { return m_log.get(); }

private:
    std::unique_ptr<TextMessageEventLog> m_log;
};

}  // namespace engine_test
