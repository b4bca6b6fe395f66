/*
 * Checks that a queue of unsent mails survives being written to a backup file and read back, and
 * what happens to that file when input or file access goes wrong. The helpers build stored bytes
 * by hand from nested argument lists, so reading is tested against data the writer did not
 * produce. Tests plant or inspect the file in a temporary directory, call backup or restore, then
 * compare messages, log lines and whether the file still exists. Restoring consumes the file: it
 * goes away on success and stays when its content cannot be parsed.
 */
#include "ArgList.h"
#include "LogCapture.h"
#include "MailMessageQueueBackupper.h"
#include "TestUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

using email_kit_impl::MailMessageQueue;
using email_kit_impl::MailMessageQueueBackupper;
using email_kit_impl::MailMessageQueueEntry;
using test_support::hex;
using test_support::LogCapture;
using test_support::TempDir;

namespace {

// A file that cannot be opened and an empty file both give an empty array, so this helper only
// proves something when the expected bytes are not empty.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // Truncating drops earlier content, which lets the loop over unreadable cases reuse one path.
    // A failed open short-circuits before the write, and a partial write counts as failure.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

ArgList strings(const QStringList& texts)
{
    ArgList args;
    for (const QString& text : texts)
        args.appendString(text);
    return args;
}

// A stored message with the given items 6 and 7; more items may follow.
ArgList storedMessage(qint8 contentType, const ArgList& attachments)
{
    // Items go in by position: sender address, sender name, list of recipients, subject, body,
    // content type, attachments. Each recipient is itself a list of address and name, so changing
    // the order here breaks every test that plants a file.
    ArgList recipients;
    recipients.appendArgList(strings({QStringLiteral("to@example.org"), QStringLiteral("To")}));
    ArgList message = strings({QStringLiteral("from@example.org"), QStringLiteral("From")});
    message.appendArgList(recipients);
    message.appendString(QStringLiteral("Subject"));
    message.appendString(QStringLiteral("Body"));
    message.appendInt8(contentType);
    message.appendArgList(attachments);
    return message;
}

// Messages simply follow one another, with no count or enclosing list around them. That is why a
// test can append further bytes to the result and get a file with a good message before a bad one.
QByteArray topLevel(const QList<ArgList>& messages)
{
    ArgList args;
    for (const ArgList& message : messages)
        args.appendArgList(message);
    return args.data();
}

// The size checks are fatal because the loops index both lists; a mismatch would otherwise read
// out of range. A fatal failure leaves only this helper, so the calling test goes on to its next
// message.
void expectSameMessage(const EmailMessage& actual, const EmailMessage& expected)
{
    EXPECT_FALSE(actual.isNull());
    EXPECT_FALSE(actual.sender().isNull());
    EXPECT_EQ(actual.sender().address(), expected.sender().address());
    EXPECT_EQ(actual.sender().name(), expected.sender().name());
    ASSERT_EQ(actual.recipients().size(), expected.recipients().size());
    for (qsizetype i = 0; i < expected.recipients().size(); ++i) {
        EXPECT_FALSE(actual.recipients().at(i).isNull());
        EXPECT_EQ(actual.recipients().at(i).address(), expected.recipients().at(i).address());
        EXPECT_EQ(actual.recipients().at(i).name(), expected.recipients().at(i).name());
    }
    EXPECT_EQ(actual.subject(), expected.subject());
    EXPECT_EQ(actual.body(), expected.body());
    EXPECT_EQ(actual.contentType(), expected.contentType());
    ASSERT_EQ(actual.attachments().size(), expected.attachments().size());
    for (qsizetype i = 0; i < expected.attachments().size(); ++i) {
        EXPECT_EQ(actual.attachments().at(i).isNull(), expected.attachments().at(i).isNull());
        EXPECT_EQ(actual.attachments().at(i).mimeType(), expected.attachments().at(i).mimeType());
        EXPECT_EQ(actual.attachments().at(i).fileName(), expected.attachments().at(i).fileName());
        EXPECT_EQ(actual.attachments().at(i).data(), expected.attachments().at(i).data());
    }
}

// The two messages cover different edges: non-ASCII names, a recipient without a name and a binary
// attachment without a MIME type in the first, no recipients and an empty subject in the second.
MailMessageQueue someQueue()
{
    EmailMessage html(EmailAddress(QStringLiteral("noreply@example.org"), QStringLiteral("Sérvice")),
                      {EmailAddress(QStringLiteral("a@example.org"), QStringLiteral("Änna")),
                       EmailAddress(QStringLiteral("b@example.org"), QString())},
                      QStringLiteral("Your code"), QStringLiteral("<p>123456</p>"), EmailMessage::Html);
    // The explicit length 3 is needed because the data starts with a zero byte; taken as a C
    // string it would be empty.
    html.addAttachment(EmailAttachment(QByteArray("\x00\x01\xff", 3), QStringLiteral("code.bin"), QString()));
    const EmailMessage plain(EmailAddress(QStringLiteral("noreply@example.org"), QString()), {}, QString(),
                             QStringLiteral("plain"), EmailMessage::PlainText);
    return {MailMessageQueueEntry(html, QStringLiteral("tag-1")), MailMessageQueueEntry(plain, QStringLiteral("tag-2"))};
}

// Makes a file unremovable for the test's life: a read-only directory for an ordinary user, the
// immutable flag when the test runs as root, who may remove files from read-only directories.
class UnremovableFile
{
public:
    // Tries the directory first. Removing a file needs write permission on its directory, so once
    // that is gone and access() confirms it, the guard is ready. If access() still grants writing,
    // the permission is put back and the immutable flag is tried instead.
    UnremovableFile(const QString& dir, const QString& path)
        : m_dir(dir)
        , m_path(path)
    {
        QFile::setPermissions(m_dir, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        if (::access(QFile::encodeName(m_dir).constData(), W_OK) != 0) {
            m_isReady = true;
            return;
        }
        QFile::setPermissions(m_dir, kDirPermissions);
        setImmutable(true);
    }

    // Undoes both measures, so that the temporary directory can be deleted afterwards. The flag is
    // cleared only if it was set; restoring the permissions is harmless in either case.
    ~UnremovableFile()
    {
        if (m_isImmutable)
            setImmutable(false);
        QFile::setPermissions(m_dir, kDirPermissions);
    }

    bool isReady() const { return m_isReady; }

private:
    static constexpr QFileDevice::Permissions kDirPermissions =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

    // Reads the current flags, changes one bit and writes them back, so other flags survive:
    // 0x80000 becomes 0x80010 and later 0x80000 again. On any failure the members keep their
    // values, so a guard that could not set the flag stays not ready.
    void setImmutable(bool immutable)
    {
        // Read-only access is enough for the ioctl calls, and an immutable file could not be
        // opened for writing when the flag has to be cleared.
        const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY);
        if (fd < 0)
            return;
        int flags = 0;
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            if (::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0) {
                m_isImmutable = immutable;
                m_isReady = immutable;
            }
        }
        ::close(fd);
    }

    QString m_dir;
    QString m_path;
    // True once one of the two measures took effect. Tests must check it and skip otherwise, since
    // the file can then still be removed.
    bool m_isReady = false;
    // Tells the destructor whether there is a flag to clear; it stays false when the directory
    // permission was enough.
    bool m_isImmutable = false;
};

class MailBackupTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so no test writes to a path outside a
    // valid temporary directory.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // The identifier doubles as a path prefix: "client" inside the temporary directory leads to
    // "client.mail.backup" beside it. Tests therefore stay out of the working directory.
    QString identifier() const { return m_dir.filePath(QStringLiteral("client")); }
    QString path() const { return identifier() + QStringLiteral(".mail.backup"); }

    TempDir m_dir;
};

}  // namespace

TEST_F(MailBackupTest, EmptyMessageIsTheDocumentedBytes)
{
    const EmailMessage empty(EmailAddress(QString(), QString()), {}, QString(), QString(), EmailMessage::PlainText);
    MailMessageQueueBackupper::backup(identifier(), {MailMessageQueueEntry(empty, QStringLiteral("tag"))});
    // Pins the stored format to exactly 37 bytes, so files written earlier stay readable. The tag
    // is not part of it: the message backed up with an empty tag in BackupReplacesAnOldFileWhole
    // takes 37 bytes too.
    EXPECT_EQ(readFile(path()), hex("16 20 00 00 00 1A 00 00 00 00 1A 00 00 00 00 16 00 00 00 00 1A 00 00 00 00 "
                                    "1A 00 00 00 00 02 00 16 00 00 00 00"));
}

TEST_F(MailBackupTest, RoundTripKeepsOrderAndFieldsAndRemovesTheFile)
{
    const MailMessageQueue queue = someQueue();
    LogCapture log;
    MailMessageQueueBackupper::backup(identifier(), queue);
    EXPECT_EQ(log.messages(QtInfoMsg), QStringList{QStringLiteral("Backupping 2 messages for session: ") + identifier()});
    // Owner, group and other bits only: the mails may hold verification codes.
    EXPECT_EQ(QFileInfo(path()).permissions() & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    log.clear();
    const MailMessageQueue restored = MailMessageQueueBackupper::restore(identifier());
    // Compares the messages of all levels, so restoring two mails must log this one line and
    // nothing else.
    EXPECT_EQ(log.messages(),
              QStringList{QStringLiteral("Restored 2 messages from previous session: ") + identifier()});
    ASSERT_EQ(restored.size(), 2);
    for (qsizetype i = 0; i < restored.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(restored.at(i).isNull());
        // Tags are not stored, so a restored entry comes back with an empty one even though the
        // queue held "tag-1" and "tag-2".
        EXPECT_TRUE(restored.at(i).mailTag().isEmpty());
        expectSameMessage(restored.at(i).message(), queue.at(i).message());
    }
    EXPECT_FALSE(QFileInfo::exists(path()));
    // The first restore took the file away, so a second one finds nothing and no mail is queued
    // twice.
    EXPECT_TRUE(MailMessageQueueBackupper::restore(identifier()).isEmpty());
}

TEST_F(MailBackupTest, NothingToDoTouchesNoFile)
{
    ASSERT_TRUE(writeFile(path(), "old"));
    LogCapture log;
    // Backing up an empty queue must leave an existing file alone; truncating it first would lose
    // mails stored earlier.
    MailMessageQueueBackupper::backup(identifier(), MailMessageQueue());
    EXPECT_EQ(readFile(path()), QByteArray("old"));

    // An empty identifier would name ".mail.backup" in the working directory.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    // The planted content is a valid message, so an empty result below shows that the identifier
    // was refused and not that parsing failed.
    ASSERT_TRUE(writeFile(QStringLiteral(".mail.backup"), topLevel({storedMessage(0, ArgList())})));
    const QByteArray before = readFile(QStringLiteral(".mail.backup"));
    MailMessageQueueBackupper::backup(QString(), someQueue());
    const MailMessageQueue restored = MailMessageQueueBackupper::restore(QString());
    const QByteArray after = readFile(QStringLiteral(".mail.backup"));
    // Relative paths are read before this line, and the checks come after it, so the later tests
    // run in the original directory even if an expectation fails.
    QDir::setCurrent(previous);
    EXPECT_TRUE(restored.isEmpty());
    EXPECT_EQ(after, before);
    EXPECT_EQ(log.count(), 0);
}

TEST_F(MailBackupTest, EmptyFileRestoresNoMessagesAndIsRemoved)
{
    ASSERT_TRUE(writeFile(path(), QByteArray()));
    LogCapture log;
    // Zero bytes are a valid file with zero messages, not a parse error: the info line is logged
    // and the file is removed.
    EXPECT_TRUE(MailMessageQueueBackupper::restore(identifier()).isEmpty());
    EXPECT_EQ(log.messages(QtInfoMsg),
              QStringList{QStringLiteral("Restored 0 messages from previous session: ") + identifier()});
    EXPECT_FALSE(QFileInfo::exists(path()));
}

// Each case holds one defect, and the log must equal a text with nothing but the byte count. The
// mail text, such as the "secret 123456" planted here, can therefore not have leaked into it.
TEST_F(MailBackupTest, UnreadableContentLogsItsSizeOnlyAndStays)
{
    ArgList top;
    top.appendString(QStringLiteral("secret 123456"));
    ArgList shortMessage = strings({QStringLiteral("a"), QStringLiteral("b")});
    ArgList badRecipient;
    badRecipient.appendArgList(strings({QStringLiteral("only-address")}));
    ArgList withBadRecipient = strings({QStringLiteral("a"), QStringLiteral("b")});
    withBadRecipient.appendArgList(badRecipient);
    // The remaining items are well formed, which leaves the recipient without a name as the only
    // reason to reject this message.
    withBadRecipient.appendString(QString());
    withBadRecipient.appendString(QString());
    withBadRecipient.appendInt8(0);
    withBadRecipient.appendArgList(ArgList());
    ArgList badAttachments;
    badAttachments.appendArgList(strings({QStringLiteral("text/plain"), QStringLiteral("a.txt"), QStringLiteral("x")}));
    const QByteArray whole = topLevel({storedMessage(0, ArgList())});

    const QList<QPair<const char*, QByteArray>> cases{
        {"string at the top level", top.data()},
        {"message of two items", topLevel({shortMessage})},
        {"recipient without name", topLevel({withBadRecipient})},
        {"attachment data as text", topLevel({storedMessage(0, badAttachments)})},
        {"cut short", whole.left(whole.size() - 1)},
        {"a good message before a bad one", whole + top.data()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        ASSERT_TRUE(writeFile(path(), c.second));
        LogCapture log;
        // One bad message rejects the whole file: in the last case the good message in front is
        // not returned either.
        EXPECT_TRUE(MailMessageQueueBackupper::restore(identifier()).isEmpty());
        EXPECT_EQ(log.messages(), QStringList{QStringLiteral("Failed to parse serialized SMTP backup: %1")
                                                  .arg(c.second.size())});
        EXPECT_EQ(log.messages(QtCriticalMsg).size(), 1);
        // Content that could not be parsed stays on disk byte for byte, so nothing is lost by the
        // failed attempt.
        EXPECT_EQ(readFile(path()), c.second);
    }
}

TEST_F(MailBackupTest, ReadsWhatLaterOrOtherWritersMayStore)
{
    // Items beyond the known ones, here an eighth in the message and a fourth in an attachment,
    // must be skipped without failing the parse.
    ArgList withEighthItem = storedMessage(1, ArgList());
    withEighthItem.appendInt32(42);
    ArgList attachments;
    ArgList unnamed = strings({QStringLiteral("text/plain"), QString()});
    unnamed.appendByteArray("data");
    ArgList withFourthItem = strings({QString(), QStringLiteral("a.bin")});
    withFourthItem.appendByteArray("data");
    withFourthItem.appendInt8(9);
    attachments.appendArgList(unnamed);
    attachments.appendArgList(withFourthItem);
    ASSERT_TRUE(writeFile(path(), topLevel({withEighthItem, storedMessage(-1, attachments)})));

    const MailMessageQueue restored = MailMessageQueueBackupper::restore(identifier());
    ASSERT_EQ(restored.size(), 2);
    EXPECT_EQ(restored.at(0).message().contentType(), EmailMessage::Html);
    EXPECT_EQ(restored.at(0).message().recipients().at(0).name(), QStringLiteral("To"));
    const EmailMessage& second = restored.at(1).message();
    // A stored content type outside the enumeration is carried through unchanged instead of being
    // rejected or replaced.
    EXPECT_EQ(static_cast<int>(second.contentType()), -1);
    ASSERT_EQ(second.attachments().size(), 2);
    // Without a file name the attachment becomes null but keeps its place in the list. With a name
    // and no MIME type, as in the second one, the type falls back to application/octet-stream.
    EXPECT_TRUE(second.attachments().at(0).isNull());
    EXPECT_TRUE(second.attachments().at(0).mimeType().isEmpty());
    EXPECT_FALSE(second.attachments().at(1).isNull());
    EXPECT_EQ(second.attachments().at(1).mimeType(), QStringLiteral("application/octet-stream"));
}

TEST_F(MailBackupTest, BackupReplacesAnOldFileWhole)
{
    ASSERT_TRUE(writeFile(path(), QByteArray(4096, 'x')));
    const EmailMessage empty(EmailAddress(QString(), QString()), {}, QString(), QString(), EmailMessage::PlainText);
    MailMessageQueueBackupper::backup(identifier(), {MailMessageQueueEntry(empty, QString())});
    // Writing over the start of the old file without truncating would leave its size at 4096.
    EXPECT_EQ(readFile(path()).size(), 37);
}

TEST_F(MailBackupTest, FileThatCannotBeRemovedStays)
{
    const QByteArray stored = topLevel({storedMessage(0, ArgList())});
    ASSERT_TRUE(writeFile(path(), stored));
    // Must come after the file is written, since nothing can be created in a read-only directory.
    // As a local it is destroyed before the fixture's directory.
    const UnremovableFile guard(m_dir.path(), path());
    if (!guard.isReady())
        GTEST_SKIP() << "no way to make a file unremovable here";

    LogCapture log;
    // The stored message is valid, yet nothing is returned: handing it out while the file remains
    // would let the next restore deliver it again.
    EXPECT_TRUE(MailMessageQueueBackupper::restore(identifier()).isEmpty());
    EXPECT_EQ(log.messages(), QStringList{QStringLiteral("Failed to remove SMTP backup: ") + path()});
    EXPECT_EQ(log.messages(QtCriticalMsg).size(), 1);

    log.clear();
    MailMessageQueueBackupper::backup(identifier(), someQueue());
    EXPECT_EQ(log.messages(), QStringList{QStringLiteral("Failed to remove SMTP backup: ") + path()});
    // Backup also removes the old file before writing, and gives up when that fails, so the
    // earlier mails stay intact.
    EXPECT_EQ(readFile(path()), stored);
}

TEST_F(MailBackupTest, OpenAndCreateFailuresAreLogged)
{
    // A directory at the backup's path exists but cannot be opened as a file, which forces the
    // open error even for root.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("client.mail.backup")));
    LogCapture log;
    EXPECT_TRUE(MailMessageQueueBackupper::restore(identifier()).isEmpty());
    EXPECT_EQ(log.messages(QtCriticalMsg), QStringList{QStringLiteral("Failed to open SMTP backup file: ") + path()});

    log.clear();
    const QString missing = m_dir.filePath(QStringLiteral("missing/client"));
    MailMessageQueueBackupper::backup(missing, someQueue());
    EXPECT_EQ(log.messages(QtCriticalMsg),
              QStringList{QStringLiteral("Failed to create SMTP backup file: ") + missing + QStringLiteral(".mail.backup")});
    // Backup reports the missing parent directory but does not create it.
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("missing"))));
}
