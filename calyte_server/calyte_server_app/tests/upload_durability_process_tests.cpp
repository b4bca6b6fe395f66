/*
 * Runs the real server as a separate process and checks that uploaded attachments survive a client
 * that closes at once, a SIGKILL, and a deletion in the middle of the copy. The fixture logs in
 * twice, once over the native protocol and once over HTTPS, and creates the room and the message
 * that the uploads belong to. Uploads go out as hand-built HTTP requests, the native connection
 * lists the attachments, and the storage directory is read directly to compare bytes. Port, native
 * connection and bearer token belong to one server run, so after a kill restart() has to renew
 * them before anything else is asked.
 */
#include "AttachmentStorageUtil.h"
#include "CalyteTestClient.h"
#include "NetworkMessageClasses.h"
#include "RawHttpClient.h"
#include "ServerTestSupport.h"
#include "TestCertificates.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSslSocket>
#include <QThread>
#include <cstdio>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <signal.h>

using namespace client_server_protocol;
using attachment_file_storage_impl::AttachmentStorageUtil;
using server_test::AdminName;
using server_test::AdminPassword;
using server_test::ask;
using test_support::CalyteTestClient;
using test_support::RawHttpClient;
using test_support::RawHttpResponse;
using test_support::waitFor;

namespace {

QByteArray sha1(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha1);
}

// The same seed gives the same bytes, and different seeds give contents that the checksum tells
// apart. Whole 32-bit words are filled, so the size has to be a multiple of 4: of 10 bytes only 8
// would be set and the last 2 would stay uninitialized.
QByteArray randomContent(qint64 size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator random(seed);
    random.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / qint64(sizeof(quint32)));
    return bytes;
}

// The files under the directory, recursively.
QStringList filesUnder(const QString& dir)
{
    QStringList files;
    // Hidden and System widen the listing to dot files and special files, so a leftover of that
    // kind also shows up where a test expects an empty directory.
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

// Whether the process holds a file open whose path matches; polled, as nothing tells another
// process of an open.
bool waitForOpenFile(qint64 pid, const QRegularExpression& path, int timeoutMs)
{
    // On Linux this directory has one symbolic link per open descriptor, and the link's target is
    // the path of the open file.
    const QString fdDir = QStringLiteral("/proc/%1/fd").arg(pid);
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        // The directory is listed anew in each round because descriptors come and go. Links to
        // sockets and pipes have no file behind them; they are listed too and simply fail to
        // match.
        for (const QFileInfo& fd : QDir(fdDir).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            if (path.match(fd.symLinkTarget()).hasMatch())
                return true;
        }
        // A short pause keeps the chance high of catching a file that is open only briefly. A
        // false result therefore means that the open was not seen in time, not that it never
        // happened.
        QThread::usleep(200);
    }
    return false;
}

// The real server on one storage directory, restarted after each kill, its temporary directory
// one of the test's; the administrator's public room with one message, a native connection and
// the Bearer of a Web login.
class UploadDurabilityProcessTest : public ::testing::Test
{
protected:
    // Two minutes, as the limit for the server to finish copying, hashing and cleaning up after
    // large uploads.
    static constexpr int SettleTimeoutMs = 120000;

    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(temporaryDir()));
        // Set before the start, because a process gets its environment when it is launched. With a
        // directory of its own, whatever lies in it later was left by this test's server.
        m_server.setEnvironmentValue(QStringLiteral("TMPDIR"), temporaryDir());
        m_port = server_test::startWithTrustedCertificateAndAdmin(m_server, AdminName, AdminPassword);
        ASSERT_NE(m_port, 0) << m_server.output().toStdString();
        connectClients();
        // A failed ASSERT inside a helper only returns from that helper, so the caller has to look
        // for the fatal failure itself or it would go on with a missing connection.
        ASSERT_FALSE(HasFatalFailure());
        const auto room =
            ask<CreatePublicRoomResponse>(m_native.get(), CreatePublicRoomRequest(Request::nextRequestId(), "Uploads"));
        ASSERT_TRUE(room != nullptr && !room->error().hasError());
        m_roomId = room->createdRoomId();
        const auto message = ask<CreateTextMessageResponse>(
            m_native.get(), CreateTextMessageRequest(Request::nextRequestId(), m_roomId, 0, TextMessageType::Regular,
                                                     TextMarkupType::TextPlain, "files", QByteArray()));
        ASSERT_TRUE(message != nullptr && !message->error().hasError());
        m_messageId = message->createdTextMessageId();
    }

    QString temporaryDir() const { return m_server.dir() + QStringLiteral("/tmp"); }
    QString attachmentsDir() const { return m_server.storageDir() + QStringLiteral("/attachments"); }
    QString partFileDir() const { return m_server.storageDir() + QStringLiteral("/request_body_parts"); }

    // Needs m_port to be set already. It replaces both the native connection and the bearer token,
    // as the old socket ends with the killed process.
    void connectClients()
    {
        m_native = server_test::nativeLogin(m_port, AdminName, AdminPassword);
        ASSERT_TRUE(m_native->isConnected());
        RawHttpClient web;
        ASSERT_TRUE(web.connectTls(m_port));
        // The name and password go into the JSON without escaping, so they must not contain quotes
        // or backslashes.
        const QByteArray credentials =
            "{\"userName\": \"" + AdminName.toUtf8() + "\", \"password\": \"" + AdminPassword.toUtf8() + "\"}";
        web.send("POST /api/v1/login HTTP/1.1\r\nHost: localhost\r\nContent-Type: application/json\r\n"
                 "Content-Length: "
                 + QByteArray::number(credentials.size()) + "\r\n\r\n" + credentials);
        const RawHttpResponse login = web.readResponse(false, server_test::HashTimeoutMs);
        ASSERT_EQ(login.statusCode, 200) << login.raw.constData();
        // The Web login hands out its session as a cookie of 64 lower-case hex digits; the same
        // value is sent later in the Authorization header.
        const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("CalyteUserSessionId=([0-9a-f]{64});"))
                                                  .match(QString::fromLatin1(login.header("Set-Cookie")));
        ASSERT_TRUE(match.hasMatch());
        m_bearer = match.captured(1).toLatin1();
    }

    // Starts the server without creating the administrator again, so the logins rely on the
    // account the first start stored. The port is read afresh, since the new process may listen on
    // a different one.
    void restart()
    {
        const SslCertificateChain& localhost = test_support::TestCertificates::localhost();
        ASSERT_TRUE(m_server.start(m_server.defaultArgs()
                                   + server_test::writeCertificateFiles(m_server, localhost.certificates(),
                                                                        localhost.privateKey())));
        m_port = m_server.waitForListeningPort(120000);
        ASSERT_NE(m_port, 0) << m_server.output().toStdString();
        connectClients();
    }

    void killServer()
    {
        // SIGKILL cannot be caught, so the server gets no chance to flush or tidy up. Waiting for
        // the exit makes sure that the old process is gone before a new one opens the same
        // storage.
        ASSERT_EQ(::kill(pid_t(m_server.pid()), SIGKILL), 0);
        ASSERT_TRUE(m_server.waitForFinished());
    }

    // The upload of one file to the message, with the client's checksum or without.
    QByteArray uploadRequest(const QByteArray& content, bool withChecksum) const
    {
        // The checksum is a header of the part, not of the request. The last line break gives the
        // empty line that ends the part's head, with or without the checksum.
        const QByteArray partHead = "--b\r\nContent-Disposition: form-data; name=\"f\"; filename=\"f.bin\"\r\n"
                                    + (withChecksum ? "Content-SHA1: " + sha1(content).toHex() + "\r\n" : QByteArray())
                                    + "\r\n";
        const QByteArray tail = "\r\n--b--\r\n";
        // Content-Length counts the part's head, the content and the closing boundary. Without a
        // checksum that is 67 + size + 9 bytes, so 16 MiB gives 16777216 + 76 = 16777292; the
        // checksum line adds 56 more.
        return "POST /api/v1/messages/" + QByteArray::number(m_messageId)
               + "/attachments HTTP/1.1\r\nHost: localhost\r\nAuthorization: Bearer " + m_bearer
               + "\r\nContent-Type: multipart/form-data; boundary=b\r\nContent-Length: "
               + QByteArray::number(partHead.size() + content.size() + tail.size()) + "\r\n\r\n" + partHead + content
               + tail;
    }

    // Sends the whole request and closes the connection right after its last byte, reading
    // nothing: whatever the server sent unasked is still unread at the close, which a close then
    // turns into a reset.
    void sendAndClose(const QByteArray& request)
    {
        RawHttpClient client;
        ASSERT_TRUE(client.connectTls(m_port));
        // A read buffer of one byte keeps Qt from taking in the server's data, which so stays
        // unread until the close.
        client.socket()->setReadBufferSize(1);
        client.send(request);
        // The first counter covers plain bytes not yet encrypted, the second encrypted bytes not
        // yet handed to the network. Only when both are zero has the last byte of the request left
        // the socket's buffers.
        ASSERT_TRUE(waitFor(
            [&] { return client.socket()->bytesToWrite() == 0 && client.socket()->encryptedBytesToWrite() == 0; },
            60000));
        client.socket()->disconnectFromHost();
        ASSERT_TRUE(waitFor([&] { return client.socket()->state() == QAbstractSocket::UnconnectedState; }, 60000));
    }

    // The room's attachments as the server has them.
    QList<Attachment> attachments()
    {
        // Takes two requests: one for the ids over the whole id range, then one for the
        // attachments with these ids. A failed request and a room without attachments both give an
        // empty list.
        const auto ids = ask<AttachmentIdToLastModifiedResponse>(
            m_native.get(), AttachmentIdToLastModifiedRequest(Request::nextRequestId(), m_roomId,
                                                              EntityIdRange(0, std::numeric_limits<qint64>::max())));
        if (ids == nullptr || ids->error().hasError() || ids->attachmentIdToLastModifiedMap().entityIds().isEmpty())
            return {};
        const auto found = ask<AttachmentsResponse>(
            m_native.get(),
            AttachmentsRequest(Request::nextRequestId(), ids->attachmentIdToLastModifiedMap().entityIds()));
        return found == nullptr ? QList<Attachment>() : found->attachments().attachments();
    }

    // Until no attachment is in the server's verification.
    QList<Attachment> settledAttachments()
    {
        QList<Attachment> current;
        // The failure is not fatal, so after a timeout the last list is still returned and
        // checked. An empty list counts as settled, as none_of is true for it.
        EXPECT_TRUE(waitFor(
            [&] {
                current = attachments();
                return std::none_of(current.begin(), current.end(), [](const Attachment& a) {
                    return a.attachmentState() == AttachmentState::ChecksumVerificationOnServerSideInProgress;
                });
            },
            SettleTimeoutMs));
        return current;
    }

    // The path comes from the server's own utility, so the test holds no second copy of the
    // layout. A missing file reads as empty.
    QByteArray storedFile(qint64 attachmentId) const
    {
        QFile file(AttachmentStorageUtil::attachmentFilePathName(attachmentId, attachmentsDir()));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    test_support::ServerProcess m_server{server_test::serverPath()};
    quint16 m_port = 0;
    qint64 m_roomId = -1;
    qint64 m_messageId = -1;
    std::unique_ptr<CalyteTestClient> m_native;
    QByteArray m_bearer;
};

// A client that sends a whole multipart body and closes at once has its file stored and verified,
// with its checksum or, without one, the checksum of what it sent.
TEST_F(UploadDurabilityProcessTest, AWholeBodyOfAClientThatClosesAtOnceIsStored)
{
    // Odd uploads carry the checksum and even ones do not, which makes ten of each. Seeds 100 to
    // 119 keep the contents distinct.
    const int uploads = 20;
    QList<QByteArray> contents;
    for (int i = 0; i < uploads; ++i) {
        contents << randomContent(16 * 1024 * 1024, quint32(100 + i));
        sendAndClose(uploadRequest(contents.last(), i % 2 == 1));
        ASSERT_FALSE(HasFatalFailure());
    }
    QList<Attachment> stored;
    EXPECT_TRUE(waitFor(
        [&] {
            stored = attachments();
            // The count is tested first because all_of is also true for an empty or partial list.
            return stored.size() == uploads && std::all_of(stored.begin(), stored.end(), [](const Attachment& a) {
                       return a.attachmentState() == AttachmentState::ReadyForDownloadFromServerToClient;
                   });
        },
        SettleTimeoutMs))
        << "attachments: " << stored.size();
    // The server's list need not follow the order of sending, so contents are matched through
    // their checksums: each stored file must hash to its recorded checksum, and each content sent
    // must be among those.
    QSet<QByteArray> checksums;
    for (const Attachment& attachment : stored) {
        checksums.insert(attachment.fileChecksum());
        EXPECT_EQ(sha1(storedFile(attachment.attachmentId())), attachment.fileChecksum());
    }
    for (const QByteArray& content : contents)
        EXPECT_TRUE(checksums.contains(sha1(content)));
    EXPECT_TRUE(waitFor([&] { return filesUnder(partFileDir()).isEmpty(); }, SettleTimeoutMs));
    EXPECT_EQ(filesUnder(temporaryDir()), QStringList());
}

// SIGKILL at moments after an upload's last byte, then a restart: an attachment whose file is
// whole ends ready with the checksum of what was sent, one without its file fails, none is found
// damaged, and no temporary file is left.
TEST_F(UploadDurabilityProcessTest, AKillAfterTheLastByteLosesNothingAndDamagesNothing)
{
    // LastByteSent kills without waiting, while the other two wait until the server is seen with
    // the matching file open.
    enum class Moment { LastByteSent, CopyOpen, StoredFileOpen };
    const struct
    {
        const char* name;
        Moment moment;
        bool withChecksum;
    } rows[] = {
        {"right after the last byte", Moment::LastByteSent, false},
        {"during the copy", Moment::CopyOpen, false},
        {"during the hash", Moment::StoredFileOpen, false},
        {"during the hash, with the client's checksum", Moment::StoredFileOpen, true},
    };
    // A copy under way has the 36-digit name plus a dot and six more characters. The directory is
    // escaped, as its path may contain characters special to a regular expression.
    const QRegularExpression copyTarget(QRegularExpression::escape(attachmentsDir())
                                        + QStringLiteral("/[0-9a-f]{2}/[0-9a-f]{2}/[0-9a-f]{36}\\.\\w{6}$"));
    // The end anchor keeps this pattern from matching a copy that still has its suffix. It also
    // serves after each restart, when every file left under the attachments must match it.
    const QRegularExpression storedFilePath(QRegularExpression::escape(attachmentsDir())
                                            + QStringLiteral("/[0-9a-f]{2}/[0-9a-f]{2}/[0-9a-f]{36}$"));
    // Kept across the rows because the storage is too: the fourth row also checks attachments that
    // the first three left behind.
    QHash<QByteArray, QByteArray> sentByChecksum;
    quint32 seed = 1;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QByteArray content = randomContent(128 * 1024 * 1024, seed++);
        sentByChecksum.insert(sha1(content), content);
        RawHttpClient client;
        ASSERT_TRUE(client.connectTls(m_port));
        client.send(uploadRequest(content, row.withChecksum));
        ASSERT_TRUE(waitFor(
            [&] { return client.socket()->bytesToWrite() == 0 && client.socket()->encryptedBytesToWrite() == 0; },
            60000));
        // Missing the moment is no failure, as the checks below hold for a kill at any time; the
        // row only reports it on stderr.
        bool isReached = true;
        if (row.moment == Moment::CopyOpen)
            isReached = waitForOpenFile(m_server.pid(), copyTarget, 60000);
        else if (row.moment == Moment::StoredFileOpen)
            isReached = waitForOpenFile(m_server.pid(), storedFilePath, 60000);
        killServer();
        ASSERT_FALSE(HasFatalFailure());
        if (!isReached)
            std::fprintf(stderr, "%s: the moment went by unseen; killed after it\n", row.name);
        restart();
        ASSERT_FALSE(HasFatalFailure());

        for (const Attachment& attachment : settledAttachments()) {
            SCOPED_TRACE(attachment.toString().toStdString());
            const QByteArray file = storedFile(attachment.attachmentId());
            // A missing file reads as 0 bytes and a cut one is too short, so both count as not
            // whole and their attachment must have failed. The checksum lookup also rules out a
            // file of the right size with wrong bytes.
            const bool isWhole = file.size() == attachment.fileSize() && sentByChecksum.contains(sha1(file));
            if (isWhole) {
                EXPECT_EQ(attachment.attachmentState(), AttachmentState::ReadyForDownloadFromServerToClient);
                EXPECT_EQ(attachment.fileChecksum(), sha1(file));
            } else {
                EXPECT_EQ(attachment.attachmentState(), AttachmentState::ChecksumVerificationOnServerSideFailed);
            }
        }
        EXPECT_EQ(filesUnder(partFileDir()), QStringList());
        EXPECT_EQ(filesUnder(temporaryDir()), QStringList());
        for (const QString& path : filesUnder(attachmentsDir()))
            EXPECT_TRUE(storedFilePath.match(path).hasMatch()) << path.toStdString();
    }
    EXPECT_EQ(m_server.outputCount(QStringLiteral("Temporary request body files removed:")), 1);
}

// An upload whose attachment is deleted while the server stores it is answered as not found.
// Where the deletion comes only after the copy (a slowed machine), the upload is answered as
// stored; the next try then races again with a new attachment.
TEST_F(UploadDurabilityProcessTest, AnAttachmentDeletedDuringItsCopyIsAnsweredNotFound)
{
    constexpr int Tries = 3;
    const QByteArray content = randomContent(128 * 1024 * 1024, 7);
    // Connected before the race starts, so that the TLS handshake takes no time from the copy.
    RawHttpClient deleter;
    ASSERT_TRUE(deleter.connectTls(m_port));
    qint64 attachmentId = 0;
    RawHttpResponse answer;
    for (int i = 0; i < Tries; ++i) {
        RawHttpClient client;
        ASSERT_TRUE(client.connectTls(m_port));
        client.send(uploadRequest(content, false));
        // The event gives the id of the new attachment before the upload is answered, and marks
        // the point from which the deletion can hit the copy.
        const auto copying = server_test::waitForMatching<AttachmentChangedEvent>(
            m_native.get(),
            [](const AttachmentChangedEvent& event) {
                return event.attachment().attachmentState()
                       == AttachmentState::ChecksumVerificationOnServerSideInProgress;
            },
            SettleTimeoutMs);
        ASSERT_NE(copying, nullptr);
        attachmentId = copying->attachment().attachmentId();
        deleter.send("DELETE /api/v1/attachments/" + QByteArray::number(attachmentId)
                     + " HTTP/1.1\r\nHost: localhost\r\nAuthorization: Bearer " + m_bearer + "\r\n\r\n");
        EXPECT_EQ(deleter.readResponse(false, SettleTimeoutMs).statusCode, 200);
        answer = client.readResponse(false, SettleTimeoutMs);
        // Any status but 200 ends the tries, and the exact 404 is checked after the loop. Three
        // answers of 200 in a row therefore fail the test as well.
        if (answer.statusCode != 200)
            break;
        std::fprintf(stderr, "try %d: the copy ended before the deletion came\n", i + 1);
    }

    EXPECT_EQ(answer.statusCode, 404) << answer.raw.constData();
    // The id is that of the last try, so the error must name the attachment just deleted.
    EXPECT_EQ(server_test::jsonOf(answer.body).value(QLatin1String("errorText")).toString(),
              QStringLiteral("No attachment with id %1.").arg(attachmentId));
    EXPECT_TRUE(attachments().isEmpty());
    // Polled, since the files may go a little after the answer. Earlier tries are covered too, as
    // their attachments were deleted as well.
    EXPECT_TRUE(waitFor([&] { return filesUnder(attachmentsDir()).isEmpty(); }, SettleTimeoutMs));
}

}  // namespace
