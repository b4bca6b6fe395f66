#pragma once

#include <QByteArray>
#include <QString>

namespace initial_data_filler_impl {

// What one test account is made from: a base user name, a display name and a picture file.
class UserTemplate
{
public:
    // The null template: empty names, no picture.
    UserTemplate() = default;
    UserTemplate(const QString& userName, const QString& displayName, const QString& picturePath);

    bool isNull() const { return m_isNull; }
    const QString& userName() const { return m_userName; }
    const QString& displayName() const { return m_displayName; }
    const QString& picturePath() const { return m_picturePath; }

    // The picture file's bytes; empty without a picture or when the file cannot be read (logged).
    QByteArray userPictureData() const;

    QString toString() const;

private:
    bool m_isNull = true;
    QString m_userName;
    QString m_displayName;
    QString m_picturePath;
};

}  // namespace initial_data_filler_impl
