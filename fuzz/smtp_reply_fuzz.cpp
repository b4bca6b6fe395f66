// SMTP reply lines: the bytes are read whole, byte by byte and in cuts chosen from their own
// bytes; all three give the same lines, each with a code in 200..599, and the device never holds
// more than one line's bound of a line that has not ended.
#include "FeedDevice.h"
#include "FuzzSupport.h"
#include "SmtpLineReader.h"

#include <QObject>

using email_kit_impl::SmtpLine;
using email_kit_impl::SmtpLineReader;

namespace {

// One text a line: "last" or "more", the code, the keyword and the parameters.
QList<QByteArray> readLines(const QByteArray& data, FeedCut cut)
{
    FeedDevice device;
    SmtpLineReader reader(&device, nullptr);
    QList<QByteArray> lines;
    QObject::connect(&reader, &SmtpLineReader::ready, [&lines](const SmtpLine& line) {
        fuzzCheck(line.code() >= 200 && line.code() <= 599, "a line with a code outside 200..599");
        lines.append((line.isLastLine() ? "last|" : "more|") + QByteArray::number(line.code()) + '|'
                     + line.keyword().toLatin1() + '|' + line.parameters().toLatin1());
    });

    // Cuts up to a little beyond the line bound, so that over-long lines also arrive in pieces.
    feedInCuts(&device, data, cut, SmtpLineReader::MaxLineLength + 64, [&device]() {
        fuzzCheck(device.bytesAvailable() <= SmtpLineReader::MaxLineLength, "the read buffer grows past the bound");
        return true;
    });
    return lines;
}

}  // namespace

QList<QByteArray> fuzzSeeds()
{
    return {"220 mail.example.org ESMTP ready\r\n",
            "250-mail.example.org\r\n250-PIPELINING\r\n250-SIZE 10240000\r\n250-AUTH LOGIN PLAIN\r\n250 STARTTLS\r\n",
            "334 VXNlcm5hbWU6\r\n",
            "354 End data with <CR><LF>.<CR><LF>\r\n",
            "250\r\n250 \r\n250-\r\n2500 x\r\n199 x\r\n600 x\r\nabc x\r\n250 OK\n",
            "250-" + QByteArray(SmtpLineReader::MaxLineLength, 'x') + "\r\n250 OK\r\n"};
}

void fuzzOne(const QByteArray& data)
{
    const QList<QByteArray> whole = readLines(data, FeedCut::Whole);
    fuzzCheck(readLines(data, FeedCut::ByteByByte) == whole, "the lines depend on byte-by-byte reading");
    fuzzCheck(readLines(data, FeedCut::ChosenByInput) == whole, "the lines depend on where the bytes are cut");
}
