#pragma once

#include "FirebaseOptions.h"
#include "MessageBody.h"

#include <utility>

namespace client_server_protocol {

namespace message_body::wire {

// FirebaseOptions as three String items of the body itself: project id, application id, API key.
struct FirebaseOptionsStrings
{
    static constexpr int width = 3;
    static void write(ArgList* args, const FirebaseOptions& options)
    {
        args->appendString(options.projectId());
        args->appendString(options.applicationId());
        args->appendString(options.apiKey());
    }
    static bool read(ArgReader* reader, FirebaseOptions* options)
    {
        const QString projectId = reader->nextString();
        const QString applicationId = reader->nextString();
        const QString apiKey = reader->nextString();
        *options = FirebaseOptions(projectId, applicationId, apiKey);
        return true;
    }
};

}  // namespace message_body::wire

// The body of the messages that carry the Firebase options; the API key shows by its size only,
// and a bad body shows the three strings by size. Base is the message's own base.
template <typename Base>
class FirebaseOptionsOf : public Base
{
public:
    const FirebaseOptions& firebaseOptions() const { return m_firebaseOptions; }

    static auto body() { return declareBody(CALYTE_ITEM_AS(FirebaseOptionsStrings, m_firebaseOptions).holdsSecret()); }

protected:
    using Self = FirebaseOptionsOf;

    FirebaseOptionsOf() = default;
    template <typename... BaseArguments>
    explicit FirebaseOptionsOf(const FirebaseOptions& firebaseOptions, BaseArguments&&... baseArguments)
        : Base(std::forward<BaseArguments>(baseArguments)...)
        , m_firebaseOptions(firebaseOptions)
    {
    }

private:
    FirebaseOptions m_firebaseOptions{QString(), QString(), QString()};
};

}  // namespace client_server_protocol
