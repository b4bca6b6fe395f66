/*
 * Runs SmtpLineReader over a real loopback TCP connection and compares the lines it emits with
 * expected ones. The test writes raw bytes on the server's socket, the reader parses them on the
 * client socket, and its ready signal appends each line, flattened to text, to m_lines. Arrival is
 * asynchronous, so a test either waits for a condition on that list or the socket, or sends a
 * marker line and collects what came before it.
 */
#include "SmtpLineReader.h"
#include "TestUtil.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>

using email_kit_impl::SmtpLine;
using email_kit_impl::SmtpLineReader;
using test_support::waitFor;

namespace {

// "last|code|keyword|parameters" or "more|..." for a continuation line.
QString text(const SmtpLine& line)
{
    return QStringList{line.isLastLine() ? QStringLiteral("last") : QStringLiteral("more"), QString::number(line.code()),
                       line.keyword(), line.parameters()}
        .join(QLatin1Char('|'));
}

// A reader on the client end of a loopback connection; the test writes as the server.
class SmtpLineReaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_server.listen(QHostAddress::LocalHost));
        m_client.connectToHost(QHostAddress::LocalHost, m_server.serverPort());
        ASSERT_TRUE(waitFor([this] { return m_server.hasPendingConnections(); }));
        m_serverSide.reset(m_server.nextPendingConnection());
        ASSERT_TRUE(waitFor([this] { return m_client.state() == QAbstractSocket::ConnectedState; }));
        m_reader = std::make_unique<SmtpLineReader>(&m_client, nullptr);
        QObject::connect(m_reader.get(), &SmtpLineReader::ready, [this](const SmtpLine& line) {
            EXPECT_TRUE(line.isValid());
            m_lines.append(text(line));
        });
    }

    void send(const QByteArray& bytes)
    {
        ASSERT_EQ(m_serverSide->write(bytes), bytes.size());
        // flush() returns false when it wrote nothing, so an empty array has to be let through.
        ASSERT_TRUE(m_serverSide->flush() || bytes.isEmpty());
    }

    // The lines of everything sent so far: a marker line is sent after it and awaited.
    QStringList linesUpToMarker()
    {
        // TCP keeps the order of the bytes, so once the marker is there, a line missing from the
        // list was dropped and is not merely late. What was sent before must end with a line feed,
        // or the marker would become part of the unfinished line.
        send("599 MARKER\r\n");
        const QString marker = QStringLiteral("last|599|MARKER|");
        EXPECT_TRUE(waitFor([this, &marker] { return m_lines.contains(marker); }));
        QStringList lines = m_lines;
        lines.removeAll(marker);
        m_lines.clear();
        return lines;
    }

    // Destruction runs in reverse order: the reader goes before the socket it was given, and the
    // accepted socket, a child of m_server, goes before the server, which would otherwise delete
    // it a second time.
    QTcpServer m_server;
    QTcpSocket m_client;
    std::unique_ptr<QTcpSocket> m_serverSide;
    std::unique_ptr<SmtpLineReader> m_reader;
    QStringList m_lines;
};

}  // namespace

TEST_F(SmtpLineReaderTest, LinesOfOneWrite)
{
    struct Case
    {
        QByteArray bytes;
        QStringList lines;
    };
    // Codes 200 and 599 (the marker) pass, 199 and 600 do not. Only the first blank or tab after
    // the keyword separates, so a second blank stays in the parameters.
    const QList<Case> cases{
        {"250\r\n", {"last|250||"}},
        {"250 \r\n", {"last|250||"}},
        {"250-\r\n", {}},
        {"250-PIPELINING\r\n", {"more|250|PIPELINING|"}},
        {"250 OK\r\n", {"last|250|OK|"}},
        {"250-AUTH LOGIN PLAIN\r\n", {"more|250|AUTH|LOGIN PLAIN"}},
        {"250 OK  two blanks\r\n", {"last|250|OK| two blanks"}},
        {"250 OK\tx\r\n", {"last|250|OK|x"}},
        {"334 VXNlcm5hbWU6\r\n", {"last|334|VXNlcm5hbWU6|"}},
        {"2500 x\r\n", {}},
        {"abc OK\r\n", {}},
        {"199 OK\r\n", {}},
        {"600 OK\r\n", {}},
        {"200 OK\r\n", {"last|200|OK|"}},
        {"25\r\n", {}},
        {"\r\n", {}},
        {"250 OK\n", {"last|250|O|"}},
        {"250-SIZE 1000\r\n250 HELP\r\n", {"more|250|SIZE|1000", "last|250|HELP|"}},
        {"250 \xe9t\xe9 caf\xe9\r\n", {QStringLiteral("last|250|\u00e9t\u00e9|caf\u00e9")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        send(c.bytes);
        EXPECT_EQ(linesUpToMarker(), c.lines);
    }
}

TEST_F(SmtpLineReaderTest, LineSplitOverTwoWritesComesOnceItsLineFeedIsThere)
{
    send("250-AUTH LO");
    // 11 is the length of the whole first write: the unfinished line is still in the device, not
    // taken out by the reader.
    ASSERT_TRUE(waitFor([this] { return m_client.bytesAvailable() == 11; }));
    EXPECT_TRUE(m_lines.isEmpty());
    send("GIN\r\n250 OK\r");
    ASSERT_TRUE(waitFor([this] { return !m_lines.isEmpty(); }));
    EXPECT_EQ(m_lines, QStringList{"more|250|AUTH|LOGIN"});
    send("\n");
    EXPECT_EQ(linesUpToMarker(), (QStringList{"more|250|AUTH|LOGIN", "last|250|OK|"}));
}

TEST_F(SmtpLineReaderTest, OverlongLinesAreDroppedUpToTheirLineFeed)
{
    const qint64 limit = SmtpLineReader::MaxLineLength;
    // Bytes before the line feed, the carriage return included.
    const QByteArray atLimit = "250 " + QByteArray(limit - 5, 'a') + "\r\n";
    // One byte longer than the line above: 4 + (limit - 4) + the carriage return is limit + 1,
    // which is enough to drop it.
    const QByteArray beyond = "250 " + QByteArray(limit - 4, 'a') + "\r\n";
    send(atLimit + beyond);
    const QStringList lines = linesUpToMarker();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.first().size(), QStringLiteral("last|250||").size() + limit - 5);

    // A line that grows without a line feed is not kept while it grows: after each read the
    // device holds no more than the bound.
    qint64 mostLeft = 0;
    int reads = 0;
    // Declared after mostLeft and reads, so it is destroyed first and ends the connection before
    // the captured references dangle.
    const QObject context;
    QObject::connect(&m_client, &QIODevice::readyRead, &context, [this, &mostLeft, &reads] {
        mostLeft = std::max(mostLeft, m_client.bytesAvailable());
        ++reads;
    });
    const QList<QByteArray> chunks{"250 " + QByteArray(limit, 'b'), QByteArray(limit, 'c'), QByteArray(limit, 'c'),
                                   "ccc\r\n250 AFTER\r\n"};
    for (const QByteArray& chunk : chunks) {
        const int before = reads;
        send(chunk);
        // Each chunk is awaited so that the chunks arrive as separate reads; the first alone is
        // already 4 bytes over the bound.
        ASSERT_TRUE(waitFor([&reads, before] { return reads > before; }));
    }
    EXPECT_EQ(linesUpToMarker(), QStringList{"last|250|AFTER|"});
    EXPECT_LE(mostLeft, limit);
}
