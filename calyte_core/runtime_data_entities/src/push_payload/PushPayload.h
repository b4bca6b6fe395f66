#pragma once

#include "PushPayloadType.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QtGlobal>

// The content of one push. toJson() is the full form, which the push clients encipher with the
// recipient session's key; nonsensitiveDataToJson() holds only kinds and ids and travels in the
// clear. Every value of both forms is a JSON string, so either object also serves as an FCM data
// map; the key names are shared with the mobile clients.
class PushPayload
{
public:
    PushPayload(const PushPayloadType& type, const QByteArray& serverId, qint64 recipientUserId);
    virtual ~PushPayload() = default;
    PushPayload(const PushPayload&) = default;
    PushPayload& operator=(const PushPayload&) = default;

    virtual QString toString() const;
    virtual QJsonObject nonsensitiveDataToJson() const;
    virtual QJsonObject toJson() const;

    PushPayloadType type() const { return m_type; }
    const QByteArray& serverId() const { return m_serverId; }
    qint64 recipientUserId() const { return m_recipientUserId; }

protected:
    QString serverIdText() const;

private:
    PushPayloadType m_type;
    QByteArray m_serverId;
    qint64 m_recipientUserId;
};

class TestPushPayload : public PushPayload
{
public:
    TestPushPayload(const QByteArray& serverId, qint64 recipientUserId, const QString& title, const QString& body);

    // The visible text of an APNs alert; the real title and body travel only enciphered.
    static const QString& defaultBody();

    const QString& title() const { return m_title; }
    const QString& body() const { return m_body; }

    QString toString() const override;
    QJsonObject toJson() const override;

private:
    QString m_title;
    QString m_body;
};

class TextMessagePushPayload : public PushPayload
{
public:
    TextMessagePushPayload(const QByteArray& serverId, qint64 recipientUserId, const QString& title,
                           const QString& body, qint64 roomId, qint64 textMessageId);

    static const QString& defaultBody();

    const QString& title() const { return m_title; }
    const QString& body() const { return m_body; }
    qint64 roomId() const { return m_roomId; }
    qint64 textMessageId() const { return m_textMessageId; }

    QString toString() const override;
    QJsonObject nonsensitiveDataToJson() const override;
    QJsonObject toJson() const override;

private:
    QString m_title;
    QString m_body;
    qint64 m_roomId;
    qint64 m_textMessageId;
};

class NudgePushPayload : public PushPayload
{
public:
    NudgePushPayload(const QByteArray& serverId, qint64 recipientUserId, const QString& title, const QString& body,
                     qint64 roomId, qint64 senderUserId);

    static const QString& defaultBody();

    const QString& title() const { return m_title; }
    const QString& body() const { return m_body; }
    qint64 roomId() const { return m_roomId; }
    qint64 senderUserId() const { return m_senderUserId; }

    QString toString() const override;
    QJsonObject nonsensitiveDataToJson() const override;
    QJsonObject toJson() const override;

private:
    QString m_title;
    QString m_body;
    qint64 m_roomId;
    qint64 m_senderUserId;
};

class VoIpPushPayload : public PushPayload
{
public:
    VoIpPushPayload(const QByteArray& serverId, qint64 recipientUserId, const QString& callerUserName,
                    qint64 callerUserId, qint64 roomId);

    const QString& callerUserName() const { return m_callerUserName; }
    qint64 callerUserId() const { return m_callerUserId; }
    qint64 roomId() const { return m_roomId; }

    QString toString() const override;
    QJsonObject nonsensitiveDataToJson() const override;
    QJsonObject toJson() const override;

private:
    QString m_callerUserName;
    qint64 m_callerUserId;
    qint64 m_roomId;
};
