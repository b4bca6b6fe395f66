/*
 * Keeps the names, colours and translations of the strength levels in one table that is indexed by
 * the numeric level, so the order of its rows must match the enum. A value outside the scale never
 * reaches the table: each lookup tests it first and has its own fallback.
 */
#include "PasswordStrength.h"

#include "Tr.h"

#include <QDebug>
#include <QMap>
#include <array>

namespace {

// Serves as the table size and as the upper limit in isLevel(), so a new level needs both a higher
// count and a row.
constexpr int LevelCount = 6;

struct Level
{
    const char* name;
    const char* colorName;
    // German, English, Spanish, French, Hungarian, Romanian, Russian, Turkish, Ukrainian,
    // Chinese.
    std::array<const char*, 10> displayNames;
};

const Level Levels[LevelCount] = {
    {"Unacceptable", "#ff0000",
     {"Unakzeptabel schwach", "Unacceptably weak", "Inaceptablemente débil",
      "Faible inacceptable", "Elfogadhatatlanul gyenge", "Inacceptabil de slabă",
      "Неприемлемо слабая", "Kabul edilemez derecede zayıf", "Неприйнятно слабка",
      "弱到无法接受"}},
    {"VeryWeak", "#ff8000",
     {"Sehr schwach", "Very weak", "Muy débil", "Très faible", "Nagyon gyenge", "Foarte slabă",
      "Очень слабая", "Çok zayıf", "Дуже слабка", "非常弱"}},
    {"Weak", "#ffb000",
     {"Schwach", "Weak", "Débil", "Faible", "Gyenge", "Slabă", "Слабая", "Zayıf", "Слабка",
      "弱"}},
    {"Reasonable", "#d8d800",
     {"Mittel", "Moderate", "Media", "Moyenne", "Közepes", "Medie", "Средняя", "Orta",
      "Середня", "中等"}},
    {"Strong", "#a8f000",
     {"Stark", "Strong", "Fuerte", "Forte", "Erős", "Puternică", "Сильная", "Güçlü", "Сильна",
      "强"}},
    {"VeryStrong", "#00e000",
     {"Sehr stark", "Very strong", "Muy fuerte", "Très forte", "Nagyon erős",
      "Foarte puternică", "Очень сильная", "Çok güçlü", "Дуже сильна", "非常强"}},
};

// Languages of the display-name columns.
constexpr std::array<Tr::LanguageId, 10> LanguageColumns = {
    Tr::German,   Tr::English, Tr::Spanish, Tr::French,    Tr::Hungarian,
    Tr::Romanian, Tr::Russian, Tr::Turkish, Tr::Ukrainian, Tr::ChineseSimplified};

// The enum has a fixed underlying type, so a cast can put any 32-bit number into a
// PasswordStrength; hence the test before each table access.
bool isLevel(int value)
{
    return value >= 0 && value < LevelCount;
}

// Converted once, on first use, in the order of Levels, so a level's number is also its index
// here.
const QList<Tr>& displayNameTrs()
{
    static const QList<Tr> trs = [] {
        QList<Tr> list;
        for (const Level& level : Levels) {
            QMap<Tr::LanguageId, QString> texts;
            for (size_t i = 0; i < LanguageColumns.size(); ++i)
                texts.insert(LanguageColumns[i],
                             QString::fromUtf8(level.displayNames[i]));
            list.append(Tr(texts));
        }
        return list;
    }();
    return trs;
}

}  // namespace

// Falls back to the weakest level, so an unknown number such as 6 is logged and never counts as a
// strong password.
PasswordStrength PasswordStrength::fromInt(int value)
{
    if (!isLevel(value)) {
        qCritical() << "Unexpected value:" << value;
        return Unacceptable;
    }
    return Value(value);
}

const FlatSet<PasswordStrength>& PasswordStrength::all()
{
    static const FlatSet<PasswordStrength> values{Unacceptable, VeryWeak, Weak,
                                                  Reasonable,   Strong,   VeryStrong};
    return values;
}

QString PasswordStrength::name() const
{
    if (!isLevel(m_value)) {
        qCritical() << "Unexpected m_value:" << m_value;
        // The bare number stands in for the name, so a value of 6 gives "6"; displayName() returns
        // the same through name().
        return QString::number(m_value);
    }
    return QString::fromLatin1(Levels[m_value].name);
}

QString PasswordStrength::colorName() const
{
    return isLevel(m_value) ? QString::fromLatin1(Levels[m_value].colorName) : QString();
}

QString PasswordStrength::displayName() const
{
    if (!isLevel(m_value))
        return name();
    return displayNameTrs().at(m_value).text();
}
