/*
 * Encodes requests into envelope contents and decodes envelope contents into response objects. On
 * the way out, toByteArray combines the message id with the tag and arguments that the subclass
 * supplies through virtual methods; LDAPFrame adds the outer header afterwards. On the way in,
 * createFromByteArray splits off the id, strips the operation's tag and length, and lets the tag
 * choose the response class that decodes the rest.
 */
#include "LDAPMessage.h"

#include "Asn1Length.h"
#include "LDAPMessageAddResponse.h"
#include "LDAPMessageBindResponse.h"
#include "LDAPMessageCompareResponse.h"
#include "LDAPMessageDeleteResponse.h"
#include "LDAPMessageModifyDNResponse.h"
#include "LDAPMessageModifyResponse.h"
#include "LDAPMessageSearchResultDone.h"
#include "LDAPMessageSearchResultEntry.h"
#include "LDAPMessageTypeList.h"

#include <QDebug>

namespace ldap_impl {

namespace {

constexpr quint32 ApplicationTypeCount = 16;

// The head of peer bytes in hex, with the count of those left out.
QString boundedHex(const QByteArray& bytes)
{
    QString text = QString::fromLatin1(bytes.left(LDAPMessage::LogMaxOperationBytes).toHex());
    // For 300 bytes, 256 are shown in hex, followed by " ... 44 more bytes".
    if (bytes.size() > LDAPMessage::LogMaxOperationBytes)
        text += QStringLiteral(" ... ") + QString::number(bytes.size() - LDAPMessage::LogMaxOperationBytes)
            + QStringLiteral(" more bytes");
    return text;
}

}  // namespace

LDAPMessage::LDAPMessage(Type type, qint32 messageId)
    : m_isNull(false)
    , m_type(type)
    , m_messageId(messageId)
{
}

LDAPMessage::~LDAPMessage() = default;

Asn1Tag LDAPMessage::toAsn1Tag() const
{
    return Asn1Tag(Asn1Tag::Application, Asn1Tag::Constructed, static_cast<quint32>(m_type));
}

QByteArray LDAPMessage::toByteArray() const
{
    if (m_isNull)
        return QByteArray();
    return envelopeContents(toAsn1Tag(), toAsn1Args().toByteArray());
}

QByteArray LDAPMessage::envelopeContents(const Asn1Tag& operationTag, const QByteArray& operationContents) const
{
    Asn1ArgList messageId;
    messageId.appendInteger(m_messageId);
    // The length covers the operation contents alone; neither the message id nor the operation's
    // own tag counts towards it.
    return messageId.toByteArray() + operationTag.toByteArray()
        + Asn1Length::fromValue(static_cast<quint32>(operationContents.size())).toByteArray() + operationContents;
}

QByteArray LDAPMessage::primitiveEnvelopeContents() const
{
    if (m_isNull)
        return QByteArray();
    QByteArray contents;
    // Passing false fetches the element without its own tag and length, because the operation's
    // identifier replaces them: an octet string 04 02 61 62 in a delete request becomes 4A 02 61
    // 62.
    toAsn1Args().getByteArray(0, false, &contents);
    return envelopeContents(toAsn1Tag(), contents);
}

LDAPMessage::Type LDAPMessage::fromAsn1Tag(const Asn1Tag& tag)
{
    // The bound keeps the cast within the enumerators. An extended response, application tag 24,
    // therefore becomes Undefined.
    if (tag.tagClass() != Asn1Tag::Application || tag.number() >= ApplicationTypeCount)
        return Undefined;
    return static_cast<Type>(tag.number());
}

LDAPMessage* LDAPMessage::createFromByteArray(const QByteArray& envelopeContents)
{
    Asn1ArgList envelope;
    int messageId = 0;
    QByteArray operation;
    // A message id is 0 to 2^31 - 1.
    if (!Asn1ArgList::fromByteArray(envelopeContents, &envelope) || !envelope.getInteger(0, &messageId)
        || messageId < 0 || !envelope.getByteArray(1, true, &operation))
        return nullptr;

    // Reading the tag and length consumes bytes from the front, so it works on a copy; operation
    // stays whole for the log line below.
    QByteArray rest = operation;
    const Asn1Tag tag = Asn1Tag::fromByteArray(&rest);
    if (tag.isNull() || Asn1Length::fromByteArray(&rest).isNull())
        return nullptr;
    Asn1ArgList contents;
    if (!Asn1ArgList::fromByteArray(rest, &contents))
        return nullptr;

    // Request tags such as 3 map to a valid type but have no case in the response list, so they
    // reach the default branch together with Undefined.
    switch (fromAsn1Tag(tag)) {
#define LDAP_DECODE_RESPONSE(type, Class) \
    case type:                            \
        return new Class(Class::fromAsn1Args(messageId, contents));
        LDAP_RESPONSE_MESSAGE_LIST(LDAP_DECODE_RESPONSE)
#undef LDAP_DECODE_RESPONSE
    default:
        qCritical().noquote() << "Unhandled LDAPMessage: " + boundedHex(operation);
        return nullptr;
    }
}

}  // namespace ldap_impl
