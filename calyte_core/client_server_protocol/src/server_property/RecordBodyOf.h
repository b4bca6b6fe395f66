#pragma once

#include "MessageBody.h"

#include <utility>

namespace client_server_protocol {

// The body of a message that carries one stored record (after its header): a ByteArray with the
// record's own byte form, read back with the record's fromByteArray(). RecordItem names the
// record, its label in the text and whether the record's text hides a secret:
//   struct SmtpServerOptionsItem
//   {
//       using Record = SmtpServerOptions;
//       static constexpr const char* label = "m_smtpServerOptions";
//       static constexpr bool holdsSecret = true;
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

// The stored record, from the server. Without an error item a class writes its own constructor
// from the request id and the record.
template <typename Derived, typename RecordItem, ErrorItem errorItem = ErrorItem::Written>
class RecordResponseOf : public RecordBodyOf<ResponseOf<Derived, errorItem>, RecordItem>
{
    using Body = RecordBodyOf<ResponseOf<Derived, errorItem>, RecordItem>;

public:
    RecordResponseOf(int requestId, const ResponseError& error, const typename Body::Record& record)
        : Body(record, requestId, error)
    {
    }

protected:
    RecordResponseOf() = default;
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
