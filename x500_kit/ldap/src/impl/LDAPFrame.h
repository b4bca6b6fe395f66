#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace ldap_impl {

class LDAPMessage;

// The identifier of the LDAPMessage envelope, a universal constructed SEQUENCE: 30.
extern const QByteArray LDAPEnvelopeSignature;

// One LDAPMessage envelope: its contents, the messageID element and the protocolOp element.
class LDAPFrame
{
public:
    // An envelope whose contents declare more than this is refused.
    static constexpr quint32 MaxEnvelopeContentsLength = 16 * 1024 * 1024;
    // Bytes without an envelope identifier that a receive buffer keeps.
    static constexpr qsizetype MaxBytesWithoutSignature = 1024;

    // The null frame.
    LDAPFrame() = default;

    static LDAPFrame fromMessage(const LDAPMessage* message);
    // 30, the length octets and the contents; empty for the null frame.
    QByteArray toByteArray() const;

    // Cuts the first whole envelope out of the receive buffer, after dropping the bytes in front
    // of its identifier; the null frame while none is complete. Only the envelope's identifier and
    // length are read, so a complete envelope comes out at once, whatever follows it.
    // *isProtocolError (when given) is set to whether the buffer holds an envelope that can never
    // be read: a length that is indefinite, has three or more than four octets, or exceeds
    // MaxEnvelopeContentsLength. The buffer is then emptied, for the caller to end the
    // connection; the bytes are never waited for.
    static LDAPFrame fromByteArray(QByteArray* buffer, bool* isProtocolError = nullptr);

    bool isNull() const { return m_isNull; }
    const QByteArray& data() const { return m_data; }

private:
    explicit LDAPFrame(const QByteArray& data)
        : m_isNull(false)
        , m_data(data)
    {
    }

    bool m_isNull = true;
    QByteArray m_data;
};

}  // namespace ldap_impl
