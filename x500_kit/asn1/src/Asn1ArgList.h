#pragma once

#include "Asn1Tag.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

// A flat list of top-level BER elements: built by appending, read back by index. A SEQUENCE, SET
// or constructed choice inside it is another list, parsed only when a getter asks for it.
// m_data holds the elements back to back with no outer identifier or length; m_offsets the
// position at which every element's identifier starts.
class Asn1ArgList
{
public:
    void appendNull();
    void appendBool(bool value);
    // Two's complement, big-endian, in the fewest octets that hold the value.
    void appendInteger(int value);
    void appendEnumerated(int value);
    // The text's UTF-8 bytes.
    void appendOctetString(const QString& value);
    void appendOctetString(const QByteArray& value);
    void appendSequence(const Asn1ArgList& list);
    void appendSet(const Asn1ArgList& list);
    // A context-specific primitive element holding the text's UTF-8 bytes.
    void appendSimpleChoice(int number, const QString& text);
    // A context-specific constructed element holding the list's elements.
    void appendSequenceChoice(int number, const Asn1ArgList& list);

    // Each getter returns false and leaves *out untouched when the index is out of range, the
    // element has another type or its contents do not fit.
    // One content octet is read unsigned, two as an unsigned 16-bit number, four as a signed
    // 32-bit number; any other count fails.
    bool getInteger(qint64 index, int* out) const;
    bool getEnumerated(qint64 index, int* out) const;
    // The contents decoded as UTF-8.
    bool getOctetString(qint64 index, QString* out) const;
    bool getOctetString(qint64 index, QByteArray* out) const;
    bool getSequence(qint64 index, Asn1ArgList* out) const;
    bool getSet(qint64 index, Asn1ArgList* out) const;
    // The element's bytes whatever its tag: with its identifier and length, or its contents.
    bool getByteArray(qint64 index, bool withHeader, QByteArray* out) const;

    qint64 count() const { return m_offsets.size(); }
    QByteArray toByteArray() const { return m_data; }

    // Splits the bytes into top-level elements; succeeds only when whole elements cover them
    // exactly (empty bytes give an empty list). On failure *out is untouched.
    static bool fromByteArray(const QByteArray& bytes, Asn1ArgList* out);

private:
    void append(const Asn1Tag& tag, const QByteArray& contents);
    void appendNumber(const Asn1Tag& tag, int value);
    // The contents of the element at the index when its tag is the expected one.
    bool contents(qint64 index, const Asn1Tag& expected, qint64* start, qint64* size) const;
    bool getNumber(qint64 index, const Asn1Tag& tag, int* out) const;
    bool getList(qint64 index, const Asn1Tag& tag, Asn1ArgList* out) const;
    qint64 elementEnd(qint64 index) const;

    QList<qint64> m_offsets;
    QByteArray m_data;
};
