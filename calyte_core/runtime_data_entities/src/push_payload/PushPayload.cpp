/*
 * Builds the text and the two JSON forms of each kind of push. The base class supplies type,
 * server id and recipient; a subclass usually takes the base result and inserts its own keys. The
 * full form adds titles, bodies and names, while the clear form adds ids alone. The call push
 * differs: its clear form is put together separately, and its full form repeats the ids under
 * prefixed keys. A new field therefore has to be placed deliberately in one form or in both.
 */
#include "PushPayload.h"

#include "StringUtil.h"
#include "ToStringHelper.h"

namespace {

// Ids go out as decimal strings because many JSON readers hold numbers as doubles, which are exact
// only up to 2^53: 9007199254740993 would come back as 9007199254740992.
QString idText(qint64 id)
{
    return QString::number(id);
}

}  // namespace

PushPayload::PushPayload(const PushPayloadType& type, const QByteArray& serverId, qint64 recipientUserId)
    : m_type(type)
    , m_serverId(serverId)
    , m_recipientUserId(recipientUserId)
{
}

// Two lowercase hex digits per byte, so the bytes 0A FF become "0aff". The raw bytes need not be
// valid text and could not go into a JSON string as they are.
QString PushPayload::serverIdText() const
{
    return QString::fromLatin1(m_serverId.toHex());
}

QString PushPayload::toString() const
{
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(Q_FUNC_INFO));
    helper.append(QStringLiteral("m_type"), QString::number(m_type.value()));
    // The helper gets the raw bytes here; the hex form of serverIdText() is used for the JSON
    // keys.
    helper.append(QStringLiteral("m_serverId"), m_serverId);
    helper.append(QStringLiteral("m_recipientUserId"), idText(m_recipientUserId));
    return helper.toString();
}

// The class name in the call switches off virtual dispatch. A plain toJson() would run the
// subclass's override and put its title and body into the clear form. It also means that a key
// added to the base toJson() appears in the clear form of every subclass that builds on this
// method.
QJsonObject PushPayload::nonsensitiveDataToJson() const
{
    return PushPayload::toJson();
}

QJsonObject PushPayload::toJson() const
{
    return QJsonObject{
        {QStringLiteral("type"), QString::number(m_type.value())},
        {QStringLiteral("serverId"), serverIdText()},
        {QStringLiteral("recipientUserId"), idText(m_recipientUserId)},
    };
}

// The subclass fixes the type itself, so a caller cannot pair these fields with another kind.
// There is no override of nonsensitiveDataToJson(), so the clear form of a test push has just the
// base keys: type, serverId and recipientUserId.
TestPushPayload::TestPushPayload(const QByteArray& serverId, qint64 recipientUserId, const QString& title,
                                 const QString& body)
    : PushPayload(PushPayloadType::Test, serverId, recipientUserId)
    , m_title(title)
    , m_body(body)
{
}

const QString& TestPushPayload::defaultBody()
{
    // A function-local static is created on first use, once even with several threads, and lives
    // on, which makes returning a reference valid.
    static const QString body = QStringLiteral("Test Push Notification");
    return body;
}

QString TestPushPayload::toString() const
{
    // The base text is passed in as well, so type, server id and recipient appear along with the
    // subclass's fields.
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(Q_FUNC_INFO), PushPayload::toString());
    helper.append(QStringLiteral("m_title"), m_title);
    helper.append(QStringLiteral("m_body"), m_body);
    return helper.toString();
}

QJsonObject TestPushPayload::toJson() const
{
    // The explicit base call is needed: an unqualified toJson() would call this method again
    // without end.
    QJsonObject json = PushPayload::toJson();
    json.insert(QStringLiteral("title"), m_title);
    json.insert(QStringLiteral("body"), m_body);
    return json;
}

TextMessagePushPayload::TextMessagePushPayload(const QByteArray& serverId, qint64 recipientUserId,
                                               const QString& title, const QString& body, qint64 roomId,
                                               qint64 textMessageId)
    : PushPayload(PushPayloadType::TextMessage, serverId, recipientUserId)
    , m_title(title)
    , m_body(body)
    , m_roomId(roomId)
    , m_textMessageId(textMessageId)
{
}

const QString& TextMessagePushPayload::defaultBody()
{
    static const QString body = QStringLiteral("You have a new message");
    return body;
}

// Unlike the clear JSON form, this text contains the title and body of the message, which matters
// wherever it is written.
QString TextMessagePushPayload::toString() const
{
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(Q_FUNC_INFO), PushPayload::toString());
    helper.append(QStringLiteral("m_title"), m_title);
    helper.append(QStringLiteral("m_body"), m_body);
    helper.append(QStringLiteral("m_roomId"), idText(m_roomId));
    helper.append(QStringLiteral("m_textMessageId"), idText(m_textMessageId));
    return helper.toString();
}

QJsonObject TextMessagePushPayload::nonsensitiveDataToJson() const
{
    // Starts from the base's clear form, not from this class's toJson(), so title and body stay
    // out. For room 5 and message 12 it adds "roomId": "5" and "textMessageId": "12".
    QJsonObject json = PushPayload::nonsensitiveDataToJson();
    json.insert(QStringLiteral("roomId"), idText(m_roomId));
    json.insert(QStringLiteral("textMessageId"), idText(m_textMessageId));
    return json;
}

QJsonObject TextMessagePushPayload::toJson() const
{
    QJsonObject json = PushPayload::toJson();
    json.insert(QStringLiteral("title"), m_title);
    json.insert(QStringLiteral("body"), m_body);
    // The two ids use the same key names as in the clear form, so a client can read them alike
    // from either object.
    json.insert(QStringLiteral("roomId"), idText(m_roomId));
    json.insert(QStringLiteral("textMessageId"), idText(m_textMessageId));
    return json;
}

NudgePushPayload::NudgePushPayload(const QByteArray& serverId, qint64 recipientUserId, const QString& title,
                                   const QString& body, qint64 roomId, qint64 senderUserId)
    : PushPayload(PushPayloadType::Nudge, serverId, recipientUserId)
    , m_title(title)
    , m_body(body)
    , m_roomId(roomId)
    , m_senderUserId(senderUserId)
{
}

const QString& NudgePushPayload::defaultBody()
{
    static const QString body = QStringLiteral("Someone is nudging you");
    return body;
}

QString NudgePushPayload::toString() const
{
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(Q_FUNC_INFO), PushPayload::toString());
    helper.append(QStringLiteral("m_title"), m_title);
    helper.append(QStringLiteral("m_body"), m_body);
    helper.append(QStringLiteral("m_roomId"), idText(m_roomId));
    helper.append(QStringLiteral("m_senderUserId"), idText(m_senderUserId));
    return helper.toString();
}

// Says who nudges and in which room by id alone; the title and body are left to toJson().
QJsonObject NudgePushPayload::nonsensitiveDataToJson() const
{
    QJsonObject json = PushPayload::nonsensitiveDataToJson();
    json.insert(QStringLiteral("roomId"), idText(m_roomId));
    json.insert(QStringLiteral("senderUserId"), idText(m_senderUserId));
    return json;
}

QJsonObject NudgePushPayload::toJson() const
{
    // The recipient comes from the base under recipientUserId, while senderUserId below names the
    // other side of the nudge.
    QJsonObject json = PushPayload::toJson();
    json.insert(QStringLiteral("title"), m_title);
    json.insert(QStringLiteral("body"), m_body);
    json.insert(QStringLiteral("roomId"), idText(m_roomId));
    json.insert(QStringLiteral("senderUserId"), idText(m_senderUserId));
    return json;
}

// A call push has no title or body and no default text; the caller's name takes their place and
// may be empty.
VoIpPushPayload::VoIpPushPayload(const QByteArray& serverId, qint64 recipientUserId, const QString& callerUserName,
                                 qint64 callerUserId, qint64 roomId)
    : PushPayload(PushPayloadType::VoIp, serverId, recipientUserId)
    , m_callerUserName(callerUserName)
    , m_callerUserId(callerUserId)
    , m_roomId(roomId)
{
}

QString VoIpPushPayload::toString() const
{
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(Q_FUNC_INFO), PushPayload::toString());
    helper.append(QStringLiteral("m_callerUserName"), m_callerUserName);
    helper.append(QStringLiteral("m_callerUserId"), idText(m_callerUserId));
    helper.append(QStringLiteral("m_roomId"), idText(m_roomId));
    return helper.toString();
}

// Built anew rather than from the base: this form travels in the clear, so it names the callee
// apart from the recipient key and never carries the caller's name.
QJsonObject VoIpPushPayload::nonsensitiveDataToJson() const
{
    // Since the base form is not used, a key added there does not show up here and must be
    // repeated by hand. A call from user 7 to user 9 in room 3 gives type "4", callerUserId "7",
    // calleeUserId "9" and roomId "3", besides the server id.
    return QJsonObject{
        {QStringLiteral("type"), QString::number(type().value())},
        {QStringLiteral("serverId"), serverIdText()},
        {QStringLiteral("callerUserId"), idText(m_callerUserId)},
        {QStringLiteral("calleeUserId"), idText(recipientUserId())},
        {QStringLiteral("roomId"), idText(m_roomId)},
    };
}

QJsonObject VoIpPushPayload::toJson() const
{
    // The base keys stay, so the recipient and the server id each appear twice: once plain and
    // once with the callkit prefix. The dot is part of the key; the object is flat, with no nested
    // callkit object.
    QJsonObject json = PushPayload::toJson();
    json.insert(QStringLiteral("callkit.messageType"), QStringLiteral("incoming-call"));
    json.insert(QStringLiteral("callkit.serverId"), serverIdText());
    json.insert(QStringLiteral("callkit.callerUserId"), idText(m_callerUserId));
    json.insert(QStringLiteral("callkit.calleeUserId"), idText(recipientUserId()));
    json.insert(QStringLiteral("callkit.roomId"), idText(m_roomId));
    // With an empty name the key is missing altogether rather than present with an empty string,
    // so a reader must cope with its absence.
    if (!m_callerUserName.isEmpty())
        json.insert(QStringLiteral("callkit.callerUserName"), m_callerUserName);
    return json;
}
