#pragma once

#include <QString>

// Four-part version number (major.minor.patch.build).
class Version
{
public:
    // The null version, all numbers 0.
    Version() = default;
    Version(int major, int minor, int patch, int build);

    bool isNull() const { return m_isNull; }
    int majorVersion() const { return m_major; }
    int minorVersion() const { return m_minor; }
    int patchVersion() const { return m_patch; }
    int buildVersion() const { return m_build; }

    QString toMajorMinorPatchString() const;
    QString toMajorMinorPatchBuildString() const;

    // Up to four dot-separated decimal parts, missing ones 0; bad text gives the null version.
    static Version fromString(const QString& text);

    bool operator==(const Version& other) const;
    bool operator!=(const Version& other) const { return !(*this == other); }

private:
    bool m_isNull = true;
    int m_major = 0;
    int m_minor = 0;
    int m_patch = 0;
    int m_build = 0;
};
