#pragma once

#include "SmtpLine.h"

#include <QObject>

class QIODevice;

namespace email_kit_impl {

// Cuts the reply lines out of what an SMTP server sends and emits each well-formed one. Lines
// without a code in 200..599, with another separator than a blank or "-", or longer than
// MaxLineLength are dropped silently.
class SmtpLineReader : public QObject
{
    Q_OBJECT

public:
    // Bytes before the line feed. Replies are at most 512 bytes; the bound keeps a peer from
    // growing the read buffer without end.
    static constexpr qint64 MaxLineLength = 4096;

    // The device is not owned.
    SmtpLineReader(QIODevice* device, QObject* parent);

signals:
    void ready(const email_kit_impl::SmtpLine& line);

public slots:
    void onDeviceReadyRead();

private:
    void processLine(QByteArray line);

    QIODevice* m_device;
    // Inside a line that outgrew MaxLineLength: everything up to its line feed is dropped.
    bool m_isDiscardingLine = false;
};

}  // namespace email_kit_impl
