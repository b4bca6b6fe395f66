#pragma once

#include <QMap>
#include <QString>
#include <atomic>

// One user-facing text in several languages, resolved for the process-wide display language
// with English as the fallback.
class Tr
{
public:
    enum LanguageId : int {
        German = 0,
        English = 1,
        Spanish = 2,
        French = 3,
        Hungarian = 4,
        Romanian = 5,
        Russian = 6,
        Turkish = 7,
        Ukrainian = 8,
        ChineseSimplified = 10,
    };

    explicit Tr(const QMap<LanguageId, QString>& texts);

    // The display language's text when present and not empty, else the English one, else an
    // empty text.
    const QString& text() const;

    static LanguageId displayLanguage();
    static void setDisplayLanguage(LanguageId language);

private:
    QMap<LanguageId, QString> m_texts;
    static std::atomic<LanguageId> m_displayLanguage;
};
