// The stored and transmitted records, picked by the input's first byte: decode, encode, decode,
// encode, and the two encodings are equal.
#include "FuzzSupport.h"

#include "AttachmentProperties.h"
#include "CustomPushOptionsForAndroid.h"
#include "CustomPushOptionsForIOS.h"
#include "DateTimeDuration.h"
#include "DirectoryFieldMapping.h"
#include "DirectoryServerOptions.h"
#include "DiscussionChart.h"
#include "GlobalPermissions.h"
#include "RoomPermissions.h"
#include "RoomPictureProperties.h"
#include "RoomProperties.h"
#include "SelfSignedSslCertificateOptions.h"
#include "ServerPushNotificationOptions.h"
#include "SmtpServerOptions.h"
#include "TelemetrySnapshot.h"
#include "TextMessageProperties.h"
#include "TextMessageReadTimestamps.h"
#include "TextMessageUserReactions.h"
#include "UnreadTextMessagesSummary.h"
#include "UserPictureProperties.h"
#include "UserProperties.h"
#include "UserPushNotificationOptions.h"
#include "UserSelfRegistrationOptions.h"
#include "UserSessionDiagnosticSettings.h"
#include "UserSessionSnapshotProperties.h"
#include "UserToRoomRelationProperties.h"
#include "WebApiAccessToken.h"
#include "WebApiAccessTokens.h"
#include "WebClientOptions.h"

#include <type_traits>
#include <utility>

namespace {

// Chosen when T::defaultValue() is not a valid expression, because the specialisation below then
// drops out.
template <typename T, typename = void>
struct HasDefaultValue : std::false_type
{
};
// void_t turns a valid expression's type into void, which matches the defaulted second parameter,
// so this one wins whenever the call compiles.
template <typename T>
struct HasDefaultValue<T, std::void_t<decltype(T::defaultValue())>> : std::true_type
{
};

// Plain function pointers hide the record type, so unrelated classes fit in one array.
struct Record
{
    QByteArray (*seed)();
    void (*roundTrip)(const QByteArray& data);
};

template <typename T>
Record record()
{
    return {[] {
                // The branch not taken is discarded at compile time; an ordinary if would not
                // compile for a type without defaultValue().
                if constexpr (HasDefaultValue<T>::value)
                    return T::defaultValue().toByteArray();
                else
                    return T().toByteArray();
            },
            [](const QByteArray& data) {
                // The input itself is not compared, since arbitrary bytes need not be what
                // toByteArray() writes; only the first encoding has to come through another decode
                // and encode unchanged.
                const QByteArray first = T::fromByteArray(data).toByteArray();
                const QByteArray second = T::fromByteArray(first).toByteArray();
                fuzzCheck(first == second, "a record encodes differently after a round trip");
            }};
}

// A row's position is the first byte of its seeds, so inserting or reordering rows makes a saved
// corpus reach other types. A row added at the end leaves the bytes of the existing seeds valid.
const Record kRecords[] = {
    record<AttachmentProperties>(),
    record<CustomPushOptionsForAndroid>(),
    record<CustomPushOptionsForIOS>(),
    record<DateTimeDuration>(),
    record<DirectoryFieldMapping>(),
    record<DirectoryServerOptions>(),
    record<DiscussionChart>(),
    record<GlobalPermissions>(),
    record<RoomPermissions>(),
    record<RoomPictureProperties>(),
    record<RoomProperties>(),
    record<SelfSignedSslCertificateOptions>(),
    record<ServerPushNotificationOptions>(),
    record<SmtpServerOptions>(),
    record<TelemetrySnapshot>(),
    record<TextMessageProperties>(),
    record<TextMessageReadTimestamps>(),
    record<TextMessageUserReactions>(),
    record<UnreadTextMessagesSummary>(),
    record<UserPictureProperties>(),
    record<UserProperties>(),
    record<UserPushNotificationOptions>(),
    record<UserSelfRegistrationOptions>(),
    record<UserSessionDiagnosticSettings>(),
    record<UserSessionSnapshotProperties>(),
    record<UserToRoomRelationProperties>(),
    record<WebApiAccessToken>(),
    record<WebApiAccessTokens>(),
    record<WebClientOptions>(),
};
constexpr int kRecordCount = int(std::size(kRecords));

}  // namespace

QList<QByteArray> fuzzSeeds()
{
    QList<QByteArray> seeds;
    // The index must fit in the one byte put in front, which bounds the table at 256 rows.
    for (int i = 0; i < kRecordCount; ++i)
        seeds.append(char(i) + kRecords[i].seed());
    return seeds;
}

void fuzzOne(const QByteArray& data)
{
    if (data.isEmpty())
        return;
    // The cast keeps the index from going negative where char is signed. With 29 rows, byte 30
    // picks row 1, CustomPushOptionsForAndroid; an input of one byte decodes an empty array.
    kRecords[quint8(data.at(0)) % kRecordCount].roundTrip(data.mid(1));
}
