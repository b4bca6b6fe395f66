/*
 * Measures what a multipart upload costs the server in memory and open descriptors, and checks
 * that parts posted by the real curl program arrive intact. The fixture's default handler answers
 * with a text listing of each part, which runCurl returns to the test for comparison. The
 * descriptor test replaces that handler with one that takes counts while the request is being
 * handled, and uses a raw client instead of curl. The tests that need curl skip themselves where
 * it is not installed.
 */
#include "HeapPeak.h"
#include "HttpContentMultipartFormBodyPartDeviceRingBuffer.h"
#include "HttpContentMultipartFormBodyPartTemporaryFile.h"
#include "MultipartFixture.h"
#include "ServerSocketHandler.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

using http_server_core_impl::HttpContentMultipartFormBodyPartDeviceRingBuffer;
using http_server_core_impl::HttpContentMultipartFormBodyPartTemporaryFile;
using http_server_core_impl::ServerSocketHandler;
using test_support::multipartBody;
using test_support::multipartFieldHeaders;
using test_support::MultipartTestPart;
using test_support::postRequest;

namespace {

// Linux lists each open descriptor of the process here, and QDir::System is needed to include
// links to sockets and pipes, which lead to no real path. Reading the directory opens a descriptor
// too, so compare these counts with each other and don't read them as exact totals.
int openDescriptorCount()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System).size());
}

}  // namespace

class HttpMultipartBoundsTest : public MultipartFixture
{
protected:
    void SetUp() override
    {
        MultipartFixture::SetUp();
        // The path is empty when curl is not found, and the tests use that to skip.
        m_curl = QStandardPaths::findExecutable("curl");
        // Each part's headers, its parameters and the SHA-1 of its content.
        m_onRequest = [](HttpRequestContext* context) {
            QByteArray text;
            // There is no part count to loop over: the first index without a device, or with one
            // that does not open, ends the listing. The caller owns each device, so it is freed
            // before the next part is asked for.
            for (int i = 0;; ++i) {
                std::unique_ptr<HttpMultipartPartDevice> device(context->request()->body()->multipartDevice(i));
                if (device == nullptr || !device->open(QIODevice::ReadOnly))
                    break;
                text += "part " + QByteArray::number(i) + "\n" + device->headers().toByteArray();
                for (const HttpRequestParam& param : device->params().list())
                    text += "param " + param.name().toUtf8() + "=" + param.value().toUtf8() + "\n";
                text += "sha1 " + sha1Hex(device.get()) + "\n";
            }
            context->response()->send(text);
        };
    }

    // curl's output, empty when it failed or did not end in time.
    QByteArray runCurl(const QStringList& arguments, int timeoutMs)
    {
        QProcess process;
        process.start(m_curl, QStringList({"-s", "-S", "--max-time", QString::number(timeoutMs / 1000)}) + arguments
                                  + QStringList({QString("http://127.0.0.1:%1/upload").arg(m_plain->port())}));
        // curl gets its own limit first and is killed only 5 seconds after it: 30000 gives 30 s
        // and then 35 s. Keep timeoutMs at 1000 or more, because the division turns less into 0,
        // which curl takes as no limit.
        if (!test_support::waitFor([&]() { return process.state() == QProcess::NotRunning; }, timeoutMs + 5000))
            process.kill();
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        return process.readAllStandardOutput();
    }

    QString m_curl;
};

TEST_F(HttpMultipartBoundsTest, CurlFormPartsComeBackWithTheirDigests)
{
    if (m_curl.isEmpty())
        GTEST_SKIP() << "curl is not installed";
    test_support::TempDir sent;
    const QString path = sent.filePath("upload.bin");
    const QByteArray sha1 = test_support::writeUploadFile(path, 300000);
    ASSERT_FALSE(sha1.isEmpty());
    const QByteArray answer =
        runCurl({"-F", "a=hello", "-F", "f=@" + path + ";filename=a b.txt;type=application/octet-stream"}, 30000);
    // Header lines end in CR LF as they were received, the handler's own lines in LF. The whole
    // answer is compared, so an extra part would fail the test too.
    EXPECT_EQ(answer, "part 0\n"
                      "Content-Disposition: form-data; name=\"a\"\r\n"
                      "param name=a\n"
                      "sha1 " + QCryptographicHash::hash("hello", QCryptographicHash::Sha1).toHex() + "\n"
                      "part 1\n"
                      "Content-Disposition: form-data; name=\"f\"; filename=\"a b.txt\"\r\n"
                      "Content-Type: application/octet-stream\r\n"
                      "param name=f\n"
                      "param filename=a b.txt\n"
                      "sha1 " + sha1 + "\n");
    EXPECT_TRUE(test_support::waitFor([this]() { return temporaryFiles().isEmpty(); }));
}

// The memory held while a large part streams through is the socket's buffer, the look-ahead
// window and the file writer's block, whatever the part's size. Qt's socket buffer may hold a
// partly consumed block of up to its size beside the next read, so the socket side counts twice.
// Under the sanitizer the live heap is measured (its quarantine makes the resident size
// meaningless) on 256 MiB; multipart_upload_bench sends 1 GiB in the release build and measures
// the resident size.
TEST_F(HttpMultipartBoundsTest, LargePartStreamsWithinBoundedMemory)
{
    if (m_curl.isEmpty())
        GTEST_SKIP() << "curl is not installed";
    if (!test_support::HeapPeak::isAvailable())
        GTEST_SKIP() << "the heap meter needs the address sanitizer";
    constexpr qint64 Size = 256 * 1048576;
    // No term depends on Size, so memory that grows with the part shows up against this limit.
    constexpr qint64 Bound = 2 * ServerSocketHandler::ReadBufferSize + HttpContentMultipartFormBodyPartDeviceRingBuffer::Size
                             + HttpContentMultipartFormBodyPartTemporaryFile::BufferSize + 262144;
    test_support::TempDir sent;
    const QString path = sent.filePath("large.bin");
    const QByteArray sha1 = test_support::writeUploadFile(path, Size);
    ASSERT_FALSE(sha1.isEmpty());

    // Created after the upload file is written, so that preparing the file falls outside its
    // lifetime.
    const test_support::HeapPeak peak;
    const QByteArray answer = runCurl({"-F", "f=@" + path}, 600000);
    EXPECT_TRUE(answer.endsWith("sha1 " + sha1 + "\n")) << answer.toStdString();
    EXPECT_LT(peak.peakBytes(), Bound);
}

TEST_F(HttpMultipartBoundsTest, ManyPartsHoldNoMoreDescriptorsThanOne)
{
    QList<int> descriptors;
    QList<qsizetype> files;
    // Both counts are taken before the answer is sent, while the request still holds its parts.
    m_onRequest = [&](HttpRequestContext* context) {
        descriptors.append(openDescriptorCount());
        files.append(temporaryFiles().size());
        context->response()->send(QByteArrayLiteral("ok"));
    };
    const QList<MultipartTestPart> one = {{multipartFieldHeaders("p"), ""}};
    QList<MultipartTestPart> many;
    for (int i = 0; i < 10000; ++i)
        many.append({multipartFieldHeaders("p" + QByteArray::number(i)), ""});
    const QByteArray contentType = "multipart/form-data; boundary=b";
    auto client = connectPlain();
    client->send(postRequest(contentType, multipartBody("b", one)));
    ASSERT_EQ(client->readResponse().statusCode, 200);
    // Sent on the same connection as the first request, so the sockets weigh equally in both
    // counts.
    client->send(postRequest(contentType, multipartBody("b", many)));
    ASSERT_EQ(client->readResponse(false, 60000).statusCode, 200);
    ASSERT_EQ(descriptors.size(), 2);
    // Index 0 is the request with one part, index 1 the one with 10000. A descriptor kept open per
    // part would make the second count larger by thousands.
    EXPECT_LE(descriptors.at(1), descriptors.at(0));
    // Even an empty part gets a file of its own, so the descriptor check above really covers 10000
    // files.
    EXPECT_EQ(files, QList<qsizetype>({1, 10000}));
    EXPECT_TRUE(test_support::waitFor([this]() { return temporaryFiles().isEmpty(); }));
}
