#pragma once

// The body of a message class, declared once. A class derives from RequestOf, ResponseOf or
// NetworkMessageOf (of itself) and lists its body items in a static body(); writing (toArgs()),
// reading (fromArgs()) with its log lines, the text (toString()) and the copy follow from that
// list. Members are plain members with in-class defaults: a default-constructed object is the
// null object, and an item absent from a body takes its member's default unless the item names
// another one.
//
//   class LoginRequest : public RequestOf<LoginRequest>
//   {
//   public:
//       LoginRequest() = default;                      // the null object
//       LoginRequest(int requestId, const QString& userName, ...);
//       const QString& userName() const { return m_userName; }
//       ...
//       static auto body()
//       {
//           return declareBody(CALYTE_ITEM(m_userName),
//                              CALYTE_ITEM(m_password).password(),
//                              CALYTE_ITEM(m_clientType).whenListHasAtLeast(5),
//                              CALYTE_ITEM(m_clientDeviceToken).secret().whenListHasAtLeast(5),
//                              CALYTE_ITEM(m_isClientSignedByProductionCertificate).whenListHasAtLeast(6, true));
//       }
//   private:
//       QString m_userName;
//       ...
//   };
//
// Bodies: a request writes Int32 request id, then its items; a response Int32 request id,
// ByteArray error (left out by ResponseOf<X, ErrorItem::Absent>), then its items; any other
// message its items only. A class without body() has no items; a simple response derives from
// SimpleResponseOf, a request of the request id alone from SimpleRequestOf. The type number
// comes from the type list: adding a class is including its header in NetworkMessageClasses.h
// and turning its line in NetworkMessageTypeList.h to Built.
//
// Items: CALYTE_ITEM(m_member) picks the wire form from the member's type (numbers, bool, text,
// bytes, string and number lists, sets sorted on reading, HostPort as String and UInt16,
// enumeration classes as Int8 through fromInt() (Int16 when their values are 16-bit), records with
// their own byte form); CALYTE_ITEM_AS(Wire, m_member) names it (message_body::wire::Serialized<SomeSerializer>,
// Enumeration<&convert>, the ladder's IdRange and RawIdSet of EntitySyncWire.h, ...).
// Modifiers, chained on the item:
//   .optional(absent)                read only when another item follows; trailing items only
//   .whenListHasAtLeast(n, absent)   read only when the whole list has at least n items
//   .whenListHasExactly(n, absent)   read only when the whole list has exactly n items
//   .whenReadable(absent)            read only when the next item is there with this item's
//                                    type; else absent, without a log (trailing, plain items)
//   .secret() / .secret(".length()") printed by size under "m_member.size()", and shown by type
//                                    and size only ("String.size()=7") in the "Wrong args:" line
//                                    of a bad body
//   .password()                      never printed; a bad body of a class with a password shows
//                                    every item after the header by type and size only
//   .password(".length()")           the same, printed by its length under "m_member.length()"
//   .shownBySize() / .shownBySize(".length()")  printed by size only (bulk data), shown in full in
//                                    the "Wrong args:" line
//   .holdsSecret()                   a record whose own text hides a secret: printed by that
//                                    text; in that line every ByteArray item of the list is shown
//                                    by type and size only (a shifted body may move the record)
//   .shownAs(format)                 printed as format(value), a QString (*)(const T&)
//   .labelled("text")                another label in the text
//   .notPrinted()                    left out of the text
// An item without a member: CALYTE_FILLER(Wire, value), written as that value, read for its type
// and dropped; CALYTE_FILLER(...).neverRead() is passed over unread (and may be missing at the end).
// Body modifiers: declareBody(...).logsReaderError(): a bad body logs the reader's error text
// instead of "Wrong args:" and the list; .showsBadBodyBySizeOnly(): the "Wrong args:" line shows
// every item of the list by type and size, the header's too (a secret that a shifted body moves
// into the header's place stays hidden).
//
// Texts: a request prints m_isNull, requestId() and its items (RequestOf<X, RequestText::...>:
// without the request id, without the null flag, or from the text of Request::toString()); a
// response the text of Response::toString() and its items; any other message m_isNull and its
// items (NetworkMessageOf<X, MessageText::WithoutNullFlag>: its items only). Values print by
// type: numbers in decimal, bytes in hex, number lists and sets as {1,2}, enumeration classes under
// "m_member.name()", records and HostPort by their own text (or under "m_member.toDebugString()"),
// maps as {key:value, ...}, other containers by "m_member.size()".
//
// Classes with the same body share it through a template over their base, holding the members,
// their accessors and body() (see PresenceStatusesOf, UserSessionInfoOf):
//   class PresenceStatusChangedEvent : public PresenceStatusesOf<NetworkMessageOf<PresenceStatusChangedEvent>>
//
// Departures: a class may define its own toString(), toArgs() or static fromArgs() (hiding the
// generic one), using bodyText(), writeBody() and readBody() for the declared part, or call the
// base's fromArgs() first and adjust. A raw form of its own is a struct of message_body::wire with
// width, write() and read().

#include "ArgList.h"
#include "ArgReader.h"
#include "DecodingLog.h"
#include "FlatSet.h"
#include "HostPort.h"
#include "NetworkMessage.h"
#include "NetworkMessageTypeList.h"
#include "ToStringHelper.h"

#include <QByteArray>
#include <QDebug>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace client_server_protocol {

// The type of each message class, from the one list, so that no class restates its number.
template <typename Message>
struct MessageTypeOf;

#define CALYTE_MESSAGE_TYPE_OF(value, name)                                          \
    class name;                                                                      \
    template <>                                                                      \
    struct MessageTypeOf<name>                                                       \
    {                                                                                \
        static constexpr NetworkMessageType::Value type = NetworkMessageType::name; \
    };
#define CALYTE_MESSAGE_TYPE_OF_ENTRY(value, name, classState, errorForm, request) \
    CALYTE_NMT_IF_MESSAGE(CALYTE_MESSAGE_TYPE_OF, value, name, classState)
CALYTE_NETWORK_MESSAGE_TYPES(CALYTE_MESSAGE_TYPE_OF_ENTRY)
#undef CALYTE_MESSAGE_TYPE_OF_ENTRY
#undef CALYTE_MESSAGE_TYPE_OF

namespace message_body {

// --- wire forms: how a member becomes items and back. width is the number of items.

namespace wire {

template <auto Append, auto Next>
struct Plain
{
    static constexpr int width = 1;
    template <typename T>
    static void write(ArgList* args, const T& value)
    {
        (args->*Append)(value);
    }
    template <typename T>
    static bool read(ArgReader* reader, T* value)
    {
        *value = (reader->*Next)();
        return true;
    }
};

using Bool = Plain<&ArgList::appendBool, &ArgReader::nextBool>;
using Int8 = Plain<&ArgList::appendInt8, &ArgReader::nextInt8>;
using Int16 = Plain<&ArgList::appendInt16, &ArgReader::nextInt16>;
using UInt16 = Plain<&ArgList::appendUInt16, &ArgReader::nextUInt16>;
using Int32 = Plain<&ArgList::appendInt32, &ArgReader::nextInt32>;
using UInt32 = Plain<&ArgList::appendUInt32, &ArgReader::nextUInt32>;
using Int64 = Plain<&ArgList::appendInt64, &ArgReader::nextInt64>;
using Double = Plain<&ArgList::appendDouble, &ArgReader::nextDouble>;
using String = Plain<&ArgList::appendString, &ArgReader::nextString>;
using ByteArray = Plain<&ArgList::appendByteArray, &ArgReader::nextByteArray>;
using StringList = Plain<&ArgList::appendStringList, &ArgReader::nextStringList>;
using Int8List = Plain<&ArgList::appendInt8List, &ArgReader::nextInt8List>;
using Int16List = Plain<&ArgList::appendInt16List, &ArgReader::nextInt16List>;
using Int64List = Plain<static_cast<void (ArgList::*)(const QList<qint64>&)>(&ArgList::appendInt64List),
                        &ArgReader::nextInt64List>;

// A FlatSet as a number list, written ascending; reading sorts and drops repeats.
template <auto Append, auto Next>
struct SortedSet
{
    static constexpr int width = 1;
    template <typename T>
    static void write(ArgList* args, const FlatSet<T>& value)
    {
        (args->*Append)(value.toList());
    }
    template <typename T>
    static bool read(ArgReader* reader, FlatSet<T>* value)
    {
        *value = FlatSet<T>((reader->*Next)());
        return true;
    }
};

using Int16Set = SortedSet<&ArgList::appendInt16List, &ArgReader::nextInt16List>;
using Int64Set = SortedSet<static_cast<void (ArgList::*)(const QList<qint64>&)>(&ArgList::appendInt64List),
                           &ArgReader::nextInt64List>;

// An enumeration as Int8 (or Int16 with Number qint16): a value class through its fromInt(), or
// any type through Convert. The conversion logs an unknown number and gives its fallback; it never
// makes the body bad.
template <auto Convert = nullptr, typename Number = qint8>
struct Enumeration
{
    static_assert(std::is_same_v<Number, qint8> || std::is_same_v<Number, qint16>, "Int8 or Int16 only");
    static constexpr int width = 1;
    template <typename T>
    static void write(ArgList* args, const T& value)
    {
        Number number = 0;
        if constexpr (std::is_enum_v<T>)
            number = Number(value);
        else
            number = Number(value.value());
        if constexpr (std::is_same_v<Number, qint8>)
            args->appendInt8(number);
        else
            args->appendInt16(number);
    }
    template <typename T>
    static bool read(ArgReader* reader, T* value)
    {
        Number number = 0;
        if constexpr (std::is_same_v<Number, qint8>)
            number = reader->nextInt8();
        else
            number = reader->nextInt16();
        if (reader->hasError())
            return true;
        if constexpr (std::is_null_pointer_v<decltype(Convert)>)
            *value = T::fromInt(number);
        else
            *value = Convert(number);
        return true;
    }
};

// A HostPort as String host and UInt16 port. OrNull: a pair that is no valid endpoint (blank host
// or port 0) reads as the null HostPort.
template <bool OrNull>
struct HostPortPair
{
    static constexpr int width = 2;
    static void write(ArgList* args, const HostPort& value)
    {
        args->appendString(value.host());
        args->appendUInt16(value.port());
    }
    static bool read(ArgReader* reader, HostPort* value)
    {
        const QString host = reader->nextString();
        const quint16 port = reader->nextUInt16();
        const HostPort hostPort(host, port);
        *value = OrNull && !hostPort.isValid() ? HostPort() : hostPort;
        return true;
    }
};

using HostAndPort = HostPortPair<false>;
using ValidHostAndPortOrNull = HostPortPair<true>;

// A record or collection in a ByteArray, through a serializer's static toByteArray(value) and
// bool fromByteArray(bytes, value*). A form that does not decode makes the body bad.
template <typename Serializer>
struct Serialized
{
    static constexpr int width = 1;
    template <typename T>
    static void write(ArgList* args, const T& value)
    {
        args->appendByteArray(Serializer::toByteArray(value));
    }
    template <typename T>
    static bool read(ArgReader* reader, T* value)
    {
        const QByteArray bytes = reader->nextByteArray();
        if (reader->hasError())
            return true;
        return Serializer::fromByteArray(bytes, value);
    }
};

template <typename T, typename = void>
struct HasCheckedForm : std::false_type
{
};
template <typename T>
struct HasCheckedForm<T, std::void_t<decltype(T::fromByteArray(std::declval<const QByteArray&>(), std::declval<T*>()))>>
    : std::true_type
{
};

// A record in a ByteArray through its own toByteArray() and static fromByteArray(): either
// bool fromByteArray(bytes, record*), whose failure makes the body bad, or a fromByteArray(bytes)
// that never fails.
struct Record
{
    static constexpr int width = 1;
    template <typename T>
    static void write(ArgList* args, const T& value)
    {
        args->appendByteArray(value.toByteArray());
    }
    template <typename T>
    static bool read(ArgReader* reader, T* value)
    {
        const QByteArray bytes = reader->nextByteArray();
        if (reader->hasError())
            return true;
        if constexpr (HasCheckedForm<T>::value) {
            return T::fromByteArray(bytes, value);
        } else {
            *value = T::fromByteArray(bytes);
            return true;
        }
    }
};

}  // namespace wire

// --- the wire form a member type takes when its item names none

template <typename T, typename = void>
struct IsEnumerationClass : std::false_type
{
};
template <typename T>
struct IsEnumerationClass<T, std::enable_if_t<std::is_same_v<decltype(T::fromInt(0)), T>>> : std::true_type
{
};

template <typename T, typename = void>
struct IsRecord : std::false_type
{
};
template <typename T>
struct IsRecord<T, std::void_t<decltype(std::declval<const T&>().toByteArray()),
                               decltype(T::fromByteArray(std::declval<const QByteArray&>()))>> : std::true_type
{
};

template <typename T, typename = void>
struct DefaultWire
{
    static_assert(sizeof(T) == 0, "no default wire form for this member type: name one with CALYTE_ITEM_AS");
};
// An enumeration class goes as Int16 when its values are 16-bit, else as Int8.
template <typename T>
struct DefaultWire<T, std::enable_if_t<IsEnumerationClass<T>::value>>
{
    using Number = std::conditional_t<sizeof(decltype(std::declval<const T&>().value())) == 2, qint16, qint8>;
    using Type = wire::Enumeration<nullptr, Number>;
};
template <typename T>
struct DefaultWire<T, std::enable_if_t<!IsEnumerationClass<T>::value && (IsRecord<T>::value || wire::HasCheckedForm<T>::value)>>
{
    using Type = wire::Record;
};
#define CALYTE_DEFAULT_WIRE(Member, Wire) \
    template <>                           \
    struct DefaultWire<Member>            \
    {                                     \
        using Type = wire::Wire;          \
    };
CALYTE_DEFAULT_WIRE(bool, Bool)
CALYTE_DEFAULT_WIRE(qint8, Int8)
CALYTE_DEFAULT_WIRE(qint16, Int16)
CALYTE_DEFAULT_WIRE(quint16, UInt16)
CALYTE_DEFAULT_WIRE(qint32, Int32)
CALYTE_DEFAULT_WIRE(quint32, UInt32)
CALYTE_DEFAULT_WIRE(qint64, Int64)
CALYTE_DEFAULT_WIRE(double, Double)
CALYTE_DEFAULT_WIRE(QString, String)
CALYTE_DEFAULT_WIRE(QByteArray, ByteArray)
CALYTE_DEFAULT_WIRE(QList<QString>, StringList)
CALYTE_DEFAULT_WIRE(QList<qint8>, Int8List)
CALYTE_DEFAULT_WIRE(QList<qint16>, Int16List)
CALYTE_DEFAULT_WIRE(QList<qint64>, Int64List)
CALYTE_DEFAULT_WIRE(FlatSet<qint16>, Int16Set)
CALYTE_DEFAULT_WIRE(FlatSet<qint64>, Int64Set)
CALYTE_DEFAULT_WIRE(HostPort, HostAndPort)
#undef CALYTE_DEFAULT_WIRE

// --- text of a value

template <typename T, typename = void>
struct HasName : std::false_type
{
};
template <typename T>
struct HasName<T, std::void_t<decltype(std::declval<const T&>().name())>> : std::true_type
{
};

template <typename T, typename = void>
struct HasToString : std::false_type
{
};
template <typename T>
struct HasToString<T, std::void_t<decltype(std::declval<const T&>().toString())>> : std::true_type
{
};

template <typename T, typename = void>
struct HasToDebugString : std::false_type
{
};
template <typename T>
struct HasToDebugString<T, std::void_t<decltype(std::declval<const T&>().toDebugString())>> : std::true_type
{
};

template <typename T, typename = void>
struct HasSize : std::false_type
{
};
template <typename T>
struct HasSize<T, std::void_t<decltype(std::declval<const T&>().size())>> : std::true_type
{
};

template <typename T>
struct IsNumberList : std::false_type
{
};
template <typename T>
struct IsNumberList<QList<T>> : std::is_arithmetic<T>
{
};
template <typename T>
struct IsNumberList<FlatSet<T>> : std::is_arithmetic<T>
{
};

template <typename T>
struct IsMap : std::false_type
{
};
template <typename K, typename V>
struct IsMap<QMap<K, V>> : std::true_type
{
};

// A number, bytes in hex, a value by its name(), a string as it is.
template <typename T>
QString scalarText(const T& value)
{
    if constexpr (std::is_same_v<T, QByteArray>)
        return QString::fromLatin1(value.toHex());
    else if constexpr (HasName<T>::value)
        return value.name();
    else if constexpr (std::is_same_v<T, QString>)
        return value;
    else if constexpr (std::is_floating_point_v<T>)
        return QString::number(value);
    else
        return QString::number(static_cast<qint64>(value));
}

// {key:value, key:value}, in key order.
template <typename K, typename V>
QString mapText(const QMap<K, V>& map)
{
    QString text = QStringLiteral("{");
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (it != map.cbegin())
            text += QLatin1String(", ");
        text += scalarText(it.key()) + QLatin1Char(':') + scalarText(it.value());
    }
    return text + QLatin1Char('}');
}

template <typename T>
void appendValueText(ToStringHelper* helper, const QString& label, const T& value)
{
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, QString> || std::is_same_v<T, QByteArray>
                  || IsNumberList<T>::value)
        helper->append(label, value);
    else if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>)
        helper->append(label, scalarText(value));
    else if constexpr (HasName<T>::value)
        helper->append(label + QLatin1String(".name()"), value.name());
    else if constexpr (HasToString<T>::value)
        helper->append(label, value.toString());
    else if constexpr (HasToDebugString<T>::value)
        helper->append(label + QLatin1String(".toDebugString()"), value.toDebugString());
    else if constexpr (IsMap<T>::value)
        helper->append(label, mapText(value));
    else
        helper->append(label + QLatin1String(".size()"), QString::number(value.size()));
}

// --- items

enum class Presence { Required, Optional, WhenListHasAtLeast, WhenListHasExactly, WhenReadable };
enum class Text { Value, Size, None, Formatted };

template <typename Class, typename T, typename Wire>
struct Item
{
    static constexpr int width = Wire::width;

    T Class::*member;
    const char* name;
    const char* label = nullptr;
    Presence presence = Presence::Required;
    qint64 minimumListSize = 0;
    // Set by the reading rules of optional items; a required item never takes it, so member
    // types without a default value (AttachmentState) can be items.
    std::optional<T> absent{};
    Text text = Text::Value;
    const char* sizeSuffix = ".size()";
    QString (*format)(const T&) = nullptr;
    bool isSecret = false;
    bool isPassword = false;
    bool isSecretRecord = false;

    Item optional(const T& absentValue = T()) const
    {
        Item item = *this;
        item.presence = Presence::Optional;
        item.absent = absentValue;
        return item;
    }
    Item whenListHasAtLeast(qint64 listSize, const T& absentValue = T()) const
    {
        Item item = *this;
        item.presence = Presence::WhenListHasAtLeast;
        item.minimumListSize = listSize;
        item.absent = absentValue;
        return item;
    }
    Item whenListHasExactly(qint64 listSize, const T& absentValue = T()) const
    {
        Item item = whenListHasAtLeast(listSize, absentValue);
        item.presence = Presence::WhenListHasExactly;
        return item;
    }
    Item whenReadable(const T& absentValue = T()) const
    {
        Item item = *this;
        item.presence = Presence::WhenReadable;
        item.absent = absentValue;
        return item;
    }
    Item secret(const char* suffix = ".size()") const
    {
        Item item = shownBySize(suffix);
        item.isSecret = true;
        return item;
    }
    Item shownBySize(const char* suffix = ".size()") const
    {
        Item item = *this;
        item.text = Text::Size;
        item.sizeSuffix = suffix;
        return item;
    }
    // lengthSuffix: printed by its length alone under "m_member" and the suffix.
    Item password(const char* lengthSuffix = nullptr) const
    {
        Item item = *this;
        item.text = lengthSuffix != nullptr ? Text::Size : Text::None;
        item.sizeSuffix = lengthSuffix != nullptr ? lengthSuffix : sizeSuffix;
        item.isSecret = true;
        item.isPassword = true;
        return item;
    }
    // A record whose own text hides its secret: printed by that text, shown by size in the
    // "Wrong args:" line of a bad body.
    Item holdsSecret() const
    {
        Item item = *this;
        item.isSecret = true;
        item.isSecretRecord = true;
        return item;
    }
    // A value text of the class's own.
    Item shownAs(QString (*formatter)(const T&)) const
    {
        Item item = *this;
        item.text = Text::Formatted;
        item.format = formatter;
        return item;
    }
    Item labelled(const char* text) const
    {
        Item item = *this;
        item.label = text;
        return item;
    }
    Item notPrinted() const
    {
        Item item = *this;
        item.text = Text::None;
        return item;
    }

    void write(const Class& message, ArgList* args) const { Wire::write(args, message.*member); }

    bool read(const ArgList& args, ArgReader* reader, Class* message) const
    {
        T* value = &(message->*member);
        const bool isPresent = presence == Presence::Required
                               || (presence == Presence::Optional && reader->hasNext())
                               || (presence == Presence::WhenListHasAtLeast && args.size() >= minimumListSize)
                               || (presence == Presence::WhenListHasExactly && args.size() == minimumListSize)
                               || (presence == Presence::WhenReadable && isReadable(args, *reader, *value));
        if (!isPresent) {
            *value = *absent;
            return true;
        }
        return Wire::read(reader, value);
    }

    // Whether the next item reads with this item's wire form, tried on a copy of the rest.
    static bool isReadable(const ArgList& args, const ArgReader& reader, const T& scratch)
    {
        if (!reader.hasNext())
            return false;
        ArgList rest = args;
        for (qint32 i = 0; i < reader.nextIndex(); ++i)
            rest.removeAt(0);
        ArgReader probe(rest);
        T probed = scratch;
        return Wire::read(&probe, &probed) && !probe.hasError();
    }

    void appendText(const Class& message, ToStringHelper* helper) const
    {
        const QString shownLabel = QString::fromLatin1(label != nullptr ? label : name);
        switch (text) {
        case Text::Value:
            appendValueText(helper, shownLabel, message.*member);
            break;
        case Text::Size:
            if constexpr (HasSize<T>::value)
                helper->append(shownLabel + QLatin1String(sizeSuffix), QString::number((message.*member).size()));
            else
                appendValueText(helper, shownLabel, message.*member);
            break;
        case Text::Formatted:
            helper->append(shownLabel, format(message.*member));
            break;
        case Text::None:
            break;
        }
    }
};

template <typename Wire, typename Class, typename T>
Item<Class, T, Wire> item(T Class::*member, const char* name)
{
    return Item<Class, T, Wire>{member, name};
}

// The wire form picked by the member's type (also inside a class template, where the type is
// dependent).
template <typename Class, typename T>
Item<Class, T, typename DefaultWire<T>::Type> defaultItem(T Class::*member, const char* name)
{
    return Item<Class, T, typename DefaultWire<T>::Type>{member, name};
}

// An item without a member: written as a fixed value, read for its type and then dropped.
// neverRead(): passed over whatever it holds, and no item at all when none is left.
template <typename Wire, typename T>
struct Filler
{
    static constexpr int width = Wire::width;
    static constexpr bool isSecret = false;
    static constexpr bool isPassword = false;
    static constexpr bool isSecretRecord = false;

    T value;
    bool isRead = true;

    Filler neverRead() const
    {
        static_assert(Wire::width == 1, "a filler of one item");
        Filler filler = *this;
        filler.isRead = false;
        return filler;
    }

    template <typename Class>
    void write(const Class&, ArgList* args) const
    {
        Wire::write(args, value);
    }
    template <typename Class>
    bool read(const ArgList&, ArgReader* reader, Class*) const
    {
        if (!isRead) {
            reader->skipNext();
            return true;
        }
        T dropped{};
        return Wire::read(reader, &dropped);
    }
    template <typename Class>
    void appendText(const Class&, ToStringHelper*) const
    {
    }
};

template <typename Wire, typename T>
Filler<Wire, T> filler(const T& value)
{
    return Filler<Wire, T>{value};
}

template <typename... Items>
struct Body
{
    std::tuple<Items...> items;
    bool isReaderErrorLogged = false;
    bool isBadBodyShownBySizeOnly = false;

    Body logsReaderError() const
    {
        Body body = *this;
        body.isReaderErrorLogged = true;
        return body;
    }
    Body showsBadBodyBySizeOnly() const
    {
        Body body = *this;
        body.isBadBodyShownBySizeOnly = true;
        return body;
    }

    template <typename Class>
    void write(const Class& message, ArgList* args) const
    {
        std::apply([&](const auto&... item) { (item.write(message, args), ...); }, items);
    }

    // Fills *message item by item; false for a bad body, which the caller logs with logBadBody().
    template <typename Class>
    bool read(const ArgList& args, ArgReader* reader, Class* message) const
    {
        bool isRead = true;
        std::apply([&](const auto&... item) { ((isRead = isRead && item.read(args, reader, message)), ...); },
                   items);
        return isRead && !reader->hasError();
    }

    template <typename Class>
    void appendText(const Class& message, ToStringHelper* helper) const
    {
        std::apply([&](const auto&... item) { (item.appendText(message, helper), ...); }, items);
    }

    // headerItems: the items before the declared ones (request id, error).
    void logBadBody(const ArgList& args, const ArgReader& reader, int headerItems) const
    {
        if (isReaderErrorLogged && reader.hasError()) {
            if (DecodingLog::allowsReaderError())
                qCritical() << reader.errorText();
            return;
        }
        // Before the list's text is built: a flood must not pay for it.
        if (!DecodingLog::allowsWrongArgs())
            return;
        FlatSet<qint64> secrets;
        qint64 index = headerItems;
        std::apply([&](const auto&... item) { (collectSecret(item, &secrets, &index), ...); }, items);
        // A body that is bad may have its items shifted, so a password could sit anywhere after
        // the header.
        const bool hasPassword = std::apply([](const auto&... item) { return (false || ... || item.isPassword); }, items);
        for (qint64 i = headerItems; hasPassword && i < args.size(); ++i)
            secrets.insert(i);
        // Likewise a record that holds a secret, as bytes that the list would print in hex.
        const bool hasSecretRecord =
            std::apply([](const auto&... item) { return (false || ... || item.isSecretRecord); }, items);
        QByteArray bytes;
        for (qint64 i = 0; hasSecretRecord && i < args.size(); ++i) {
            if (args.getByteArray(i, &bytes))
                secrets.insert(i);
        }
        for (qint64 i = 0; isBadBodyShownBySizeOnly && i < args.size(); ++i)
            secrets.insert(i);
        qCritical() << "Wrong args:" << args.toString(secrets);
    }

private:
    template <typename OneItem>
    static void collectSecret(const OneItem& item, FlatSet<qint64>* secrets, qint64* index)
    {
        if (item.isSecret) {
            for (int i = 0; i < OneItem::width; ++i)
                secrets->insert(*index + i);
        }
        *index += OneItem::width;
    }
};

template <typename... Items>
Body<Items...> declareBody(Items... items)
{
    return Body<Items...>{std::make_tuple(items...)};
}

template <typename Message, typename = void>
struct HasBody : std::false_type
{
};
template <typename Message>
struct HasBody<Message, std::void_t<decltype(Message::body())>> : std::true_type
{
};

template <typename Message>
auto bodyOf()
{
    if constexpr (HasBody<Message>::value)
        return Message::body();
    else
        return Body<>{};
}

}  // namespace message_body

// An item of the body: the member, its name as label, its wire form by the member's type (also
// inside a class template over the base).
#define CALYTE_ITEM(member) ::client_server_protocol::message_body::defaultItem(&Self::member, #member)
// An item with a named wire form of message_body::wire.
#define CALYTE_ITEM_AS(Wire, member) \
    ::client_server_protocol::message_body::item<::client_server_protocol::message_body::wire::Wire>(&Self::member, #member)

// A filler item of a named wire form of message_body::wire.
#define CALYTE_FILLER(Wire, value) ::client_server_protocol::message_body::filler<::client_server_protocol::message_body::wire::Wire>(value)

using message_body::declareBody;

// --- the bases. Each implements toArgs(), toString() and fromArgs() from Derived::body().

// What the bases share: the declared body of Derived on top of Base.
template <typename Derived, typename Base>
class DeclaredBodyOf : public Base
{
protected:
    using Self = Derived;
    using Base::Base;

    void writeBody(ArgList* args) const { message_body::bodyOf<Derived>().write(self(), args); }
    void bodyText(ToStringHelper* helper) const { message_body::bodyOf<Derived>().appendText(self(), helper); }

    // Fills a null message from the items after the header; logs a bad body and gives false.
    static bool readBody(const ArgList& args, ArgReader* reader, int headerItems, Derived* message)
    {
        const auto body = message_body::bodyOf<Derived>();
        if (body.read(args, reader, message))
            return true;
        body.logBadBody(args, *reader, headerItems);
        return false;
    }

private:
    const Derived& self() const { return static_cast<const Derived&>(*this); }
};

// How a request's text starts: m_isNull and requestId() as its own items; m_isNull alone;
// requestId() alone (a null request then prints its items, not "[Null]"); or the text of
// Request::toString() (m_isNull and m_requestId) as an unlabelled first item.
enum class RequestText { Own, WithoutRequestId, WithoutNullFlag, OfRequest };

template <typename Derived, RequestText requestText = RequestText::Own>
class RequestOf : public DeclaredBodyOf<Derived, Request>
{
    using Base = DeclaredBodyOf<Derived, Request>;

public:
    ArgList toArgs() const override
    {
        ArgList args;
        args.appendInt32(this->requestId());
        this->writeBody(&args);
        return args;
    }

    QString toString() const override
    {
        ToStringHelper helper(this->type().name(),
                              requestText == RequestText::OfRequest ? Request::toString() : QString());
        if constexpr (requestText == RequestText::Own || requestText == RequestText::WithoutRequestId)
            helper.append(QStringLiteral("m_isNull"), this->isNull());
        if constexpr (requestText == RequestText::Own || requestText == RequestText::WithoutNullFlag)
            helper.append(QStringLiteral("requestId()"), QString::number(this->requestId()));
        this->bodyText(&helper);
        return helper.toString();
    }

    static Derived fromArgs(const ArgList& args)
    {
        ArgReader reader(args);
        const qint32 requestId = reader.nextInt32();
        Derived message;
        if (!Base::readBody(args, &reader, 1, &message))
            return Derived();
        RequestOf& read = message;
        read.setRequestId(requestId);
        read.setIsNull(false);
        return message;
    }

protected:
    // The null request.
    RequestOf()
        : Base(MessageTypeOf<Derived>::type)
    {
    }
    explicit RequestOf(int requestId)
        : Base(MessageTypeOf<Derived>::type, requestId)
    {
    }
};

// A request whose body is the request id alone:
//   class LogoutRequest : public SimpleRequestOf<LogoutRequest>
//   {
//   public:
//       using SimpleRequestOf::SimpleRequestOf;
//   };
template <typename Derived, RequestText requestText = RequestText::Own>
class SimpleRequestOf : public RequestOf<Derived, requestText>
{
public:
    explicit SimpleRequestOf(int requestId)
        : RequestOf<Derived, requestText>(requestId)
    {
    }

protected:
    SimpleRequestOf() = default;
};

// Absent: the response's wire form has no error item; its error stays in memory.
enum class ErrorItem { Written, Absent };

template <typename Derived, ErrorItem errorItem = ErrorItem::Written>
class ResponseOf : public DeclaredBodyOf<Derived, Response>
{
    using Base = DeclaredBodyOf<Derived, Response>;

public:
    ArgList toArgs() const override
    {
        ArgList args;
        args.appendInt32(this->requestId());
        if constexpr (errorItem == ErrorItem::Written)
            args.appendByteArray(this->error().toByteArray());
        this->writeBody(&args);
        return args;
    }

    QString toString() const override
    {
        ToStringHelper helper(this->type().name(), Response::toString());
        this->bodyText(&helper);
        return helper.toString();
    }

    static Derived fromArgs(const ArgList& args)
    {
        ArgReader reader(args);
        const qint32 requestId = reader.nextInt32();
        ResponseError error;
        if constexpr (errorItem == ErrorItem::Written) {
            const QByteArray errorBytes = reader.nextByteArray();
            if (!reader.hasError())
                error = ResponseError::fromByteArray(errorBytes);
        }
        Derived message;
        if (!Base::readBody(args, &reader, errorItem == ErrorItem::Written ? 2 : 1, &message))
            return Derived();
        ResponseOf& read = message;
        read.setRequestId(requestId);
        read.setError(error);
        read.setIsNull(false);
        return message;
    }

protected:
    // The null response.
    ResponseOf()
        : Base(MessageTypeOf<Derived>::type)
    {
    }
    ResponseOf(int requestId, const ResponseError& error)
        : Base(MessageTypeOf<Derived>::type, requestId, error)
    {
    }
};

// A response whose body is the request id and the error alone. Its one constructor is both the
// full and the error constructor:
//   class LogoutResponse : public SimpleResponseOf<LogoutResponse>
//   {
//   public:
//       using SimpleResponseOf::SimpleResponseOf;
//   };
template <typename Derived>
class SimpleResponseOf : public ResponseOf<Derived>
{
public:
    SimpleResponseOf(int requestId, const ResponseError& error)
        : ResponseOf<Derived>(requestId, error)
    {
    }

protected:
    SimpleResponseOf() = default;
};

// How the text of an event, broadcast or command starts: with m_isNull, or with its items (a null
// message then prints its items, not "[Null]").
enum class MessageText { Own, WithoutNullFlag };

// Events, broadcasts and commands: no request id, no error.
template <typename Derived, MessageText messageText = MessageText::Own>
class NetworkMessageOf : public DeclaredBodyOf<Derived, NetworkMessage>
{
    using Base = DeclaredBodyOf<Derived, NetworkMessage>;

public:
    ArgList toArgs() const override
    {
        ArgList args;
        this->writeBody(&args);
        return args;
    }

    QString toString() const override
    {
        ToStringHelper helper(this->type().name());
        if constexpr (messageText == MessageText::Own)
            helper.append(QStringLiteral("m_isNull"), this->isNull());
        this->bodyText(&helper);
        return helper.toString();
    }

    static Derived fromArgs(const ArgList& args)
    {
        ArgReader reader(args);
        Derived message;
        if (!Base::readBody(args, &reader, 0, &message))
            return Derived();
        NetworkMessageOf& read = message;
        read.setIsNull(false);
        return message;
    }

protected:
    // The null message.
    NetworkMessageOf()
        : Base(MessageTypeOf<Derived>::type, true)
    {
    }
    // A message that is not null.
    struct NotNull
    {
    };
    explicit NetworkMessageOf(NotNull)
        : Base(MessageTypeOf<Derived>::type, false)
    {
    }
};

}  // namespace client_server_protocol
