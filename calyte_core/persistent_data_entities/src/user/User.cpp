/*
 * Builds user records, picks the name to display, and creates and checks password hashes.
 * passwordHash() derives a scrypt key with a fresh random salt and writes parameters, salt and key
 * into one text. verifyPassword() chooses the scheme by the start of the stored text; for scrypt
 * it reads the parameters and salt back, derives the key again and compares. Because the
 * parameters travel with each hash, raising the constants leaves older hashes verifiable, as long
 * as they stay within the limits below.
 */
#include "User.h"

#include "RandomUtil.h"
#include "StringUtil.h"
#include "ToStringHelper.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QRegularExpression>

#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace {

// scrypt with N = 2^13, r = 8, p = 1: 8 MiB and a few tens of milliseconds per check, which the
// main thread can afford at login.
constexpr int kScryptLogN = 13;
constexpr quint64 kScryptR = 8;
constexpr quint64 kScryptP = 1;
// In unpadded base64 the 16 salt bytes take 22 characters and the 32 key bytes take 43.
constexpr int kSaltSize = 16;
constexpr int kKeySize = 32;

// A stored hash may ask for at most twice the work (and memory) of the current parameters, so
// a planted hash cannot make a login check run for minutes or exhaust memory.
constexpr quint64 kMaxScryptWork = 2 * (quint64(1) << kScryptLogN) * kScryptR * kScryptP;
// Bounds on what a stored text may carry; new hashes always use the sizes above.
constexpr int kMinStoredSaltSize = 1;
// The length of the stored key decides how many bytes are compared, so a very short key would
// match many passwords: with one byte, about 1 in 256.
constexpr int kMinStoredKeySize = 16;
constexpr int kMaxStoredSize = 64;

// A SHA-1 hex text cannot contain a dollar sign, so this start tells the two stored forms apart.
const QLatin1String kScryptPrefix("$scrypt$");

struct ScryptParameters
{
    quint64 n = 0;
    quint64 r = 0;
    quint64 p = 0;
};

QByteArray base64(const QByteArray& bytes)
{
    return bytes.toBase64(QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals);
}

// Sizes are counted in decoded bytes, and the output is written only on success. As an example of
// the canonical check, "AA" and "AB" both stand for one zero byte, but encoding that byte gives
// "AA", so "AB" is refused.
bool fromBase64(const QString& text, int minSize, QByteArray* out)
{
    const auto result = QByteArray::fromBase64Encoding(
        text.toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!result || result.decoded.size() < minSize || result.decoded.size() > kMaxStoredSize)
        return false;
    // Only the canonical text, so one key has exactly one stored form.
    if (base64(result.decoded) != text.toLatin1())
        return false;
    *out = result.decoded;
    return true;
}

bool deriveScryptKey(const QByteArray& password, const QByteArray& salt, const ScryptParameters& parameters,
                     int keySize, QByteArray* key)
{
    QByteArray derived(keySize, Qt::Uninitialized);
    // Room for the V array and the p blocks with some slack; parameters are bounded before this.
    const quint64 maxMemory = 128 * parameters.r * (parameters.n + parameters.p + 2) + (1 << 20);
    // OpenSSL refuses to run if scrypt needs more than maxMemory. The current parameters give 128
    // * 8 * (8192 + 1 + 2) + 1048576 = 9440256 bytes, of which the last 1 MiB is slack. The key is
    // handed out only when the call returns 1.
    if (EVP_PBE_scrypt(password.constData(), static_cast<size_t>(password.size()),
                       reinterpret_cast<const unsigned char*>(salt.constData()),
                       static_cast<size_t>(salt.size()), parameters.n, parameters.r, parameters.p, maxMemory,
                       reinterpret_cast<unsigned char*>(derived.data()), static_cast<size_t>(keySize))
        != 1) {
        return false;
    }
    *key = derived;
    return true;
}

// "$scrypt$ln=<log2 N>,r=<r>,p=<p>$<salt>$<key>", salt and key in base64 without padding.
bool verifyScrypt(const QByteArray& password, const QString& storedHash)
{
    // The digit limits keep the numbers small enough for the conversions below, which therefore
    // need no overflow check.
    const QRegularExpression pattern(QStringLiteral(
        "^\\$scrypt\\$ln=([0-9]{1,2}),r=([0-9]{1,6}),p=([0-9]{1,6})\\$([A-Za-z0-9+/]+)\\$([A-Za-z0-9+/]+)$"));
    const QRegularExpressionMatch match = pattern.match(storedHash);
    if (!match.hasMatch()) {
        qWarning() << "Stored password hash cannot be read";
        return false;
    }
    const int logN = match.captured(1).toInt();
    ScryptParameters parameters;
    parameters.r = match.captured(2).toULongLong();
    parameters.p = match.captured(3).toULongLong();
    // The pattern still lets through zeros and an ln of up to 99. Bounding logN first keeps the
    // shift below within 64 bits.
    if (logN < 1 || logN > 32 || parameters.r < 1 || parameters.p < 1) {
        qWarning() << "Stored password hash has unsupported parameters";
        return false;
    }
    // With r=8 and p=1, ln=14 gives 16384 * 8 = 131072, which is exactly the limit and passes;
    // ln=15 gives 262144 and is refused.
    parameters.n = quint64(1) << logN;
    // Checked factor by factor so that no product can overflow.
    if (parameters.n > kMaxScryptWork || parameters.n * parameters.r > kMaxScryptWork
        || parameters.n * parameters.r * parameters.p > kMaxScryptWork) {
        qWarning() << "Stored password hash asks for more work than allowed; refused";
        return false;
    }
    QByteArray salt;
    QByteArray storedKey;
    if (!fromBase64(match.captured(4), kMinStoredSaltSize, &salt)
        || !fromBase64(match.captured(5), kMinStoredKeySize, &storedKey)) {
        qWarning() << "Stored password hash cannot be read";
        return false;
    }
    QByteArray key;
    // The key is derived at the length of the stored one, so the comparison below reads equally
    // many bytes from both.
    if (!deriveScryptKey(password, salt, parameters, static_cast<int>(storedKey.size()), &key)) {
        qCritical() << "EVP_PBE_scrypt failed";
        return false;
    }
    // CRYPTO_memcmp takes the same time wherever the bytes differ, so timing does not show how
    // much of the key matched.
    return CRYPTO_memcmp(key.constData(), storedKey.constData(), static_cast<size_t>(key.size())) == 0;
}

bool verifySha1Hex(const QByteArray& password, const QString& storedHash)
{
    const QByteArray stored = storedHash.toUtf8();
    const QByteArray expected = QCryptographicHash::hash(password, QCryptographicHash::Sha1).toHex();
    // The comparison below reads 40 bytes from both texts, so the sizes must agree first. toHex()
    // writes lowercase digits, so a stored hash in uppercase does not match.
    if (stored.size() != expected.size())
        return false;
    return CRYPTO_memcmp(stored.constData(), expected.constData(), static_cast<size_t>(expected.size())) == 0;
}

}  // namespace

// A user built here counts as non-null whatever its id. The hash is stored as given, so callers
// pass the result of passwordHash(), not the password.
User::User(qint64 userId, const QString& userName, const QString& passwordHash, const UserStatus& status,
           bool isAdmin, const UserProperties& properties, qint64 createdUtcMillis,
           qint64 lastModifiedUtcMillis)
    : m_isNull(false)
    , m_userId(userId)
    , m_userName(userName)
    , m_passwordHash(passwordHash)
    , m_status(status)
    , m_isAdmin(isAdmin)
    , m_properties(properties)
    , m_createdUtcMillis(createdUtcMillis)
    , m_lastModifiedUtcMillis(lastModifiedUtcMillis)
{
}

QString User::displayName() const
{
    const QString nickname = m_properties.nickname().trimmed();
    if (!nickname.isEmpty())
        return nickname;
    // The outer trim removes the joining space when a part is missing: an empty first name and
    // "Lee" give "Lee", and two empty names give an empty text, which falls through to the user
    // name.
    const QString fullName = (m_properties.firstName().trimmed() + QLatin1Char(' ')
                              + m_properties.lastName().trimmed())
                                 .trimmed();
    if (!fullName.isEmpty())
        return fullName;
    return m_userName;
}

QString User::toString() const
{
    // The password hash is left out of this text, so that printing a user does not spread it.
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(QString::fromUtf8(Q_FUNC_INFO)));
    helper.append(QStringLiteral("m_isNull"), m_isNull);
    helper.append(QStringLiteral("m_userId"), QString::number(m_userId));
    helper.append(QStringLiteral("m_userName"), m_userName);
    helper.append(QStringLiteral("m_status.name()"), m_status.name());
    helper.append(QStringLiteral("m_isAdmin"), m_isAdmin);
    helper.append(QStringLiteral("m_properties.toString()"), m_properties.toString());
    helper.append(QStringLiteral("m_createdUtcMillis"), QString::number(m_createdUtcMillis));
    helper.append(QStringLiteral("m_lastModifiedUtcMillis"), QString::number(m_lastModifiedUtcMillis));
    return helper.toString();
}

// The salt is new on each call, so hashing the same password twice gives different texts; check a
// password with verifyPassword(), not by comparing hashes.
QString User::passwordHash(const QString& password)
{
    const QByteArray salt = RandomUtil::randomByteArray(kSaltSize);
    ScryptParameters parameters;
    parameters.n = quint64(1) << kScryptLogN;
    parameters.r = kScryptR;
    parameters.p = kScryptP;
    QByteArray key;
    if (salt.size() != kSaltSize || !deriveScryptKey(password.toUtf8(), salt, parameters, kKeySize, &key)) {
        // An empty hash never verifies: the account stays locked rather than weakly protected.
        qCritical() << "EVP_PBE_scrypt failed";
        return QString();
    }
    return kScryptPrefix
        + QStringLiteral("ln=%1,r=%2,p=%3$").arg(kScryptLogN).arg(kScryptR).arg(kScryptP)
        + QString::fromLatin1(base64(salt)) + QLatin1Char('$') + QString::fromLatin1(base64(key));
}

bool User::verifyPassword(const QString& password, const QString& storedHash)
{
    if (storedHash.isEmpty())
        return false;
    // A text that starts with a dollar sign must name scrypt and never falls back to the SHA-1
    // check, which is left for stored texts without that sign.
    if (storedHash.startsWith(QLatin1Char('$'))) {
        if (!storedHash.startsWith(kScryptPrefix)) {
            qWarning() << "Stored password hash names an unknown scheme";
            return false;
        }
        return verifyScrypt(password.toUtf8(), storedHash);
    }
    return verifySha1Hex(password.toUtf8(), storedHash);
}
