#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// The body of the requests that set one value of a message: the message id (-1 in the null
// request) and the value under Derived::valueName. Their text shows no null flag.
template <typename Derived, typename Value,
          typename ValueWire = typename message_body::DefaultWire<Value>::Type>
class TextMessageSetterRequestOf : public RequestOf<Derived>
{
public:
    qint64 textMessageId() const { return m_textMessageId; }

    static auto body()
    {
        return declareBody(CALYTE_ITEM(m_textMessageId),
                           message_body::item<ValueWire>(&Self::m_value, Derived::valueName));
    }

    QString toString() const override
    {
        ToStringHelper helper(this->type().name());
        helper.append(QString::fromLatin1(Derived::requestIdLabel()), QString::number(this->requestId()));
        this->bodyText(&helper);
        return helper.toString();
    }

    static const char* requestIdLabel() { return "requestId()"; }

protected:
    using Self = TextMessageSetterRequestOf;

    TextMessageSetterRequestOf() = default;
    TextMessageSetterRequestOf(int requestId, qint64 textMessageId, const Value& value)
        : RequestOf<Derived>(requestId)
        , m_textMessageId(textMessageId)
        , m_value(value)
    {
    }

    const Value& value() const { return m_value; }

private:
    qint64 m_textMessageId = -1;
    Value m_value = Value();
};

}  // namespace client_server_protocol
