/*
 * Splits the device's bytes into lines and parses each into an SmtpLine. onDeviceReadyRead() takes
 * the complete lines and bounds the partial rest, and processLine() emits ready() for what parses.
 */
#include "SmtpLineReader.h"

#include <QIODevice>

namespace email_kit_impl {

namespace {

bool isWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

SmtpLineReader::SmtpLineReader(QIODevice* device, QObject* parent)
    : QObject(parent)
    , m_device(device)
{
    connect(m_device, &QIODevice::readyRead, this, &SmtpLineReader::onDeviceReadyRead);
}

void SmtpLineReader::onDeviceReadyRead()
{
    while (m_device->canReadLine()) {
        const QByteArray line = m_device->readLine();
        if (m_isDiscardingLine) {
            m_isDiscardingLine = false;
            continue;
        }
        // The size includes the line feed: 4097 bytes pass, 4098 are dropped.
        if (line.size() - 1 > MaxLineLength)
            continue;
        processLine(line);
    }
    // What is left is one partial line; once it is too long, its line feed is not awaited.
    if (m_device->bytesAvailable() > MaxLineLength || (m_isDiscardingLine && m_device->bytesAvailable() > 0)) {
        m_device->skip(m_device->bytesAvailable());
        m_isDiscardingLine = true;
    }
}

void SmtpLineReader::processLine(QByteArray line)
{
    // The line ends in CR LF; a bare LF costs the last byte of text.
    line.chop(2);
    if (line.size() < 3)
        return;

    bool ok = false;
    const int code = QString::fromUtf8(line.left(3)).toInt(&ok, 10);
    if (!ok || code < 200 || code > 599)
        return;
    if (line.size() == 3) {
        emit ready(SmtpLine(true, code));
        return;
    }

    const char separator = line.at(3);
    qsizetype keywordEnd = 4;
    while (keywordEnd < line.size() && !isWhiteSpace(line.at(keywordEnd)))
        ++keywordEnd;
    const QByteArray keyword = line.mid(4, keywordEnd - 4);
    if (separator != ' ' && separator != '-')
        return;
    // "250-" is dropped, while "250 " is emitted with an empty keyword because it ends a reply.
    if (separator == '-' && keyword.isEmpty())
        return;
    // For "250-AUTH LOGIN PLAIN" keywordEnd is 8: bytes 4 to 7 give "AUTH", and the text from byte
    // 9 gives "LOGIN PLAIN".
    const QByteArray parameters = keywordEnd < line.size() ? line.mid(keywordEnd + 1) : QByteArray();

    emit ready(SmtpLine(separator == ' ', code, QString::fromLatin1(keyword), QString::fromLatin1(parameters)));
}

}  // namespace email_kit_impl
