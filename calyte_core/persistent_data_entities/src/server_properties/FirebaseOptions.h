#pragma once

#include <QString>

// The identity of a Firebase project as clients need it.
class FirebaseOptions
{
public:
    FirebaseOptions(const QString& projectId, const QString& applicationId, const QString& apiKey);

    const QString& projectId() const { return m_projectId; }
    const QString& applicationId() const { return m_applicationId; }
    const QString& apiKey() const { return m_apiKey; }

    // The API key appears by its length only.
    QString toString() const;

    bool operator!=(const FirebaseOptions& other) const;
    bool operator==(const FirebaseOptions& other) const { return !(*this != other); }

private:
    QString m_projectId;
    QString m_applicationId;
    QString m_apiKey;
};
