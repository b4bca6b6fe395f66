/*
 * Parses, prints and compares four-part version numbers; bad text is logged and turned into the
 * null version.
 */
#include "Version.h"

#include <QDebug>
#include <QStringList>

Version::Version(int major, int minor, int patch, int build)
    : m_isNull(false)
    , m_major(major)
    , m_minor(minor)
    , m_patch(patch)
    , m_build(build)
{
}

QString Version::toMajorMinorPatchString() const
{
    return QString::number(m_major) + QLatin1Char('.') + QString::number(m_minor) + QLatin1Char('.')
           + QString::number(m_patch);
}

QString Version::toMajorMinorPatchBuildString() const
{
    return toMajorMinorPatchString() + QLatin1Char('.') + QString::number(m_build);
}

Version Version::fromString(const QString& text)
{
    // Keeping empty parts makes "1..2" fail in toInt() instead of passing as 1.2. Empty text gives
    // one empty part and so fails too.
    const QStringList parts = text.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    if (parts.size() > 4) {
        qCritical() << "Invalid version format:" << text;
        return Version();
    }
    int numbers[4] = {0, 0, 0, 0};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        bool ok = false;
        // Blanks around a part are allowed: "1. 2" gives 1.2.0.0.
        numbers[i] = parts.at(i).trimmed().toInt(&ok, 10);
        if (!ok) {
            qCritical() << "Invalid version format:" << text;
            return Version();
        }
    }
    return Version(numbers[0], numbers[1], numbers[2], numbers[3]);
}

bool Version::operator==(const Version& other) const
{
    return m_isNull == other.m_isNull && m_major == other.m_major && m_minor == other.m_minor
           && m_patch == other.m_patch && m_build == other.m_build;
}
