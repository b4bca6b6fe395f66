#pragma once

#include "InitialPasswords.h"

#include <QString>

class Engine;
class UserProperties;

namespace initial_data_filler_impl {

// The first-start content of an empty database: the administrator, the demonstration accounts
// "bob" and "alice" with their pictures, a private room between the administrator and each of
// them, the pinned public room "Welcome!" and three welcome messages.
class InitialProductionDataFiller
{
public:
    InitialProductionDataFiller(Engine* engine, bool isCloudModeEnabled,
                                const InitialPasswords& passwords = InitialPasswords::fromEnvironment());

    // Checks no result: every engine call logs its own failure.
    void fill();

    // The welcome texts (HTML, each line after a line feed).
    static QString testUserText(const QString& userName, const QString& password);
    static QString welcomeText();

private:
    qint64 createUser(const QString& userName, const QString& nickname, bool isAdmin, const QString& password,
                      qint64 utcMillis, const QByteArray& picture);

    Engine* m_engine;
    bool m_isCloudModeEnabled;
    InitialPasswords m_passwords;
};

}  // namespace initial_data_filler_impl
