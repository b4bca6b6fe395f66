#pragma once

#include <QByteArray>
#include <QString>

// Diagnostic switches a client sets for its own session: echo of its own voice, screen sharing
// and video back to it.
class UserSessionDiagnosticSettings
{
public:
    // The null value, all switches off.
    UserSessionDiagnosticSettings() = default;
    UserSessionDiagnosticSettings(bool isVoiceEchoEnabled, bool isScreenSharingEchoEnabled,
                                  bool isVideoEchoEnabled);

    bool isNull() const { return m_isNull; }
    bool isVoiceEchoEnabled() const { return m_isVoiceEchoEnabled; }
    bool isScreenSharingEchoEnabled() const { return m_isScreenSharingEchoEnabled; }
    bool isVideoEchoEnabled() const { return m_isVideoEchoEnabled; }

    // Three Bools; the null flag is not written.
    QByteArray toByteArray() const;
    // The null value, after a critical log line, when the blob cannot be read. Blobs of older
    // clients end after the screen-sharing switch and read with video echo off.
    static UserSessionDiagnosticSettings fromByteArray(const QByteArray& data);

    QString toString() const;

    bool operator==(const UserSessionDiagnosticSettings& other) const;
    bool operator!=(const UserSessionDiagnosticSettings& other) const { return !(*this == other); }

private:
    bool m_isNull = true;
    bool m_isVoiceEchoEnabled = false;
    bool m_isScreenSharingEchoEnabled = false;
    bool m_isVideoEchoEnabled = false;
};
