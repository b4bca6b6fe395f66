/*
 * Checks user and room pictures: storing them, their times, counts and checksums, and the
 * thumbnails made from user pictures. Writes through the engine verify the owner, store the row,
 * drop the cached thumbnail and raise an event, while writes through the DAO go behind the
 * engine's back. The tests use that difference to tell a cached thumbnail from a fresh one.
 * Pictures are generated in one plain colour, so that a thumbnail can be recognised by its centre
 * pixel.
 */
#include "EngineError.h"
#include "EngineTestSupport.h"
#include "LogCapture.h"
#include "StoredRows.h"

#include <QBuffer>
#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QImageReader>
#include <gtest/gtest.h>

using engine_test::EngineTest;
using engine_test::testUser;
using stored_rows::quoted;
using test_support::LogCapture;

namespace {

// Builds a single-coloured PNG in memory; QBuffer writes straight into the returned array.
QByteArray png(int width, int height, const QColor& color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

struct Decoded
{
    QByteArray format;
    QImage image;
};

// No format is given to the reader, so it is detected from the content. Bytes that cannot be
// decoded give a null image rather than a failure.
Decoded decode(const QByteArray& bytes)
{
    // QBuffer takes a pointer to a non-const array, hence the copy.
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    Decoded decoded;
    decoded.format = reader.format();
    decoded.image = reader.read();
    return decoded;
}

// The colour of a 64 by 64 thumbnail of a single-coloured picture.
QString colourOf(const QByteArray& thumbnail)
{
    const QImage image = decode(thumbnail).image;
    // Empty or undecodable bytes end here too, since a null image has the size 0 by 0.
    if (image.size() != QSize(64, 64))
        return QStringLiteral("no thumbnail");
    const QColor centre = image.pixelColor(32, 32);
    // JPEG is lossy, so the colour is matched by range: a centre of (254, 0, 0) still counts as
    // red. A colour that is neither red nor blue is returned by name, which makes a failed
    // comparison readable.
    if (centre.red() > 200 && centre.blue() < 60)
        return QStringLiteral("red");
    if (centre.blue() > 200 && centre.red() < 60)
        return QStringLiteral("blue");
    return centre.name();
}

class PictureEngineTest : public EngineTest
{
protected:
    UserPictureEngine* userPictures() const { return engine()->userPictureEngine(); }
    RoomPictureEngine* roomPictures() const { return engine()->roomPictureEngine(); }
};

}  // namespace

TEST_F(PictureEngineTest, AThumbnailIsA64By64Jpeg)
{
    storeUsers({1});
    // Asking before there is a picture also proves that this empty answer does not hide the
    // picture stored next.
    EXPECT_TRUE(userPictures()->findUserThumbnailByUserId(1).isEmpty());

    // The source is twice as wide as high, yet the thumbnail must be square.
    userPictures()->createOrUpdateUserPicture(1, png(200, 100, Qt::red), UserPictureProperties());
    const QByteArray thumbnail = userPictures()->findUserThumbnailByUserId(1);
    const Decoded decoded = decode(thumbnail);
    EXPECT_EQ(decoded.format, QByteArray("jpeg"));
    EXPECT_EQ(decoded.image.size(), QSize(64, 64));
    EXPECT_EQ(colourOf(thumbnail), QStringLiteral("red"));
    EXPECT_EQ(userPictures()->findUserThumbnailByUserId(1), thumbnail);
}

TEST_F(PictureEngineTest, BytesThatAreNoImageHaveNoThumbnailButStayStored)
{
    storeUsers({1, 2});
    // The first four bytes match the start of a PNG signature, but nothing decodable follows, so a
    // look at those bytes alone would be misled.
    const QByteArray notAnImage("\x89PNG not really");
    userPictures()->createOrUpdateUserPicture(1, notAnImage, UserPictureProperties());
    EXPECT_TRUE(userPictures()->findUserThumbnailByUserId(1).isEmpty());
    // Storing does not depend on decoding: the original bytes come back unchanged.
    EXPECT_EQ(userPictures()->findUserPictureByUserId(1).imageData(), notAnImage);

    // A tiny file that declares a 30000 by 30000 image is refused before anything is allocated.
    const QByteArray huge = QByteArray("P6\n30000 30000\n255\n") + QByteArray(12, '\0');
    // At four bytes a pixel the declared size would need 3,600,000,000 bytes, while the file has
    // only twelve bytes after its header. The log text checked below is the reader's own refusal.
    userPictures()->createOrUpdateUserPicture(2, huge, UserPictureProperties());
    LogCapture log;
    EXPECT_TRUE(userPictures()->findUserThumbnailByUserId(2).isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("exceeds the current allocation limit")));
    EXPECT_EQ(userPictures()->findUserPictureByUserId(2).imageData(), huge);
}

TEST_F(PictureEngineTest, EveryWriteOfThePictureDropsTheCachedThumbnail)
{
    storeUsers({1});
    UserPictureDao* dao = storage()->userPictureDao();
    dao->insertOrReplaceUserPicture(UserPicture(1, png(10, 10, Qt::red), UserPictureProperties(), 1, 1));
    // This query also fills the cache, which the next steps rely on.
    ASSERT_EQ(colourOf(userPictures()->findUserThumbnailByUserId(1)), QStringLiteral("red"));

    // Served from memory until the engine writes the user's picture.
    dao->insertOrReplaceUserPicture(UserPicture(1, png(10, 10, Qt::blue), UserPictureProperties(), 1, 2));
    // The row is already blue, so a red answer can come only from memory.
    EXPECT_EQ(colourOf(userPictures()->findUserThumbnailByUserId(1)), QStringLiteral("red"));
    userPictures()->createOrUpdateUserPicture(UserPicture(1, png(10, 10, Qt::blue), UserPictureProperties(), 1, 3));
    EXPECT_EQ(colourOf(userPictures()->findUserThumbnailByUserId(1)), QStringLiteral("blue"));

    // Deletion has to drop the entry as well, or the blue thumbnail would outlive its picture.
    userPictures()->deleteUserPictureByUserId(1);
    EXPECT_TRUE(userPictures()->findUserThumbnailByUserId(1).isEmpty());

    // A refused write too: user 2's rows go behind the engine's back and come again.
    storeUsers({2});
    dao->insertOrReplaceUserPicture(UserPicture(2, png(10, 10, Qt::red), UserPictureProperties(), 1, 4));
    // Puts a red thumbnail for user 2 in the cache before both rows disappear without the engine
    // noticing.
    ASSERT_EQ(colourOf(userPictures()->findUserThumbnailByUserId(2)), QStringLiteral("red"));
    dao->deleteUserPictureByUserId(2);
    storage()->userDao()->deleteUserByUserId(2);
    LogCapture log;
    // Refused because the user row is gone, but the cached entry must go all the same. Otherwise
    // the red thumbnail would be served for the blue picture stored a few lines below.
    userPictures()->createOrUpdateUserPicture(2, png(10, 10, Qt::blue), UserPictureProperties());
    EXPECT_EQ(log.messages(QtCriticalMsg),
              QStringList{quoted(EngineError::msgUserNotFoundByUserId(2))});
    storeUsers({2});
    dao->insertOrReplaceUserPicture(UserPicture(2, png(10, 10, Qt::blue), UserPictureProperties(), 1, 5));
    EXPECT_EQ(colourOf(userPictures()->findUserThumbnailByUserId(2)), QStringLiteral("blue"));
}

TEST_F(PictureEngineTest, AnUnknownUserIsNotRemembered)
{
    // The empty answer for a user without a row must not be cached, or the picture written through
    // the DAO below would stay invisible.
    EXPECT_TRUE(userPictures()->findUserThumbnailByUserId(5).isEmpty());
    storeUsers({5});
    storage()->userPictureDao()->insertOrReplaceUserPicture(
        UserPicture(5, png(30, 30, Qt::red), UserPictureProperties(), 1, 1));
    EXPECT_EQ(colourOf(userPictures()->findUserThumbnailByUserId(5)), QStringLiteral("red"));
}

TEST_F(PictureEngineTest, ReplacingAUserPictureKeepsItsCreatedTime)
{
    storeUsers({1, 2});
    // Taken before the write, so a time set by the engine cannot be smaller.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    userPictures()->createOrUpdateUserPicture(2, QByteArray("first"), UserPictureProperties());
    const UserPicture first = userPictures()->findUserPictureByUserId(2);
    EXPECT_GE(first.createdUtcMillis(), before);
    EXPECT_EQ(first.lastModifiedUtcMillis(), first.createdUtcMillis());

    // This overload takes a whole record and keeps its times, here created 10 and modified 20.
    userPictures()->createOrUpdateUserPicture(UserPicture(1, QByteArray("a"), UserPictureProperties(), 10, 20));
    EXPECT_EQ(userPictures()->userPictureLastModifiedUtcMillisByUserId(1), 20);
    // This overload takes only the bytes and properties: the created time stays 10, and the
    // modified time becomes the current one.
    userPictures()->createOrUpdateUserPicture(1, QByteArray("b"), UserPictureProperties());
    const UserPicture replaced = userPictures()->findUserPictureByUserId(1);
    EXPECT_EQ(replaced.imageData(), QByteArray("b"));
    EXPECT_EQ(replaced.createdUtcMillis(), 10);
    EXPECT_GE(replaced.lastModifiedUtcMillis(), before);
    // First write and replacement raise the same event, once for each of the three writes.
    EXPECT_EQ(recorder()->texts(),
              (QStringList{QStringLiteral("virtual QString UserPictureChangedEngineEvent[m_userId=2]"),
                           QStringLiteral("virtual QString UserPictureChangedEngineEvent[m_userId=1]"),
                           QStringLiteral("virtual QString UserPictureChangedEngineEvent[m_userId=1]")}));
    EXPECT_EQ(userPictures()->userPictureCount(), 2);
    EXPECT_EQ(userPictures()->usersPicturesChecksumByUsersIds(FlatSet<qint64>{1, 2}),
              storage()->userPictureDao()->usersPicturesChecksumByUsersIds(FlatSet<qint64>{1, 2}));
    // The answer for a user without a picture is -1, not 0.
    EXPECT_EQ(userPictures()->userPictureLastModifiedUtcMillisByUserId(3), -1);
}

TEST_F(PictureEngineTest, RoomPicturesKeepTheirCreatedTimeAndCountApart)
{
    storeRooms({10});
    storeUsers({1});
    // A user picture written through the DAO raises no event, yet would spoil the room count below
    // if the two kinds were counted together.
    storage()->userPictureDao()->insertOrReplaceUserPicture(UserPicture(1, QByteArray("u"), UserPictureProperties(), 1, 1));
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    roomPictures()->createOrUpdateRoomPicture(RoomPicture(10, QByteArray("a"), RoomPictureProperties(), 10, 20));
    EXPECT_EQ(roomPictures()->roomPictureLastModifiedUtcMillisByRoomId(10), 20);
    roomPictures()->createOrUpdateRoomPicture(10, QByteArray("b"), RoomPictureProperties());
    const RoomPicture replaced = roomPictures()->findRoomPictureByRoomId(10);
    EXPECT_EQ(replaced.imageData(), QByteArray("b"));
    EXPECT_EQ(replaced.createdUtcMillis(), 10);
    EXPECT_GE(replaced.lastModifiedUtcMillis(), before);
    EXPECT_EQ(roomPictures()->roomPictureCount(), 1);
    EXPECT_EQ(userPictures()->userPictureCount(), 1);
    EXPECT_EQ(roomPictures()->roomPictureLastModifiedUtcMillisByRoomId(11), -1);
    EXPECT_EQ(roomPictures()->roomPicturesChecksumByRoomIds(FlatSet<qint64>{10}),
              storage()->roomPictureDao()->roomPicturesChecksumByRoomIds(FlatSet<qint64>{10}));
    // The list constructor repeats the text twice, once for each write.
    EXPECT_EQ(recorder()->texts(),
              (QStringList(2, QStringLiteral("virtual QString RoomPictureUpdatedEngineEvent[m_roomId=10]"))));
}

TEST_F(PictureEngineTest, WritesForMissingOwnersAreRefusedAndDeletesAlwaysAnnounce)
{
    // Taken before the calls, so that the comparison below shows that a refused write changes no
    // row.
    const int changes = databaseChangeCount();
    LogCapture log;
    // Both overloads are tried for both kinds of owner, as each has to check the owner itself.
    userPictures()->createOrUpdateUserPicture(7, QByteArray("x"), UserPictureProperties());
    userPictures()->createOrUpdateUserPicture(UserPicture(7, QByteArray("x"), UserPictureProperties(), 1, 1));
    roomPictures()->createOrUpdateRoomPicture(8, QByteArray("x"), RoomPictureProperties());
    roomPictures()->createOrUpdateRoomPicture(RoomPicture(8, QByteArray("x"), RoomPictureProperties(), 1, 1));
    const QString userNotFound = quoted(EngineError::msgUserNotFoundByUserId(7));
    const QString roomNotFound = quoted(EngineError::msgRoomNotFoundByRoomId(8));
    EXPECT_EQ(log.messages(QtCriticalMsg), (QStringList{userNotFound, userNotFound, roomNotFound, roomNotFound}));
    EXPECT_EQ(databaseChangeCount(), changes);
    EXPECT_EQ(recorder()->count(), 0);

    // Deletion makes no check of the owner: neither user 7 nor room 8 exists, and both deletions
    // are still announced.
    userPictures()->deleteUserPictureByUserId(7);
    roomPictures()->deleteRoomPictureByRoomId(8);
    EXPECT_EQ(recorder()->texts(), (QStringList{QStringLiteral("virtual QString UserPictureDeletedEngineEvent[m_userId=7]"),
                                                QStringLiteral("virtual QString RoomPictureDeletedEngineEvent[m_roomId=8]")}));
}
