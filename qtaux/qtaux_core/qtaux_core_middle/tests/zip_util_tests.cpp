/*
 * Tests ZipUtil::extractToMemory, which turns an archive held in memory into a map from entry name
 * to content. One archive comes from the zip command; the others are assembled by ZipWriter from
 * ZipEntry records, whose fields can contradict the content. The tests share a pattern: the result
 * map starts as kUntouched, so a success has to replace it and a failure has to leave it alone,
 * while LogCapture checks what was reported. The last tests bound the extracted size and, where
 * HeapPeak is available, the memory used on the way.
 */
#include "HeapPeak.h"
#include "LogCapture.h"
#include "TestUtil.h"
#include "ZipUtil.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QtEndian>
#include <gtest/gtest.h>
#include <optional>

using test_support::LogCapture;
using test_support::TempDir;
using Entries = QMap<QString, QByteArray>;

namespace {

// The CRC-32 that zip uses, computed bit by bit from the low end. It starts from all ones and is
// inverted at the end, so empty data gives 0.
quint32 crc32(const QByteArray& data)
{
    quint32 crc = 0xFFFFFFFFu;
    for (char c : data) {
        // Subtracting the low bit from 0 gives a mask of all ones or all zeros, so the polynomial
        // is applied only when the bit shifted out is 1.
        crc ^= quint8(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Raw deflate data: qCompress gives a length prefix and a zlib stream around it.
QByteArray deflate(const QByteArray& data)
{
    const QByteArray z = qCompress(data, 9);
    // Cuts 4 bytes of length prefix and 2 of zlib header from the front, and the 4-byte Adler-32
    // checksum from the end; a zip entry holds only what lies between.
    return z.mid(4 + 2, z.size() - 4 - 2 - 4);
}

// One entry of an archive written byte by byte, so that names, sizes, attributes and
// checksums can be anything a hostile or odd archive may hold.
struct ZipEntry
{
    QByteArray name;
    QByteArray content;
    bool deflated = false;
    quint8 system = 3;  // made on Unix
    // The upper 16 bits are the Unix mode, here a regular file with permissions 0644. The low byte
    // holds the DOS attributes, where 0x10 marks a directory.
    quint32 externalAttributes = 0100644u << 16;
    // When unset, the size and the checksum are worked out from content, so an entry is truthful
    // unless a test says otherwise.
    std::optional<quint32> declaredSize;
    std::optional<quint32> crc;
    quint16 method = 0xFFFF;  // the method's own number unless set
    quint16 flags = 0;
};

class ZipWriter
{
public:
    // Writes a local header and the data for each entry, then the central directory, then the end
    // record. The directory is gathered in a second buffer during the same loop, because it
    // repeats the header fields and must follow the last entry's data. A declaredCount replaces
    // the true number of entries in the end record only.
    QByteArray build(const QList<ZipEntry>& entries, std::optional<quint16> declaredCount = {}) const
    {
        QByteArray out, central;
        for (const ZipEntry& e : entries) {
            const QByteArray stored = e.deflated ? deflate(e.content) : e.content;
            const quint16 method = e.method != 0xFFFF ? e.method : (e.deflated ? 8 : 0);
            const quint32 crc = e.crc.value_or(crc32(e.content));
            const quint32 size = e.declaredSize.value_or(quint32(e.content.size()));
            // Taken before the local header is written, since the directory entry must point at
            // that header's first byte.
            const quint32 offset = quint32(out.size());
            put32(out, 0x04034b50);
            put16(out, 20);
            put16(out, e.flags);
            put16(out, method);
            put16(out, 0);
            put16(out, 0x5821);
            put32(out, crc);
            // The compressed size is the real one even when declaredSize is false, so only the
            // uncompressed size misleads the reader.
            put32(out, quint32(stored.size()));
            put32(out, size);
            put16(out, quint16(e.name.size()));
            put16(out, 0);
            out += e.name;
            out += stored;

            put32(central, 0x02014b50);
            // The high byte names the system the entry was made on, which decides how
            // externalAttributes are read: system 3 gives 0x0314.
            put16(central, quint16(e.system << 8 | 20));
            put16(central, 20);
            put16(central, e.flags);
            put16(central, method);
            put16(central, 0);
            put16(central, 0x5821);
            put32(central, crc);
            put32(central, quint32(stored.size()));
            put32(central, size);
            put16(central, quint16(e.name.size()));
            put16(central, 0);
            put16(central, 0);
            put16(central, 0);
            put16(central, 0);
            put32(central, e.externalAttributes);
            put32(central, offset);
            central += e.name;
        }
        const quint32 centralOffset = quint32(out.size());
        out += central;
        const quint16 count = declaredCount.value_or(quint16(entries.size()));
        put32(out, 0x06054b50);
        put16(out, 0);
        put16(out, 0);
        // The count stands twice, for this disk and for the whole archive, and both are the same
        // in an archive of one part.
        put16(out, count);
        put16(out, count);
        put32(out, quint32(central.size()));
        put32(out, centralOffset);
        put16(out, 0);
        return out;
    }

private:
    static void put16(QByteArray& out, quint16 v)
    {
        char b[2];
        qToLittleEndian(v, b);
        out.append(b, 2);
    }
    static void put32(QByteArray& out, quint32 v)
    {
        char b[4];
        qToLittleEndian(v, b);
        out.append(b, 4);
    }
};

ZipEntry file(const char* name, const QByteArray& content, bool deflated = false)
{
    ZipEntry e;
    // The assignment copies the characters, so the caller's buffer may go away afterwards.
    e.name = name;
    e.content = content;
    e.deflated = deflated;
    return e;
}

// Has no content and takes the name as given, so that an entry can be a directory by its trailing
// slash, by its Unix mode or by its DOS attribute.
ZipEntry directory(const char* name, quint8 system, quint32 attributes)
{
    ZipEntry e;
    e.name = name;
    e.system = system;
    e.externalAttributes = attributes;
    return e;
}

// A result map that already holds something. If extraction merely added to it, "previous" would
// show up in the comparison after a success; if a failure cleared or partly filled it, the
// comparison would fail as well.
const Entries kUntouched{{"previous", "entry"}};

}  // namespace

TEST(ZipUtilTest, ExtractsAnArchiveOfTheZipTool)
{
    const QString zipTool = QStandardPaths::findExecutable("zip");
    ASSERT_FALSE(zipTool.isEmpty()) << "the zip command is needed (scripts/install-deps)";
    TempDir dir;
    // The fixed seed gives the same bytes in each run, and random bytes hardly compress, unlike
    // the repeated line of app.js.
    QRandomGenerator random(1135);
    QByteArray binary(100000, Qt::Uninitialized);
    for (char& c : binary)
        c = char(random.bounded(256));
    const Entries files = {
        {"index.html", "<html></html>\n"},
        {"empty.txt", ""},
        {"js/app.js", QByteArray("console.log(1);\n").repeated(20000)},
        {"js/lib/deep/er/x.js", "x"},
        {"img/blob.bin", binary},
    };
    for (auto it = files.begin(); it != files.end(); ++it) {
        ASSERT_TRUE(QDir(dir.path()).mkpath(QFileInfo(it.key()).path()));
        // The file is closed at the end of each round, which flushes its data before the zip
        // command reads it.
        QFile f(dir.filePath(it.key()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(it.value()), it.value().size());
    }
    ASSERT_TRUE(QDir(dir.path()).mkpath("emptydir/inner"));
    QProcess zip;
    zip.setWorkingDirectory(dir.path());
    // With -r the command also stores entries for the directories, including the empty ones, and
    // none of them may appear in the result.
    zip.start(zipTool, {"-q", "-r", "web.zip", "index.html", "empty.txt", "js", "img", "emptydir"});
    ASSERT_TRUE(zip.waitForFinished(30000));
    ASSERT_EQ(zip.exitCode(), 0) << zip.readAllStandardError().toStdString();
    QFile archive(dir.filePath("web.zip"));
    ASSERT_TRUE(archive.open(QIODevice::ReadOnly));

    Entries out = kUntouched;
    ASSERT_TRUE(ZipUtil::extractToMemory(archive.readAll(), &out));
    // Comparing the names first gives a readable failure; the comparison of the maps then covers
    // the contents.
    EXPECT_EQ(out.keys(), files.keys());
    EXPECT_TRUE(out == files);
    EXPECT_TRUE(out.value("empty.txt").isEmpty());
}

TEST(ZipUtilTest, NamesAndEntries)
{
    struct Case
    {
        const char* name;
        QList<ZipEntry> entries;
        Entries expected;
        QStringList warnings;
    };
    // An entry is a directory if its name ends in a slash after conversion, if its Unix mode says
    // so, or if a DOS or NTFS entry has attribute 0x10. On a Unix entry that attribute means
    // nothing, so "readme" stays a file. Names are converted before they are compared or checked:
    // "a\b.txt" replaces "a/b.txt", and "..\win" is reported as "../win". Only a whole ".."
    // segment is refused, hence "ok/..dots/..." stays.
    const QList<Case> cases = {
        {"backslashes become slashes", {file("js\\app.js", "a"), file("css\\site\\x.css", "c", true)},
         {{"js/app.js", "a"}, {"css/site/x.css", "c"}}, {}},
        {"directories are left out, their files kept",
         {directory("assets/", 3, 040755u << 16), directory("assets/img/", 0, 0x10),
          file("assets/img/logo.svg", "<svg/>"), directory("unix_dir", 3, 040755u << 16),
          directory("dos_dir", 0, 0x10), directory("ntfs_dir", 10, 0x10), directory("win\\dir\\", 0, 0)},
         {{"assets/img/logo.svg", "<svg/>"}}, {}},
        {"an attribute that only looks like a directory elsewhere", {directory("readme", 3, (0100644u << 16) | 0x10)},
         {{"readme", ""}}, {}},
        {"an empty entry", {file("empty", ""), file("empty.gz", "", true)}, {{"empty", ""}, {"empty.gz", ""}}, {}},
        {"the later of two names wins", {file("a/b.txt", "first"), file("a\\b.txt", "second"), file("c", "1"), file("c", "2")},
         {{"a/b.txt", "second"}, {"c", "2"}}, {}},
        {"UTF-8 names", {file("caf\xc3\xa9/\xe2\x82\xac.txt", "e")}, {{QString::fromUtf8("caf\xc3\xa9/\xe2\x82\xac.txt"), "e"}}, {}},
        {"names leading outside the tree are skipped",
         {file("../evil", "1"), file("/etc/passwd", "2"), file("a/../../x", "3"), file("..\\win", "4"),
          file("C:/boot.ini", "5"), file("\\root", "6"), file("ok/..dots/...", "7"), file("a/..", "8")},
         {{"ok/..dots/...", "7"}},
         {"Skipping zip entry with an unsafe name: \"../evil\"", "Skipping zip entry with an unsafe name: \"/etc/passwd\"",
          "Skipping zip entry with an unsafe name: \"a/../../x\"", "Skipping zip entry with an unsafe name: \"../win\"",
          "Skipping zip entry with an unsafe name: \"C:/boot.ini\"", "Skipping zip entry with an unsafe name: \"/root\"",
          "Skipping zip entry with an unsafe name: \"a/..\""}},
        {"an archive of directories only", {directory("a/", 3, 040755u << 16), directory("a/b/", 3, 040755u << 16)}, {}, {}},
        {"an empty archive", {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        Entries out = kUntouched;
        // Skipping an entry for its name is not a failure: the call still succeeds with the
        // remaining entries.
        ASSERT_TRUE(ZipUtil::extractToMemory(ZipWriter().build(c.entries), &out));
        EXPECT_EQ(out.keys(), c.expected.keys());
        EXPECT_TRUE(out == c.expected);
        // The warnings must come in archive order, although the map itself sorts by name.
        EXPECT_EQ(log.messages(QtWarningMsg), c.warnings);
        EXPECT_TRUE(log.messages(QtCriticalMsg).isEmpty()) << log.messages().join('\n').toStdString();
    }
}

TEST(ZipUtilTest, DamagedDataFailsAndLeavesTheResultAlone)
{
    const ZipWriter writer;
    const QByteArray good = writer.build({file("a.txt", "alpha"), file("b.txt", QByteArray("beta").repeated(500), true)});
    // The fixed part of a local header is 30 bytes and the name 5, so the content of a.txt starts
    // at byte 35. After its 5 stored bytes and the next header and name, the data of b.txt starts
    // at byte 75.
    const qsizetype firstContent = 30 + 5;  // local header and name of a.txt
    const qsizetype secondContent = firstContent + 5 + 30 + 5;
    auto flipped = [&](qsizetype at) {
        // Changes a copy, so good stays whole for the extraction at the end. At firstContent + 1
        // the "l" of "alpha" becomes "6", and the checksum no longer matches.
        QByteArray d = good;
        d[at] = char(d[at] ^ 0x5A);
        return d;
    };
    ZipEntry badCrc = file("crc", "content");
    badCrc.crc = 0x12345678u;
    ZipEntry unknownMethod = file("method", "content");
    unknownMethod.method = 77;
    ZipEntry encrypted = file("secret", "content");
    encrypted.flags = 1;
    // The content is 5 bytes and the entry claims 6, so the data ends one byte early.
    ZipEntry declaresMore = file("big", "small", true);
    declaresMore.declaredSize = 6;
    ZipEntry declaresLess = file("short", QByteArray(5000, 'x'), true);
    declaresLess.declaredSize = 100;
    ZipEntry storedDeclaresMore = file("stored", "small");
    // Just under 2 GiB, which is above the default limit of 1073741824 bytes named in the expected
    // message.
    storedDeclaresMore.declaredSize = 0x7FFFFFF0u;

    struct Case
    {
        const char* name;
        QByteArray data;
        QtMsgType logType;
        const char* log;  // the start of the one message logged
    };
    // Data that cannot be opened at all is logged at debug level, later failures as critical. The
    // end record closes with the 4-byte directory offset and a 2-byte comment length, so writing
    // at size - 6 alters the offset's lowest byte. Two cases put the good entry "ok" before the
    // bad one, to show that entries already extracted are not handed out.
    const QList<Case> cases = {
        {"no data", QByteArray(), QtDebugMsg, "Failed to open ZIP from memory"},
        {"not an archive", "This is plain text, not an archive at all.", QtDebugMsg, "Failed to open ZIP from memory"},
        {"truncated", good.left(good.size() - 10), QtDebugMsg, "Failed to open ZIP from memory"},
        {"directory claims more entries", writer.build({file("a", "1")}, 3), QtCriticalMsg, "Cannot open zip archive: \""},
        {"directory offset out of range", [&] { QByteArray d = good; d[d.size() - 6] = char(0x7F); return d; }(),
         QtCriticalMsg, "Cannot open zip archive: \""},
        {"stored content damaged", flipped(firstContent + 1), QtCriticalMsg, "Cannot extract zip entry \"a.txt\" from memory: \""},
        {"deflated content damaged", flipped(secondContent + 3), QtCriticalMsg, "Cannot extract zip entry \"b.txt\" from memory: \""},
        {"wrong checksum", writer.build({file("ok", "fine"), badCrc}), QtCriticalMsg, "Cannot extract zip entry \"crc\" from memory: \""},
        {"unknown compression method", writer.build({unknownMethod}), QtCriticalMsg, "Cannot extract zip entry \"method\" from memory: \""},
        {"encrypted entry", writer.build({encrypted}), QtCriticalMsg, "Cannot extract zip entry \"secret\" from memory: \""},
        {"shorter than declared", writer.build({file("ok", "fine"), declaresMore}), QtCriticalMsg,
         "Zip entry \"big\" does not hold the 6 bytes it declares"},
        {"longer than declared", writer.build({declaresLess}), QtCriticalMsg,
         "Zip entry \"short\" does not hold the 100 bytes it declares"},
        {"declared beyond the limit", writer.build({storedDeclaresMore}), QtCriticalMsg,
         "Zip archive in memory expands beyond 1073741824 bytes at entry \"stored\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        Entries out = kUntouched;
        EXPECT_FALSE(ZipUtil::extractToMemory(c.data, &out));
        EXPECT_TRUE(out == kUntouched);
        // Must stop the test on a mismatch, since the lines below take the first message and the
        // list could be empty.
        ASSERT_EQ(log.count(), 1) << log.messages().join('\n').toStdString();
        EXPECT_EQ(log.entries().first().type, c.logType);
        EXPECT_TRUE(log.entries().first().message.startsWith(c.log)) << log.messages().first().toStdString();
    }
    // The undamaged archive must still extract, or the failures above would prove nothing about
    // the damage.
    Entries out;
    ASSERT_TRUE(ZipUtil::extractToMemory(good, &out));
    EXPECT_EQ(out.value("b.txt").size(), 2000);
}

TEST(ZipUtilTest, ExtractedSizeIsBounded)
{
    // Three 400 kB runs of zeros that deflate to a few hundred bytes each.
    const QByteArray zeros(400000, '\0');
    const QByteArray archive =
        ZipWriter().build({file("one", zeros, true), file("two", zeros, true), file("three", zeros, true)});
    ASSERT_LT(archive.size(), 10000);
    struct Case
    {
        qint64 limit;
        bool ok;
    };
    // The contents total 3 * 400000 = 1200000 bytes, so a limit equal to the total is accepted and
    // one byte less is not. With 1000000 the first two entries fit and the third does not; with 0
    // the first is already too much.
    for (const Case& c : {Case{1200000, true}, Case{1199999, false}, Case{1000000, false}, Case{0, false}}) {
        SCOPED_TRACE(c.limit);
        LogCapture log;
        Entries out = kUntouched;
        EXPECT_EQ(ZipUtil::extractToMemory(archive, &out, c.limit), c.ok);
        if (c.ok) {
            EXPECT_EQ(out.size(), 3);
            EXPECT_EQ(out.value("three"), zeros);
            continue;
        }
        EXPECT_TRUE(out == kUntouched);
        ASSERT_EQ(log.messages(QtCriticalMsg).size(), 1);
        EXPECT_TRUE(log.messages(QtCriticalMsg).first().startsWith(
            QString("Zip archive in memory expands beyond %1 bytes at entry \"").arg(c.limit)));
    }
}

// What an archive declares costs nothing: a directory of 2,000 entries of 16 MiB each is
// refused at its first entry, and what is extracted holds only what the entries really contain.
TEST(ZipUtilTest, DeclaredSizesReserveNothing)
{
    if (!test_support::HeapPeak::isAvailable())
        GTEST_SKIP() << "heap use is counted only under AddressSanitizer";
    QList<ZipEntry> lying;
    QList<ZipEntry> honest;
    for (int i = 0; i < 2000; ++i) {
        const QByteArray name = "f" + QByteArray::number(i);
        ZipEntry e = file(name.constData(), QByteArray(100, 'a' + i % 26), true);
        // The honest list takes its copy before the size is falsified, so the two archives differ
        // only in what they declare.
        honest.append(e);
        e.declaredSize = 16u << 20;
        lying.append(e);
    }
    const QByteArray lyingArchive = ZipWriter().build(lying);
    const QByteArray honestArchive = ZipWriter().build(honest);
    {
        // The braces end this capture and this measurement before the second one starts.
        LogCapture log;
        Entries out = kUntouched;
        test_support::HeapPeak heap;
        EXPECT_FALSE(ZipUtil::extractToMemory(lyingArchive, &out));
        // The bound is 4 MiB, a quarter of what the first entry alone declares, so a buffer
        // reserved by declared size would exceed it.
        EXPECT_LT(heap.peakBytes(), 4 << 20);
        EXPECT_TRUE(out == kUntouched);
        EXPECT_EQ(log.messages(QtCriticalMsg),
                  QStringList{"Zip entry \"f0\" does not hold the 16777216 bytes it declares"});
    }
    Entries out;
    test_support::HeapPeak heap;
    ASSERT_TRUE(ZipUtil::extractToMemory(honestArchive, &out));
    EXPECT_LT(heap.peakBytes(), 4 << 20);
    ASSERT_EQ(out.size(), 2000);
    qint64 capacity = 0;
    for (const QByteArray& content : out)
        capacity += content.capacity();
    // Each content may hold room for exactly its 100 bytes, 200000 in all; spare capacity left
    // from reading would add up over many entries.
    EXPECT_EQ(capacity, 2000 * 100);
}

// A deflate bomb is refused before its contents pass the limit: when it declares its size, at
// once; when it declares less, as soon as it passes that. Extracting up to the limit costs the
// limit plus the one read buffer.
TEST(ZipUtilTest, BombsAreRefusedWithinTheLimit)
{
    if (!test_support::HeapPeak::isAvailable())
        GTEST_SKIP() << "heap use is counted only under AddressSanitizer";
    constexpr qint64 kLimit = 16 << 20;
    constexpr qint64 kChunk = 65536;
    // The decompressor's window and state, and the archive's directory.
    constexpr qint64 kLibraryState = 128 * 1024;
    const QByteArray zeros(64 << 20, '\0');
    // Holds 64 MiB and says so, four times the limit, so its declaration alone is enough to refuse
    // it.
    ZipEntry truthful = file("bomb", zeros, true);
    ZipEntry understated = truthful;
    // 1 MiB is within the limit, so this entry passes the check of the declared size and can only
    // be caught while it is being decompressed.
    understated.declaredSize = 1 << 20;
    const QByteArray fits(kLimit - 1024, 'z');
    struct Case
    {
        const char* name;
        QByteArray archive;
        bool ok;
        qint64 peakBelow;
    };
    // Both refusals must stay below 65536 + 131072 = 196608 bytes. That is less than the 1 MiB the
    // second archive declares, so its content must not be gathered before its true length is
    // known. The accepted entry may use the 16 MiB limit on top.
    const QList<Case> cases = {
        {"declared beyond the limit", ZipWriter().build({truthful}), false, kChunk + kLibraryState},
        {"declared within, holding more", ZipWriter().build({understated}), false, kChunk + kLibraryState},
        {"just within the limit", ZipWriter().build({file("fits", fits, true)}), true, kLimit + kChunk + kLibraryState},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_LT(c.archive.size(), 200 * 1024);
        LogCapture log;
        Entries out;
        // Created after the archives and the log, so that the peak reflects the extraction and the
        // result it fills.
        test_support::HeapPeak heap;
        EXPECT_EQ(ZipUtil::extractToMemory(c.archive, &out, kLimit), c.ok);
        EXPECT_LT(heap.peakBytes(), c.peakBelow);
        EXPECT_EQ(log.messages(QtCriticalMsg).size(), c.ok ? 0 : 1);
        if (c.ok) {
            EXPECT_EQ(out.value("fits"), fits);
        }
    }
}
