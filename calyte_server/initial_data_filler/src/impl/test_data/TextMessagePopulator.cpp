/*
 * Creates the configured number of text messages, one per createNextEntity() call, each in a
 * random room with an author and read marks drawn from that room's members. The rooms are taken in
 * the constructor and must exist by then, while the text files are opened only in prepare().
 * m_counter numbers the message being made and also sets its date. The IDs of top-level messages
 * are remembered per room, so that later messages can become comments on them.
 */
#include "TextMessagePopulator.h"

#include "CalyteServer.h"
#include "Engine.h"
#include "IssueStatus.h"
#include "IssueType.h"
#include "TestDataFillerContext.h"
#include "TextMessage.h"
#include "Util.h"

#include <QDateTime>
#include <QDebug>

namespace initial_data_filler_impl {

namespace {

template <typename T>
T randomElement(const FlatSet<T>& values)
{
    return values.at(Util::randomBounded(values.size()));
}

}  // namespace

TextMessagePopulator::TextMessagePopulator(TestDataFillerContext* context)
    : TestDataPopulator(context, "### Creating text messages...", 10, false)
    , m_roomIdRandomizer(context->server()->engine()->roomEngine()->allRooms().roomIds())
{
    m_stats = Stats(QStringLiteral("text messages"), context->config().totalNumberOfTextMessages());
}

TextMessagePopulator::~TextMessagePopulator() = default;

void TextMessagePopulator::prepare()
{
    m_textSource = std::make_unique<TextSource>(m_context->config().textsDirs());
}

bool TextMessagePopulator::createNextEntity()
{
    // Advanced before the check, so k runs from 1 to the total and createTextMessage() sees the
    // number of the message it makes.
    const qint32 k = ++m_counter;
    if (k > m_context->config().totalNumberOfTextMessages())
        return false;
    if (m_roomIdRandomizer.isEmpty()) {
        qCritical() << "No rooms for text messages: no text message is created";
        return false;
    }
    createTextMessage(m_textSource->nextLine());
    m_stats.onEntityCreated();
    return true;
}

void TextMessagePopulator::createTextMessage(const QString& text)
{
    const qint64 c = m_context->config().totalNumberOfTextMessages();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Message k of c is dated (1 - k/c) of a year back: with c = 4, the first lies 0.75 years
    // before now and the fourth at now.
    const qint64 created = qint64(double(now) - (1.0 - double(m_counter) / double(c)) * double(YearMs));
    qint64 lastEdited = created;
    if (Util::randomDecision(0.2))
        lastEdited += Util::randomBounded(MaxEditDelayMs);
    // Starts from lastEdited, not created, which keeps created <= lastEdited <= lastModified.
    qint64 lastModified = lastEdited;
    if (Util::randomDecision(0.2))
        lastModified += Util::randomBounded(MaxEditDelayMs);
    const qint64 roomId = m_roomIdRandomizer.randomRoomId();

    TextMessageProperties properties;
    properties.setLastEditedUtcMillis(lastEdited);
    Engine* engine = m_context->server()->engine();
    const FlatSet<qint64> memberIds = engine->userToRoomRelationEngine()->userIdsByRoomId(roomId);
    // The window ends an hour after creation but not later than the present. The outer qMax keeps
    // it at least 1 ms long: a message created just now is read at its creation time.
    const qint64 readUntil = qMax(qMin(created + ReadWindowMs, QDateTime::currentMSecsSinceEpoch()), created + 1);
    for (const qint64 memberId : memberIds) {
        if (Util::randomDecision(0.9))
            properties.textMessageReadTimestamps().insert(memberId, created + Util::randomBounded(readUntil - created));
    }

    // A message that asks for a parent still becomes top-level (0) when the draw finds no
    // candidate in the room.
    const qint64 parentId = Util::randomDecision(0.5) ? m_topLevelTextMessageIds.randomParentTextMessageId(roomId) : 0;
    TextMessageEngine* textMessageEngine = engine->textMessageEngine();
    const qint64 textMessageId = textMessageEngine->nextTextMessageId();
    TextMessage textMessage(textMessageId, randomUserIdInRoom(roomId), roomId, parentId, TextMessageType::Regular,
                            TextMarkupType::TextPlain, text, properties, created, lastModified);
    // Comments are not remembered as possible parents, so discussions stay one level deep; only
    // top-level messages can become issues.
    if (parentId == 0) {
        m_topLevelTextMessageIds.insert(roomId, textMessageId);
        if (Util::randomDecision(0.2))
            turnIntoIssue(&textMessage);
    }
    // Comes last because turnIntoIssue() changes the local object.
    textMessageEngine->createTextMessage(textMessage);
}

void TextMessagePopulator::turnIntoIssue(TextMessage* textMessage) const
{
    textMessage->setTextMessageType(TextMessageType::Issue);
    TextMessageProperties& properties = textMessage->properties();
    properties.setIssueType(randomElement(IssueType::all()));
    properties.setIssueStatus(randomElement(IssueStatus::all()));
    properties.setIssueAssignees(randomUserIdsInRoom(textMessage->roomId(), 0, 5));
}

qint64 TextMessagePopulator::randomUserIdInRoom(qint64 roomId) const
{
    const FlatSet<qint64> userIds = randomUserIdsInRoom(roomId, 1, 1);
    return userIds.isEmpty() ? -1 : userIds.first();
}

FlatSet<qint64> TextMessagePopulator::randomUserIdsInRoom(qint64 roomId, qint64 min, qint64 max) const
{
    if (max < 1)
        return {};
    QList<qint64> remaining =
        m_context->server()->engine()->userToRoomRelationEngine()->userIdsByRoomId(roomId).toList();
    if (remaining.isEmpty())
        return {};
    const qint64 count = Util::randomBetween(min, max);
    QList<qint64> drawn;
    // takeAt() removes each drawn member, so nobody is drawn twice.
    while (drawn.size() < count && !remaining.isEmpty())
        drawn.append(remaining.takeAt(Util::randomBounded(remaining.size())));
    return FlatSet<qint64>(drawn);
}

}  // namespace initial_data_filler_impl
