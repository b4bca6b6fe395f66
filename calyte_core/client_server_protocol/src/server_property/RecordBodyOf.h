#pragma once

#include "MessageBody.h"

#include <utility>

namespace client_server_protocol {

// The record of a RecordBodyOf and whether its own text hides a secret; a record item adds its
// label.
template <typename RecordType, bool isSecretHeld = false>
struct RecordItemOf
{
    using Record = RecordType;
    static constexpr bool holdsSecret = isSecretHeld;
};

// The body of a message that carries one stored record (after its header): a ByteArray with the
// record's own byte form, read back with the record's fromByteArray(). RecordItem names the
// record, whether the record's text hides a secret, and its label in the text:
//   struct SmtpServerOptionsItem : RecordItemOf<SmtpServerOptions, true>
//   {
//       static constexpr const char* label = "m_smtpServerOptions";
//   };
// Base is the message's own base.
template <typename Base, typename RecordItem>
class RecordBodyOf : public Base
{
public:
    using Record = typename RecordItem::Record;

    static auto body() { return declareBody(recordItem()); }

protected:
    RecordBodyOf() = default;
    template <typename... BaseArguments>
    explicit RecordBodyOf(const Record& record, BaseArguments&&... baseArguments)
        : Base(std::forward<BaseArguments>(baseArguments)...)
        , m_record(record)
    {
    }

    const Record& record() const { return m_record; }

    // The record's item, for a body that adds items after it.
    static auto recordItem()
    {
        const auto item = message_body::item<message_body::wire::Record>(&RecordBodyOf::m_record, RecordItem::label);
        return RecordItem::holdsSecret ? item.holdsSecret() : item;
    }

private:
    Record m_record;
};

// The messages of a family built around one stored record; the family picks the texts and
// whether its response has an error item (see ServerOptionsFamily.h, BasicPermissionsFamily.h).

// The stored record, from the server, after the error item.
template <typename Derived, typename RecordItem>
class RecordResponseOf : public RecordBodyOf<ResponseOf<Derived>, RecordItem>
{
    using Body = RecordBodyOf<ResponseOf<Derived>, RecordItem>;

public:
    RecordResponseOf(int requestId, const ResponseError& error, const typename Body::Record& record)
        : Body(record, requestId, error)
    {
    }

protected:
    RecordResponseOf() = default;
};

// The same without an error item: the error stays in memory, always without error.
template <typename Derived, typename RecordItem>
class RecordResponseWithoutErrorItemOf : public RecordBodyOf<ResponseOf<Derived, ErrorItem::Absent>, RecordItem>
{
    using Body = RecordBodyOf<ResponseOf<Derived, ErrorItem::Absent>, RecordItem>;

public:
    RecordResponseWithoutErrorItemOf(int requestId, const typename Body::Record& record)
        : Body(record, requestId, ResponseError())
    {
    }

protected:
    RecordResponseWithoutErrorItemOf() = default;
};

// A record to be stored.
template <typename Derived, typename RecordItem, RequestText requestText>
class SetRecordRequestOf : public RecordBodyOf<RequestOf<Derived, requestText>, RecordItem>
{
    using Body = RecordBodyOf<RequestOf<Derived, requestText>, RecordItem>;

public:
    SetRecordRequestOf(int requestId, const typename Body::Record& record)
        : Body(record, requestId)
    {
    }

protected:
    SetRecordRequestOf() = default;
};

// The record after it changed.
template <typename Derived, typename RecordItem, MessageText messageText>
class RecordChangedEventOf : public RecordBodyOf<NetworkMessageOf<Derived, messageText>, RecordItem>
{
    using Body = RecordBodyOf<NetworkMessageOf<Derived, messageText>, RecordItem>;

public:
    explicit RecordChangedEventOf(const typename Body::Record& record)
        : Body(record, typename NetworkMessageOf<Derived, messageText>::NotNull())
    {
    }

protected:
    RecordChangedEventOf() = default;
};

}  // namespace client_server_protocol
