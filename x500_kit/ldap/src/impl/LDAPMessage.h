#pragma once

#include "Asn1ArgList.h"
#include "Asn1Tag.h"

#include <QByteArray>
#include <QtGlobal>

namespace ldap_impl {

// The base of the LDAP messages that the client sends or understands (RFC 4511). The type is
// the protocolOp's application tag number.
class LDAPMessage
{
public:
    enum Type : qint32 {
        Undefined = -1,
        BindRequest = 0,
        BindResponse = 1,
        UnbindRequest = 2,
        SearchRequest = 3,
        SearchResultEntry = 4,
        SearchResultDone = 5,
        ModifyRequest = 6,
        ModifyResponse = 7,
        AddRequest = 8,
        AddResponse = 9,
        DelRequest = 10,
        DelResponse = 11,
        ModifyDNRequest = 12,
        ModifyDNResponse = 13,
        CompareRequest = 14,
        CompareResponse = 15,
    };

    // The bytes of an unhandled operation that its log line shows, in hex.
    static constexpr int LogMaxOperationBytes = 256;

    virtual ~LDAPMessage();

    // The envelope contents: the messageID element and the protocolOp element; empty for a null
    // message. No controls are written.
    virtual QByteArray toByteArray() const;
    // The protocolOp identifier: application class, constructed, number = type.
    virtual Asn1Tag toAsn1Tag() const;
    // The protocolOp contents.
    virtual Asn1ArgList toAsn1Args() const = 0;

    // A new response decoded from envelope contents, owned by the caller; null for contents that
    // do not split into a message id and an operation, and for an operation the client does not
    // handle (logged). A response whose own contents fail to decode comes back as a null message.
    static LDAPMessage* createFromByteArray(const QByteArray& envelopeContents);
    // The tag number for the application class and a number below 16, otherwise Undefined.
    static Type fromAsn1Tag(const Asn1Tag& tag);

    bool isNull() const { return m_isNull; }
    Type type() const { return m_type; }
    qint32 messageId() const { return m_messageId; }

protected:
    // The null message: type Undefined, message id -1.
    LDAPMessage() = default;
    LDAPMessage(Type type, qint32 messageId);
    LDAPMessage(const LDAPMessage&) = default;
    LDAPMessage& operator=(const LDAPMessage&) = default;

    // The messageID element, then an operation of this identifier around these contents.
    QByteArray envelopeContents(const Asn1Tag& operationTag, const QByteArray& operationContents) const;
    // For the operations written in primitive form: the operation holds the contents of the one
    // element of toAsn1Args().
    QByteArray primitiveEnvelopeContents() const;

private:
    bool m_isNull = true;
    Type m_type = Undefined;
    qint32 m_messageId = -1;
};

}  // namespace ldap_impl
