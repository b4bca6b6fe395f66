/*
 * Exercises user search, profile updates and user pictures end to end: a request goes out through
 * the member's client, and the test checks both the reply and what the engine then holds. Each
 * test calls startWithUsers() first, since the user ids it relies on come from there. Pictures go
 * in as bitmaps built here and thumbnails are measured by parsing their JPEG bytes, so no image
 * library takes part in the checks. Cases about user 99, who does not exist, call the handler
 * directly.
 */
#include "UserRequestsFixture.h"

#include "LogCapture.h"
#include "NetworkMessageClasses.h"
#include "UserEngine.h"
#include "UserPictureEngine.h"

#include <QDataStream>
#include <QDate>
#include <gtest/gtest.h>

using namespace client_server_protocol;
using test_support::LogCapture;

namespace {

// An uncompressed 24-bit BMP of the size, all one colour.
QByteArray bmp(int width, int height)
{
    // BMP rows are padded to a multiple of four bytes. Width 2 gives 6 bytes of pixels, (6 + 3) /
    // 4 * 4 = 8, so two padding bytes; width 100 gives 300 and needs none.
    const int rowSize = (width * 3 + 3) / 4 * 4;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("BM", 2);
    // Pixels start at byte 54, after the 14-byte file header and the 40-byte info header. For 100
    // x 50 the whole file is 54 + 300 * 50 = 15054 bytes.
    out << quint32(54 + rowSize * height) << quint32(0) << quint32(54);
    out << quint32(40) << qint32(width) << qint32(height) << quint16(1) << quint16(24) << quint32(0)
        << quint32(rowSize * height) << qint32(2835) << qint32(2835) << quint32(0) << quint32(0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            out << quint8(200) << quint8(100) << quint8(50);
        for (int pad = width * 3; pad < rowSize; ++pad)
            out << quint8(0);
    }
    return bytes;
}

// Width and height from a JPEG's start-of-frame segment; {-1, -1} when the bytes are no JPEG.
std::pair<int, int> jpegSize(const QByteArray& jpeg)
{
    if (!jpeg.startsWith("\xFF\xD8"))
        return {-1, -1};
    qsizetype i = 2;
    // The bound keeps every read up to i + 8 inside the array, so truncated data ends in {-1, -1}
    // rather than an out-of-range access.
    while (i + 9 < jpeg.size() && quint8(jpeg.at(i)) == 0xFF) {
        const quint8 marker = quint8(jpeg.at(i + 1));
        const int length = (quint8(jpeg.at(i + 2)) << 8) | quint8(jpeg.at(i + 3));
        // Baseline, extended and progressive frames share one layout: marker, length, a precision
        // byte, then height before width, both big-endian.
        if (marker >= 0xC0 && marker <= 0xC2) {
            const int height = (quint8(jpeg.at(i + 5)) << 8) | quint8(jpeg.at(i + 6));
            const int width = (quint8(jpeg.at(i + 7)) << 8) | quint8(jpeg.at(i + 8));
            return {width, height};
        }
        // The stored length counts its own two bytes but not the two marker bytes, hence the extra
        // 2.
        i += 2 + length;
    }
    return {-1, -1};
}

class UserProfileTest : public UserRequestsFixture
{
protected:
    // A missing reply fails the test here and yields an empty list, so the callers' checks for an
    // empty result cannot pass unnoticed because of it.
    UserList search(const QString& phrase)
    {
        const auto response = ask<SearchUserResponse>(m_member.client, SearchUserRequest(Request::nextRequestId(), phrase));
        EXPECT_NE(response, nullptr);
        return response.isNull() ? UserList() : response->foundUsers();
    }
};

TEST_F(UserProfileTest, SearchFindsAtMostTenWithoutHashesAndNothingForABlankPhrase)
{
    startWithUsers();
    // Twelve matches exceed the limit of ten, and each user gets a non-empty hash so that the
    // later check for empty hashes means something.
    for (int i = 0; i < 12; ++i) {
        engine()->userEngine()->createUser(User(engine()->userEngine()->nextUserId(), QStringLiteral("searched%1").arg(i),
                                                QStringLiteral("hash"), UserStatus::Active, false, UserProperties(), 1, 1));
    }
    EXPECT_EQ(search(QStringLiteral("searched")).size(), 10);
    // Upper case still matches, and "searched1" is left out because it does not contain the whole
    // phrase.
    const UserList one = search(QStringLiteral("SEARCHED11"));
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one.first().userName(), QStringLiteral("searched11"));
    for (const User& user : search(QStringLiteral("e")))
        EXPECT_TRUE(user.passwordHash().isEmpty()) << user.userName().toStdString();
    EXPECT_TRUE(search(QString()).isEmpty());
    EXPECT_TRUE(search(QStringLiteral("   ")).isEmpty());
}

TEST_F(UserProfileTest, AProfileUpdateReplacesTheProfileKeepsTheFlagsAndForAMissingUserWritesNothing)
{
    startWithUsers();
    UserProperties stored;
    stored.setFirstName(QStringLiteral("Old"));
    stored.setPersonalGlobalPermissions(GlobalPermissions::allDenied());
    stored.setUserForcedToChangeItsPassword(true);
    stored.setUserFromDirectoryServer(true);
    storeProperties(3, stored);

    // The flags are left unset and the permissions set to the opposite of the stored ones, so a
    // handler that copied everything would be caught below.
    UserProperties sent;
    sent.setFirstName(QStringLiteral("New"));
    sent.setJobTitle(QStringLiteral("Tester"));
    sent.setDateOfBirth(QDate(1990, 5, 17));
    sent.setEmailAddresses({QStringLiteral("first@example.org"), QStringLiteral("second@example.org")});
    sent.setPersonalGlobalPermissions(GlobalPermissions::allGranted());
    const auto response = ask<SetUserProfileFieldsResponse>(
        m_member.client, SetUserProfileFieldsRequest(Request::nextRequestId(), 3, sent));
    ASSERT_NE(response, nullptr);
    EXPECT_FALSE(response->error().hasError());
    const UserProperties after = storedUser(3).properties();
    EXPECT_EQ(after.firstName(), QStringLiteral("New"));
    EXPECT_EQ(after.jobTitle(), QStringLiteral("Tester"));
    EXPECT_EQ(after.dateOfBirth(), QDate(1990, 5, 17));
    // Two addresses were sent, but just the first is kept.
    EXPECT_EQ(after.emailAddresses(), QList<QString>{QStringLiteral("first@example.org")});
    EXPECT_EQ(after.personalGlobalPermissions(), GlobalPermissions::allDenied());
    EXPECT_TRUE(after.isUserForcedToChangeItsPassword());
    EXPECT_TRUE(after.isUserFromDirectoryServer());

    // A missing user, through the handler alone (the permission rule refuses it first).
    const LogCapture log;
    const qsizetype usersBefore = engine()->userEngine()->allUsers().size();
    const auto missing = handleThroughFacade(SetUserProfileFieldsRequest(Request::nextRequestId(), 99, sent), 1);
    ASSERT_NE(missing, nullptr);
    EXPECT_FALSE(missing->error().hasError());
    // The reply carries no error for the missing user, so the critical log entry is the one sign
    // that nothing was written.
    EXPECT_TRUE(log.contains(QtCriticalMsg, QStringLiteral("User not found by userId=99.")));
    EXPECT_EQ(engine()->userEngine()->allUsers().size(), usersBefore);
    EXPECT_TRUE(storedUser(99).isNull());
}

TEST_F(UserProfileTest, EmptyPictureDataDeletesThePictureAndThumbnailsAreSquareJpegsOrEmpty)
{
    startWithUsers();
    const auto setPicture = [this](const QByteArray& data) {
        const auto response = ask<SetUserPictureResponse>(
            m_member.client, SetUserPictureRequest(Request::nextRequestId(), 3, data, UserPictureProperties()));
        EXPECT_NE(response, nullptr);
        EXPECT_FALSE(response.isNull() || response->error().hasError());
    };
    const auto thumbnails = [this] {
        const auto response = ask<UserThumbnailsResponse>(
            m_member.client, UserThumbnailsRequest(Request::nextRequestId(), FlatSet<qint64>{3, 4, 99}));
        EXPECT_NE(response, nullptr);
        return response.isNull() ? QMap<qint64, QByteArray>() : response->userThumbnails();
    };

    setPicture(bmp(100, 50));
    EXPECT_EQ(engine()->userPictureEngine()->findUserPictureByUserId(3).imageData(), bmp(100, 50));
    const QMap<qint64, QByteArray> withPicture = thumbnails();
    // The keys are checked separately because value() also returns an empty array for an absent
    // key. The parentheses keep the commas in the braces from splitting the macro's arguments.
    EXPECT_EQ(withPicture.keys(), (QList<qint64>{3, 4, 99}));
    // The 100 x 50 source is not square, so a thumbnail that merely kept its proportions would
    // fail.
    EXPECT_EQ(jpegSize(withPicture.value(3)), std::make_pair(64, 64));
    EXPECT_TRUE(withPicture.value(4).isEmpty());
    EXPECT_TRUE(withPicture.value(99).isEmpty());

    setPicture(QByteArray());
    EXPECT_TRUE(engine()->userPictureEngine()->findUserPictureByUserId(3).isNull());
    EXPECT_TRUE(thumbnails().value(3).isEmpty());

    // The permission rule refuses a missing user first: the handler alone.
    const auto missing =
        handleThroughFacade(SetUserPictureRequest(Request::nextRequestId(), 99, bmp(2, 2), UserPictureProperties()), 1);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->error().errorText(), QStringLiteral("User not found by userId=99."));
}

}  // namespace
