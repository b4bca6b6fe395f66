#pragma once

#include <QByteArray>
#include <QtGlobal>

// The identifier octets of a BER element. Tag numbers up to 127 only: the low-tag form for 0 to
// 30 and the two-octet high-tag form for 31 to 127.
class Asn1Tag
{
public:
    enum Class : qint32 {
        Universal = 0,
        Application = 1,
        ContextSpecific = 2,
        Private = 3,
    };
    enum Form : qint32 {
        Primitive = 0,
        Constructed = 1,
    };

    // The null tag, the result of a failed decode: class and form -1, number 0, so it differs
    // from every real tag.
    constexpr Asn1Tag()
        : m_isNull(true)
        , m_class(static_cast<Class>(-1))
        , m_form(static_cast<Form>(-1))
        , m_number(0)
    {
    }
    constexpr Asn1Tag(const Class& tagClass, const Form& form, quint32 number)
        : m_isNull(false)
        , m_class(tagClass)
        , m_form(form)
        , m_number(number)
    {
    }

    static const Asn1Tag NullTag;
    static const Asn1Tag BooleanTag;
    static const Asn1Tag IntegerTag;
    static const Asn1Tag EnumeratedTag;
    static const Asn1Tag OctetStringTag;
    static const Asn1Tag SequenceTag;
    static const Asn1Tag SetTag;

    // Empty for a tag number above 127.
    QByteArray toByteArray() const;
    // Decodes the identifier at the front and removes its octets; on failure the null tag and
    // the bytes unchanged. Tag number 0 and multi-octet tag numbers fail.
    static Asn1Tag fromByteArray(QByteArray* bytes);
    // The same over a view: *octets receives the number of identifier octets on success.
    static Asn1Tag decode(const char* data, qint64 size, int* octets);

    bool isNull() const { return m_isNull; }
    Class tagClass() const { return m_class; }
    Form form() const { return m_form; }
    quint32 number() const { return m_number; }

    // Class, form and number; the null flag is not compared.
    bool operator!=(const Asn1Tag& other) const
    {
        return m_class != other.m_class || m_form != other.m_form || m_number != other.m_number;
    }
    bool operator==(const Asn1Tag& other) const { return !(*this != other); }

private:
    bool m_isNull;
    Class m_class;
    Form m_form;
    quint32 m_number;
};

inline constexpr Asn1Tag Asn1Tag::NullTag{Asn1Tag::Universal, Asn1Tag::Primitive, 5};
inline constexpr Asn1Tag Asn1Tag::BooleanTag{Asn1Tag::Universal, Asn1Tag::Primitive, 1};
inline constexpr Asn1Tag Asn1Tag::IntegerTag{Asn1Tag::Universal, Asn1Tag::Primitive, 2};
inline constexpr Asn1Tag Asn1Tag::EnumeratedTag{Asn1Tag::Universal, Asn1Tag::Primitive, 10};
inline constexpr Asn1Tag Asn1Tag::OctetStringTag{Asn1Tag::Universal, Asn1Tag::Primitive, 4};
inline constexpr Asn1Tag Asn1Tag::SequenceTag{Asn1Tag::Universal, Asn1Tag::Constructed, 16};
inline constexpr Asn1Tag Asn1Tag::SetTag{Asn1Tag::Universal, Asn1Tag::Constructed, 17};
