/*
 * Tests how attachment bytes are laid out, written, read, pooled, copied and deleted on disk. The
 * tests call the storage directly and compare its answers with what the file system shows:
 * contents, permission bits, directories and this process's open descriptors. Chunks travel
 * through append() and attachmentChunk(), which may leave a file open in the pool, while
 * setAttachment() puts a whole file in place as a starting point. Uploads are mostly kept short of
 * their announced size, so that no verification starts and touches the file beside the test.
 */
#include "AttachmentFile.h"
#include "AttachmentFilePool.h"
#include "AttachmentFileStorageTest.h"
#include "AttachmentStorageUtil.h"
#include "LogCapture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <limits>

namespace attachment_file_storage_test {
namespace {

using attachment_file_storage_impl::AttachmentFilePool;
using attachment_file_storage_impl::AttachmentFileStorageImpl;
using client_server_protocol::AttachmentChunkRequest;
using client_server_protocol::AttachmentChunkResponse;
using test_support::LogCapture;
using test_support::TempDir;
using test_support::waitFor;

// Mode 0700: the owner needs the execute bit to enter a directory. Plain files get 0600 below.
const QFile::Permissions kOwnerOnlyDirectory = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
const QFile::Permissions kOwnerOnlyFile = QFile::ReadOwner | QFile::WriteOwner;

// A new QFileInfo for each call reads the current mode instead of one cached earlier. A missing
// path has no bits set and so equals neither of the two modes above.
QFile::Permissions modeOf(const QString& path)
{
    // The owner, group and others bits, without Qt's duplicate "user" bits.
    return QFileInfo(path).permissions() & (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                            | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                            | QFile::WriteOther | QFile::ExeOther);
}

// Files already stored are found again just as long as this mapping from id to path stays the
// same. Id 1, for example, is hashed as the bytes 01 00 00 00 00 00 00 00, and the 40 hex digits
// are split into 2, 2 and 36.
TEST_F(AttachmentFileStorageTest, PathIsTheSha1OfTheIdsLittleEndianBytesSplitTwoTwoThirtySix)
{
    // Asking for the server's storage again must give the same object, not a second one.
    EXPECT_EQ(AttachmentFileStorage::instance(m_server.get()), m_storage);
    EXPECT_EQ(m_storage->objectName(), QStringLiteral("attachment_file_storage_impl::AttachmentFileStorageImpl"));

    for (qint64 id : {qint64(0), qint64(1), qint64(-1), std::numeric_limits<qint64>::max()}) {
        SCOPED_TRACE(id);
        QByteArray bytes;
        // Shifting an unsigned value is well defined for negative ids too; -1 turns into eight FF
        // bytes.
        const quint64 bits = quint64(id);
        for (int i = 0; i < 8; ++i)
            bytes.append(char((bits >> (8 * i)) & 0xFF));
        const QString h = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
        ASSERT_EQ(h.size(), 40);
        EXPECT_EQ(m_storage->attachmentFilePathName(id),
                  attachmentsDir() + "/" + h.left(2) + "/" + h.mid(2, 2) + "/" + h.mid(4));
    }
}

// One row describes a write or a read, chosen by isRead. The field of the other kind is left empty
// or 0 and is not looked at.
struct ChunkCase
{
    const char* name;
    QByteArray existing;  // null: no file
    // The size announced in the record, which may differ from the length of the existing bytes.
    qint64 fileSize;
    bool isRead;
    qint64 offset;
    QByteArray data;  // written
    int length;       // read
    // Compared with the AppendAttachmentChunkError value for a write and with the response's error
    // code for a read, so the same number means different things in the two kinds of row.
    int expectedError;
    QByteArray expected;  // the file after a write, the data of a read
    // The start of the one critical line expected; null when there must be none.
    const char* expectedLog;
};

TEST_F(AttachmentFileStorageTest, ChunkWritesAndReads)
{
    // 100 bytes longer than one read may return, so that the bound shows in the result.
    const QByteArray big(AttachmentFileStorageImpl::kMaxAttachmentChunkLength + 100, 'b');
    // A write cuts the file at its offset before adding the data: "Z" at 3 turns "abcdef" into
    // "abcZ". Two limits refuse it: an offset of 5 on a file of 3 bytes would leave a gap, and
    // "de" at 3 would end at 5 where 4 bytes are announced.
    const std::vector<ChunkCase> cases = {
        {"offset 0 on a longer file truncates", "abcdef", 10, false, 0, "XY", 0, 0, "XY", nullptr},
        {"offset inside the file cuts it back", "abcdef", 10, false, 3, "Z", 0, 0, "abcZ", nullptr},
        {"offset at the end appends", "abc", 10, false, 3, "de", 0, 0, "abcde", nullptr},
        {"a missing file is created", QByteArray(), 10, false, 0, "ab", 0, 0, "ab", nullptr},
        {"offset past the size writes nothing", "abc", 10, false, 5, "de", 0, 3, "abc",
         "Chunk offset is greater than file size:"},
        {"end past the announced size writes nothing", "abc", 4, false, 3, "de", 0, 4, "abc", "chunkData too long:"},
        {"read inside the file", "abcdef", 6, true, 1, QByteArray(), 3, 0, "bcd", nullptr},
        {"read past the end is short", "abcdef", 6, true, 4, QByteArray(), 10, 0, "ef", nullptr},
        {"read at and beyond the end is empty", "abcdef", 6, true, 100, QByteArray(), 10, 0, "", nullptr},
        {"negative length reads nothing", "abcdef", 6, true, 0, QByteArray(), -5, 0, "", nullptr},
        {"long read is bounded", big, big.size(), true, 0, QByteArray(), std::numeric_limits<int>::max(), 0,
         big.left(AttachmentFileStorageImpl::kMaxAttachmentChunkLength), nullptr},
        {"read of a missing file", QByteArray(), 6, true, 0, QByteArray(), 3, 1, "",
         "Cannot open the file for reading:"},
    };
    for (const ChunkCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The checksum does not matter here: the longest file a write row leaves has 5 of 10
        // announced bytes, so no upload completes.
        const Attachment attachment = createAttachment(c.fileSize, QByteArray());
        const qint64 id = attachment.attachmentId();
        if (!c.existing.isNull()) {
            ASSERT_TRUE(m_storage->setAttachment(id, c.existing));
        }
        LogCapture log;
        if (c.isRead) {
            const AttachmentChunkResponse response =
                m_storage->attachmentChunk(AttachmentChunkRequest(7, id, c.offset, c.length));
            EXPECT_EQ(response.requestId(), 7);
            EXPECT_EQ(response.attachmentId(), id);
            EXPECT_EQ(response.offset(), c.offset);
            EXPECT_EQ(response.error().errorCode(), c.expectedError);
            EXPECT_EQ(response.error().errorText(),
                      c.expectedError == 0 ? QString() : QStringLiteral("Cannot read attachment chunk"));
            // Qt treats a null and an empty QByteArray as equal, so rows expecting "" accept
            // either.
            EXPECT_EQ(response.data(), c.expected);
        } else {
            EXPECT_EQ(append(id, c.offset, c.data).error().value(), c.expectedError);
            // Also checked after a refused write, where the old bytes must be untouched.
            EXPECT_EQ(fileContent(id), c.expected);
        }
        const QStringList critical = log.messages(QtCriticalMsg);
        if (c.expectedLog == nullptr) {
            EXPECT_EQ(critical, QStringList());
        } else {
            // Asserted, not merely expected, because first() below needs an element.
            ASSERT_EQ(critical.size(), 1) << critical.join('\n').toStdString();
            EXPECT_TRUE(critical.first().startsWith(QString::fromLatin1(c.expectedLog)))
                << critical.first().toStdString();
        }
    }
}

// A read leaves the file open in the pool. The test checks that a write through the same pool
// still succeeds, that the descriptor is closed after the idle time, and that a later read opens
// the file anew.
TEST_F(AttachmentFileStorageTest, FilePooledByAReadAcceptsAWriteAndClosesWhenIdle)
{
    // A short interval keeps the wait for the idle close short.
    m_storage->filePool()->setIdleCloseIntervalMs(200);
    const qint64 id = createAttachment(6, "abcdef").attachmentId();
    const QString path = m_storage->attachmentFilePathName(id);
    ASSERT_TRUE(m_storage->setAttachment(id, QByteArray("abc")));

    EXPECT_EQ(m_storage->attachmentChunk(AttachmentChunkRequest(1, id, 0, 3)).data(), QByteArray("abc"));
    ASSERT_TRUE(m_storage->filePool()->contains(id));
    // The pool's own entry is not proof enough, so the process's descriptors are looked at too.
    ASSERT_TRUE(isOpenInProcess(path));

    // The client reads back what it sent, then goes on with its upload.
    LogCapture log;
    // Brings the file to 5 of 6 announced bytes. The missing byte keeps a verification from
    // starting and opening the file while descriptors are checked.
    EXPECT_EQ(append(id, 3, "de").error(), AppendAttachmentChunkError::NoError);
    EXPECT_EQ(fileContent(id), QByteArray("abcde"));
    EXPECT_EQ(log.messages(QtCriticalMsg), QStringList());

    EXPECT_TRUE(waitFor([&] { return !m_storage->filePool()->contains(id); }, 3000));
    EXPECT_FALSE(isOpenInProcess(path));
    // A later use opens it again.
    EXPECT_EQ(m_storage->attachmentChunk(AttachmentChunkRequest(2, id, 3, 10)).data(), QByteArray("de"));
    EXPECT_TRUE(isOpenInProcess(path));
}

TEST_F(AttachmentFileStorageTest, DeletionTakesFileThumbnailAndEmptiedDirectories)
{
    const qint64 id = createAttachment(3, "abc").attachmentId();
    const QString path = m_storage->attachmentFilePathName(id);
    // The file lies two levels below the attachments directory, so its parent is the second level
    // and the parent of that the first.
    const QString level2 = QFileInfo(path).absolutePath();
    const QString level1 = QFileInfo(level2).absolutePath();
    // Two of three bytes: the upload stays unfinished, yet the chunk leaves a file and its
    // directories to inspect.
    ASSERT_EQ(append(id, 0, "ab").error(), AppendAttachmentChunkError::NoError);
    ASSERT_TRUE(m_storage->setAttachmentThumbnail(id, "png"));
    QByteArray thumbnail;
    ASSERT_TRUE(m_storage->attachmentThumbnail(id, &thumbnail));
    EXPECT_EQ(thumbnail, QByteArray("png"));
    for (const QString& dir : {attachmentsDir(), level1, level2})
        EXPECT_EQ(modeOf(dir), kOwnerOnlyDirectory) << dir.toStdString();
    EXPECT_EQ(modeOf(path), kOwnerOnlyFile);
    EXPECT_EQ(modeOf(path + "_thumb.png"), kOwnerOnlyFile);

    EXPECT_TRUE(m_storage->deleteAttachmentFileAlongWithThumbnail(id));
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(QFileInfo::exists(path + "_thumb.png"));
    EXPECT_FALSE(QFileInfo::exists(level2));
    EXPECT_FALSE(QFileInfo::exists(level1));
    EXPECT_FALSE(QFileInfo::exists(attachmentsDir()));
    // Emptied directories are removed up to and including the attachments directory, but the
    // fixture's directory above it has to stay.
    EXPECT_TRUE(QFileInfo::exists(directory()));
    EXPECT_FALSE(m_storage->attachmentThumbnail(id, &thumbnail));
    // A descriptor kept in the pool would still refer to the removed file, and a later chunk for
    // this id could end up there.
    EXPECT_FALSE(m_storage->filePool()->contains(id));

    // Nothing to delete is no failure.
    EXPECT_TRUE(m_storage->deleteAttachmentFileAlongWithThumbnail(id));
    // Here not even a record was created by the test, unlike for the id above.
    EXPECT_TRUE(m_storage->deleteAttachmentFileAlongWithThumbnail(987654321));

    // The next write makes the tree again, and a second file keeps the root when the first goes.
    const qint64 other = createAttachment(3, "xyz").attachmentId();
    // Just the files were deleted above; the record of this id still exists, so it can be stored
    // again.
    ASSERT_TRUE(m_storage->setAttachment(id, QByteArray("abc")));
    ASSERT_TRUE(m_storage->setAttachment(other, QByteArray("xyz")));
    EXPECT_EQ(fileContent(id), QByteArray("abc"));
    EXPECT_EQ(modeOf(attachmentsDir()), kOwnerOnlyDirectory);
    EXPECT_EQ(modeOf(path), kOwnerOnlyFile);
    EXPECT_TRUE(m_storage->deleteAttachmentFileAlongWithThumbnail(id));
    EXPECT_TRUE(QFileInfo::exists(attachmentsDir()));
    EXPECT_EQ(fileContent(other), QByteArray("xyz"));
}

TEST_F(AttachmentFileStorageTest, CopyOfAFileKeepsAnExistingAttachmentFile)
{
    TempDir source;
    const QString sourcePath = source.filePath("source.bin");
    {
        // The inner scope closes the file, so the bytes are on disk before a second QFile reads
        // them.
        QFile file(sourcePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("new content");
    }
    QFile file(sourcePath);
    const qint64 id = createAttachment(11, "new content").attachmentId();
    // The source is handed over unopened, so opening it is left to the storage.
    ASSERT_TRUE(m_storage->setAttachment(id, &file));
    EXPECT_EQ(fileContent(id), QByteArray("new content"));
    EXPECT_EQ(modeOf(m_storage->attachmentFilePathName(id)), kOwnerOnlyFile);

    const qint64 existing = createAttachment(3, "old").attachmentId();
    ASSERT_TRUE(m_storage->setAttachment(existing, QByteArray("old")));
    // False together with the unchanged "old" shows that a copy does not replace a file already
    // there.
    EXPECT_FALSE(m_storage->setAttachment(existing, &file));
    EXPECT_EQ(fileContent(existing), QByteArray("old"));

    QFile missing(source.filePath("missing.bin"));
    EXPECT_FALSE(m_storage->setAttachment(createAttachment(1, "m").attachmentId(), &missing));
}

}  // namespace
}  // namespace attachment_file_storage_test
