/*
 * Wraps the result number of a response in a small value type that compares by number. Integers
 * from outside enter through fromInt(), which checks them, while enum members convert implicitly,
 * so a code can be compared with LdapResultCode::Success directly.
 */
#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// The resultCode of an LDAP response (RFC 4511).
class LdapResultCode
{
public:
    // These are the protocol's own numbers and must not be renumbered. One octet holds them all,
    // the largest being 80.
    enum Value : quint8 {
        Success = 0,
        OperationsError = 1,
        ProtocolError = 2,
        TimeLimitExceeded = 3,
        SizeLimitExceeded = 4,
        // A Compare that was carried out answers with this code or CompareTrue, not with Success.
        CompareFalse = 5,
        CompareTrue = 6,
        AuthMethodNotSupported = 7,
        StrongerAuthRequired = 8,
        Referral = 10,
        AdminLimitExceeded = 11,
        UnavailableCriticalExtension = 12,
        ConfidentialityRequired = 13,
        SaslBindInProgress = 14,
        NoSuchAttribute = 16,
        UndefinedAttributeType = 17,
        InappropriateMatching = 18,
        ConstraintViolation = 19,
        AttributeOrValueExists = 20,
        InvalidAttributeSyntax = 21,
        NoSuchObject = 32,
        AliasProblem = 33,
        InvalidDNSyntax = 34,
        AliasDereferencingProblem = 36,
        InappropriateAuthentication = 48,
        InvalidCredentials = 49,
        InsufficientAccessRights = 50,
        Busy = 51,
        Unavailable = 52,
        UnwillingToPerform = 53,
        LoopDetect = 54,
        NamingViolation = 64,
        ObjectClassViolation = 65,
        NotAllowedOnNonLeaf = 66,
        NotAllowedOnRDN = 67,
        EntryAlreadyExists = 68,
        ObjectClassModsProhibited = 69,
        AffectsMultipleDSAs = 71,
        Other = 80,
    };

    // Not explicit, so that a bare enum member can stand where a code is expected. The default is
    // Other, so a code nobody has set doesn't read as Success.
    LdapResultCode(Value value = Other)
        : m_value(value)
    {
    }

    // True and *out set for a member; otherwise logged, false and *out untouched.
    static bool fromInt(int value, LdapResultCode* out);
    // Every member, ascending.
    static const QList<LdapResultCode>& all();

    Value value() const { return m_value; }
    QString name() const;
    // "InvalidCredentials (49)".
    QString displayName() const;

    bool operator==(const LdapResultCode& other) const { return m_value == other.m_value; }
    bool operator!=(const LdapResultCode& other) const { return m_value != other.m_value; }

private:
    Value m_value;
};
