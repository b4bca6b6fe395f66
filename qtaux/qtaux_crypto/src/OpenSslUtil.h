#pragma once

#include <QByteArray>

class OpenSslUtil
{
public:
    OpenSslUtil() = delete;

    // Loads OpenSSL's "default" provider into the default library context, once per process.
    static void loadDefaultProvider();

    // "<message>: <reason of the thread's most recent OpenSSL error> (0x<code>)". Empties the
    // thread's error queue, so that a later failure does not report this one's errors.
    static QByteArray takeLastErrorText(const char* message);
};
