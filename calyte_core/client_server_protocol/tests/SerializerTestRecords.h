/*
 * Builds fixed sample records and wraps each encoding in a Codec, which hides the record's type
 * behind functions on bytes. The sample functions feed makeCodec, which encodes a sample and a
 * sentinel and stores a reader that decodes and then encodes again. The three codec lists group
 * the results, so a test can loop over them without knowing any record type. Samples use ids and
 * values that differ from the sentinels, because a test tells a decoded output from an untouched
 * one by its bytes alone.
 */
#pragma once

#include "ArgList.h"
#include "ArgReader.h"
#include "AttachmentSerializer.h"
#include "AudioFrameSerializer.h"
#include "NetworkMessageUtil.h"
#include "RoomPictureSerializer.h"
#include "RoomSerializer.h"
#include "ServerHealthSerializer.h"
#include "SvcVideoFrameSerializer.h"
#include "TextMessageSerializer.h"
#include "UserPictureSerializer.h"
#include "UserSerializer.h"
#include "UserSessionInfoSerializer.h"
#include "VideoFrameSerializer.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <limits>
#include <type_traits>

// Sample records of every encoded kind, and each encoding reduced to bytes in and bytes out, so
// that one table of cases covers all readers.
namespace serializer_test {

using client_server_protocol::AttachmentSerializer;
using client_server_protocol::ServerHealthSerializer;
using client_server_protocol::TextMessageSerializer;
using client_server_protocol_impl::AudioFrameSerializer;
using client_server_protocol_impl::NetworkMessageUtil;
using client_server_protocol_impl::RoomPictureSerializer;
using client_server_protocol_impl::RoomSerializer;
using client_server_protocol_impl::SvcVideoFrameSerializer;
using client_server_protocol_impl::UserPictureSerializer;
using client_server_protocol_impl::UserSerializer;
using client_server_protocol_impl::UserSessionInfoSerializer;
using client_server_protocol_impl::VideoFrameSerializer;

// The id is a parameter so that lists can hold distinct users and the sentinel can use 99; the
// other fields stay the same.
inline User sampleUser(qint64 userId = 41)
{
    UserProperties properties;
    // Three characters but four bytes in UTF-8, so a length counted in the wrong unit would show.
    properties.setNickname(QStringLiteral("Zoë"));
    properties.setPhoneNumbers({QStringLiteral("+1 555 0100"), QStringLiteral("+1 555 0101")});
    return User(userId, QStringLiteral("zoe"), QStringLiteral("$s1$salt$digest"), UserStatus::DeletionInProgress,
                true, properties, 1000, 2000);
}

// The default id 7 is also the room of sampleRoomPicture and sampleChart.
inline Room sampleRoom(qint64 roomId = 7)
{
    RoomProperties properties;
    properties.setAutoAddNewUsersToThisRoom(true);
    return Room(roomId, RoomType::Public, QStringLiteral("Général"), properties, 3000, 4000);
}

inline TextMessage sampleTextMessage(qint64 textMessageId = 10, const QString& text = QStringLiteral("héllo"))
{
    TextMessageProperties properties;
    properties.setLastEditedUtcMillis(777);
    // The ids 2, 3 and 4 differ from each other and from the default 10, so a reader that swaps
    // two of them gives different bytes.
    return TextMessage(textMessageId, 2, 3, 4, TextMessageType::Issue, TextMarkupType::TextMarkdown, text, properties,
                       5000, 6000);
}

inline Attachment sampleAttachment(qint64 attachmentId = 12)
{
    AttachmentProperties properties;
    properties.setHasThumbnail(true);
    // The file name holds a space and a non-ASCII letter, and the 20 bytes of 0xAB are not valid
    // UTF-8, so they survive only if handled as raw bytes.
    return Attachment(attachmentId, 10, 3, AttachmentState::ReadyForDownloadFromServerToClient,
                      QStringLiteral("report ü.pdf"), 1234567, QByteArray(20, '\xAB'), properties, 7000, 8000);
}

inline UserPicture sampleUserPicture()
{
    // The length is given as 6: the byte 0x89, three letters, then CR and LF. A text conversion on
    // the way would alter the first byte or the line end.
    return UserPicture(41, QByteArray("\x89PNG\r\n", 6), UserPictureProperties(), 9000, 9500);
}

inline RoomPicture sampleRoomPicture()
{
    return RoomPicture(7, QByteArray("\x89PN", 3), RoomPictureProperties(), 1000, 2000);
}

// hashByte fills all 16 bytes of the hash, so two sessions made with different bytes differ in
// nothing else.
inline UserSessionInfo sampleUserSessionInfo(char hashByte = '\x11')
{
    // 1700000000000 needs more than 32 bits, and 0xC0A80001 is 3232235521, above the signed 32-bit
    // maximum of 2147483647, so a narrowed or sign-extended field would show.
    return UserSessionInfo(QByteArray(16, hashByte), 1700000000000LL, 0xC0A80001u, 4);
}

inline CalyteAudioFrame sampleAudioFrame()
{
    // 65535 is the largest unsigned 16-bit value and 0xFFFFFFF0 lies 16 below 2^32, so both
    // numbers have their top bit set.
    return CalyteAudioFrame(QByteArray("opus", 4), 65535, 0xFFFFFFF0u);
}

inline OldCalyteAudioFrame sampleOldAudioFrame()
{
    return OldCalyteAudioFrame(QByteArray("abc"), 7, 1000);
}

inline SvcVideoFrame sampleSvcVideoFrame()
{
    // Covers a negative first number, a negative number within a layer and a layer with empty
    // data. The closing size equals that of the largest layer.
    return SvcVideoFrame(-5, true,
                         {SvcVideoFrameLayer(QSize(320, 180), 1, QByteArray("base")),
                          SvcVideoFrameLayer(QSize(640, 360), 2, QByteArray("mid")),
                          SvcVideoFrameLayer(QSize(1280, 720), -3, QByteArray())},
                         QSize(1280, 720));
}

inline CalyteVideoFrame sampleVideoFrame()
{
    // 90000 does not fit in 16 bits, and 1000 and 990 differ so that an exchange of the two
    // neighbours shows.
    return CalyteVideoFrame(VideoCodingFormat::VP9, QByteArray("frame"), 2, true, 33, 1000, 990, QSize(1, 90000),
                            QByteArray("aux"));
}

inline CalyteServerHealth sampleServerHealth()
{
    // The sixteen values all differ, so any two exchanged fields change the result. 10.5, 11.25
    // and 12.125 are exact in binary, so they come back without rounding.
    return CalyteServerHealth(1, 2, 3, 4, 5, 6, 7, 8, 9, 10.5, 11.25, 12.125, 13, 14, 15, 16);
}

// One encoding as bytes in, bytes out. read() starts from the sentinel value, and *reencoded is
// the writer's form of the output afterwards, so an untouched output shows as the sentinel form.
struct Codec
{
    QString name;
    // The encoded sample, which a reader should accept and reproduce.
    QByteArray sample;
    // What *reencoded equals when a read leaves its output alone.
    QByteArray sentinel;
    // The encoding of a default-built value, or empty bytes for a type that has no default
    // constructor.
    QByteArray nullForm;
    // Returns the serializer's own verdict. *reencoded is written on failure too, so the pointer
    // must not be null.
    std::function<bool(const QByteArray& bytes, QByteArray* reencoded)> read;
    // Containers read every element; records ignore elements behind their own.
    bool isContainer = false;
};

// Takes its own copy, sets the flag and hands it back, so it can wrap a makeCodec call directly
// inside a list.
inline Codec asContainer(Codec codec)
{
    codec.isContainer = true;
    return codec;
}

// Serializer is named by the caller, while Value is deduced from both sample and sentinel, which
// must therefore have exactly the same type. write turns a Value into bytes and must accept a
// default-built one if the type has such a constructor.
template <typename Serializer, typename Value, typename Write>
Codec makeCodec(const QString& name, const Value& sample, const Value& sentinel, Write write)
{
    QByteArray nullForm;
    // Needs if constexpr: with a plain if, Value() would be compiled for types without a default
    // constructor and fail.
    if constexpr (std::is_default_constructible_v<Value>)
        nullForm = write(Value());
    // isContainer is left out and so stays false until asContainer sets it. The lambda copies
    // sentinel and write, because it outlives this call.
    return Codec{name, write(sample), write(sentinel), nullForm,
                 [sentinel, write](const QByteArray& bytes, QByteArray* reencoded) {
                     // A fresh copy for every read, so one case cannot leak its output into the
                     // next.
                     Value out = sentinel;
                     // The result is kept until the output has been encoded, so a refused input
                     // also shows whether out was untouched, reset or partly filled. For User,
                     // untouched bytes are those of id 99.
                     const bool ok = Serializer::fromByteArray(bytes, &out);
                     *reencoded = write(out);
                     return ok;
                 }};
}

// The usual case: the serializer's one-argument toByteArray is the writer. The four-argument form
// above does the rest.
template <typename Serializer, typename Value>
Codec makeCodec(const QString& name, const Value& sample, const Value& sentinel)
{
    return makeCodec<Serializer>(name, sample, sentinel, [](const Value& value) { return Serializer::toByteArray(value); });
}

inline QList<Codec> entityCodecs()
{
    // Fits the message set's writer, which is called with two further arguments, to the
    // one-argument shape makeCodec needs.
    const auto writeAll = [](const TextMessageSet& set) {
        // The largest int is passed as the limit so that it does not cut the small sample sets
        // short.
        return TextMessageSerializer::toByteArray(set, std::numeric_limits<int>::max(), nullptr);
    };
    // Container samples list id 5 before id 3, so the order in which a container is written
    // becomes visible. The user and session lists also hold a null record between two real ones,
    // which checks that it neither ends the list nor shifts what follows.
    return {
        makeCodec<UserSerializer>(QStringLiteral("User"), sampleUser(), sampleUser(99)),
        asContainer(makeCodec<UserSerializer>(QStringLiteral("QList<User>"),
                                              QList<User>{sampleUser(5), User(), sampleUser(3)},
                                              QList<User>{sampleUser(99)})),
        makeCodec<RoomSerializer>(QStringLiteral("Room"), sampleRoom(), sampleRoom(99)),
        asContainer(makeCodec<RoomSerializer>(QStringLiteral("RoomSet"), RoomSet({sampleRoom(5), sampleRoom(3)}),
                                              RoomSet({sampleRoom(99)}))),
        makeCodec<TextMessageSerializer>(QStringLiteral("TextMessage"), sampleTextMessage(), sampleTextMessage(99)),
        asContainer(makeCodec<TextMessageSerializer>(QStringLiteral("TextMessageSet"),
                                                     TextMessageSet({sampleTextMessage(5), sampleTextMessage(3)}),
                                                     TextMessageSet({sampleTextMessage(99)}), writeAll)),
        makeCodec<AttachmentSerializer>(QStringLiteral("Attachment"), sampleAttachment(), sampleAttachment(99)),
        asContainer(makeCodec<AttachmentSerializer>(QStringLiteral("AttachmentSet"),
                                                    AttachmentSet({sampleAttachment(5), sampleAttachment(3)}),
                                                    AttachmentSet({sampleAttachment(99)}))),
        makeCodec<UserPictureSerializer>(QStringLiteral("UserPicture"), sampleUserPicture(),
                                         UserPicture(99, QByteArray("x"), UserPictureProperties(), 1, 2)),
        makeCodec<RoomPictureSerializer>(QStringLiteral("RoomPicture"), sampleRoomPicture(),
                                         RoomPicture(99, QByteArray("x"), RoomPictureProperties(), 1, 2)),
        makeCodec<UserSessionInfoSerializer>(QStringLiteral("UserSessionInfo"), sampleUserSessionInfo(),
                                             sampleUserSessionInfo('\x99')),
        asContainer(makeCodec<UserSessionInfoSerializer>(
            QStringLiteral("UserSessionInfoList"),
            UserSessionInfoList({sampleUserSessionInfo('\x22'), UserSessionInfo(), sampleUserSessionInfo('\x11')}),
            UserSessionInfoList({sampleUserSessionInfo('\x99')}))),
    };
}

// The frame and server health records, none of them a container. Each sentinel differs from its
// sample in nearly every field, so even a partial overwrite changes the bytes.
inline QList<Codec> mediaCodecs()
{
    return {
        makeCodec<AudioFrameSerializer>(QStringLiteral("CalyteAudioFrame"), sampleAudioFrame(),
                                        CalyteAudioFrame(QByteArray("x"), 1, 2)),
        makeCodec<AudioFrameSerializer>(QStringLiteral("OldCalyteAudioFrame"), sampleOldAudioFrame(),
                                        OldCalyteAudioFrame(QByteArray("x"), 1, 2)),
        makeCodec<SvcVideoFrameSerializer>(QStringLiteral("SvcVideoFrame"), sampleSvcVideoFrame(),
                                           SvcVideoFrame(1, false, {}, QSize(2, 3))),
        makeCodec<VideoFrameSerializer>(QStringLiteral("CalyteVideoFrame"), sampleVideoFrame(),
                                        CalyteVideoFrame(VideoCodingFormat::H264, QByteArray("x"), 0, false, 1, 2,
                                                         3, QSize(1, 1000), QByteArray())),
        makeCodec<ServerHealthSerializer>(QStringLiteral("CalyteServerHealth"), sampleServerHealth(),
                                          CalyteServerHealth(9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9)),
    };
}

// Moderator is always set and the personal permissions are all denied, so the properties are never
// at their defaults; only the pinned flag varies.
inline UserToRoomRelation sampleRelation(qint64 userId, qint64 roomId, bool isPinned = false)
{
    UserToRoomRelationProperties properties;
    properties.setModerator(true);
    properties.setPinned(isPinned);
    properties.setPersonalRoomPermissions(RoomPermissions::allDenied());
    return UserToRoomRelation(userId, roomId, properties);
}

inline UsersToRoomsChart sampleChart()
{
    // The parts agree with each other: both relations name users 3 and 5 from the first map and
    // room 7 from the second. Just the relation of user 5, the chart's own first number, is
    // pinned.
    return UsersToRoomsChart(5, EntityIdToLastModifiedMap{{3, 1000}, {5, 2000}}, EntityIdToLastModifiedMap{{7, 3000}},
                             UserToRoomRelationSet({sampleRelation(5, 7, true), sampleRelation(3, 7)}));
}

inline QList<Codec> collectionCodecs()
{
    using Presence = QMap<qint64, PresenceStatus>;
    using IdToBytes = QMap<qint64, QByteArray>;
    using IdToId = QMap<qint64, qint64>;
    // Shared by the single page and the page list below, so both encode the same record.
    const EntityPage page(1, 9, QByteArray(20, '\x5A'));
    // The maps include negative keys and values, such as -1 and -3, and an empty byte array under
    // id 4, which must come back as an entry and not vanish. Lists and maps here are not marked as
    // containers.
    return {
        makeCodec<NetworkMessageUtil>(QStringLiteral("presence"),
                                      Presence{{-1, PresenceStatus::Away}, {5, PresenceStatus::BusyMeeting}},
                                      Presence{{99, PresenceStatus::Offline}}),
        makeCodec<NetworkMessageUtil>(QStringLiteral("id to bytes"), IdToBytes{{3, "abc"}, {4, QByteArray()}},
                                      IdToBytes{{99, "x"}}),
        makeCodec<NetworkMessageUtil>(QStringLiteral("id to id"), IdToId{{-3, 1000}, {4, -1}}, IdToId{{99, 1}}),
        makeCodec<NetworkMessageUtil>(QStringLiteral("relation"), sampleRelation(3, 7), sampleRelation(99, 99)),
        makeCodec<NetworkMessageUtil>(QStringLiteral("relation list"),
                                      QList<UserToRoomRelation>{sampleRelation(5, 7), sampleRelation(3, 7)},
                                      QList<UserToRoomRelation>{sampleRelation(99, 99)}),
        makeCodec<NetworkMessageUtil>(QStringLiteral("page"), page, EntityPage(99, 99, "x")),
        makeCodec<NetworkMessageUtil>(QStringLiteral("page list"), EntityPageList{page, EntityPage(10, 12, "y")},
                                      EntityPageList{EntityPage(99, 99, "x")}),
        makeCodec<NetworkMessageUtil>(QStringLiteral("chart"), sampleChart(),
                                      UsersToRoomsChart(99, {}, {}, UserToRoomRelationSet())),
    };
}

}  // namespace serializer_test
