/*
 * Remembers which account has logged in from which source, for a limited time and up to a limited
 * number of pairs. A pair is held as a salted digest, not as text, in a list ordered by use, with
 * a hash of list iterators beside it for lookup; both must always hold the same keys. Loading
 * replaces the pairs and the salt together, since digests match only under the salt they were made
 * with. Saving takes a numbered snapshot of the bytes, which the calling thread or a pool thread
 * then writes.
 */
#include "KnownLoginSources.h"

#include "RandomUtil.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSaveFile>
#include <QThreadPool>
#include <QtEndian>
#include <cstring>

namespace {

// "CKLS", a version, the salt, the number of pairs and the pairs, oldest use first: the digest
// and the last use in UTC milliseconds, big-endian.
const QByteArray Magic = QByteArrayLiteral("CKLS");
constexpr quint32 FormatVersion = 1;
constexpr int SaltSize = 16;
constexpr int DigestSize = 16;
// With a 16-byte salt the header takes 28 bytes and a pair 24, so a file of 10 pairs has 268
// bytes.
constexpr int HeaderSize = 4 + 4 + SaltSize + 4;
constexpr int EntrySize = DigestSize + 8;
// A kept pair's last use moves on by this much at least.
constexpr qint64 RewriteAfterMs = 60 * 60 * 1000;

template <typename T>
void appendBigEndian(QByteArray* bytes, T value)
{
    char buffer[sizeof(T)];
    qToBigEndian(value, buffer);
    bytes->append(buffer, sizeof(T));
}

template <typename T>
T readBigEndian(const char* data)
{
    return qFromBigEndian<T>(data);
}

}  // namespace

// Held by shared pointer, so that a background write can still finish after the KnownLoginSources
// that started it is destroyed.
struct KnownLoginSources::Writes
{
    QMutex mutex;
    quint64 lastWritten = 0;

    bool write(const QString& path, const QByteArray& bytes, quint64 serial)
    {
        // Held for the whole write, so that two writes take turns and the serial check below stays
        // true until the file is done.
        QMutexLocker lock(&mutex);
        // Pool threads may start in any order: if snapshot 5 had its turn before 4, then 4 is
        // dropped here, as it would put older pairs back. That counts as success.
        if (serial <= lastWritten)
            return true;
        lastWritten = serial;
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            qCritical().noquote() << QStringLiteral("Cannot write the known login sources to \"%1\": %2")
                                         .arg(path, file.errorString());
            return false;
        }
        // Before the content: the file is the owner's only from its first byte.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // QSaveFile writes to a temporary file and replaces the target on commit, so a failure up
        // to here leaves the previous file as it was.
        if (file.write(bytes) != bytes.size() || !file.commit()) {
            qCritical().noquote() << QStringLiteral("Cannot write the known login sources to \"%1\": %2")
                                         .arg(path, file.errorString());
            file.cancelWriting();
            return false;
        }
        return true;
    }
};

// A maximum of 0 or less becomes 1. The random salt serves until load takes over the one from a
// file.
KnownLoginSources::KnownLoginSources(int maxPairs, qint64 maxAgeMs)
    : m_maxPairs(qMax(1, maxPairs))
    , m_maxAgeMs(maxAgeMs)
    , m_salt(RandomUtil::randomByteArray(SaltSize))
    , m_writes(std::make_shared<Writes>())
{
}

KnownLoginSources::~KnownLoginSources() = default;

void KnownLoginSources::setClock(const std::function<qint64()>& clock)
{
    m_clock = clock;
}

qint64 KnownLoginSources::now() const
{
    return m_clock ? m_clock() : QDateTime::currentMSecsSinceEpoch();
}

// The key is the first 16 of the digest's 32 bytes, read as two 64-bit numbers. The separator
// keeps the parts apart: without it account "ab" with source "c" would hash like "a" with "bc".
KnownLoginSources::Key KnownLoginSources::keyOf(const QString& account, const QString& source) const
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(m_salt);
    hash.addData(account.toUtf8());
    // A NUL is in no user name and in no address text.
    hash.addData(QByteArrayView("", 1));
    hash.addData(source.toUtf8());
    const QByteArray digest = hash.result();
    return Key{readBigEndian<quint64>(digest.constData()), readBigEndian<quint64>(digest.constData() + 8)};
}

bool KnownLoginSources::contains(const QString& account, const QString& source) const
{
    // Tests the age itself, because expired pairs stay in the list until the next add or save. A
    // pair exactly m_maxAgeMs old no longer counts. Asking does not renew the pair.
    const auto it = m_pairs.constFind(keyOf(account, source));
    return it != m_pairs.cend() && now() - (*it)->lastUsedMs < m_maxAgeMs;
}

void KnownLoginSources::add(const QString& account, const QString& source)
{
    const qint64 t = now();
    dropExpired(t);
    const Key key = keyOf(account, source);
    const auto it = m_pairs.find(key);
    if (it != m_pairs.end()) {
        // Kept to the hour, so that a login on every request is no write each time.
        if (t - (*it)->lastUsedMs >= RewriteAfterMs) {
            (*it)->lastUsedMs = t;
            m_isChanged = true;
        }
        // Moves the node to the end without copying it, so the iterator stored in m_pairs stays
        // valid. The position changes on each use even when the time does not: after a use at
        // 10:00, one at 10:40 moves the pair but leaves 10:00 standing.
        m_order.splice(m_order.end(), m_order, *it);
        return;
    }
    m_order.push_back(Entry{key, t});
    m_pairs.insert(key, std::prev(m_order.end()));
    m_isChanged = true;
    // The front is the pair unused for longest. With a maximum of 3 and the order A, B, C, adding
    // D removes A.
    while (int(m_pairs.size()) > m_maxPairs) {
        m_pairs.remove(m_order.front().key);
        m_order.pop_front();
    }
}

// Stops at the first pair still in its time, so an expired one can remain behind it when its
// recorded time lags behind its position.
void KnownLoginSources::dropExpired(qint64 now)
{
    while (!m_order.empty() && now - m_order.front().lastUsedMs >= m_maxAgeMs) {
        m_pairs.remove(m_order.front().key);
        m_order.pop_front();
        m_isChanged = true;
    }
}

QByteArray KnownLoginSources::toBytes() const
{
    QByteArray bytes;
    bytes.reserve(HeaderSize + qsizetype(m_order.size()) * EntrySize);
    bytes.append(Magic);
    appendBigEndian<quint32>(&bytes, FormatVersion);
    bytes.append(m_salt);
    appendBigEndian<quint32>(&bytes, quint32(m_order.size()));
    for (const Entry& entry : m_order) {
        appendBigEndian<quint64>(&bytes, entry.key.high);
        appendBigEndian<quint64>(&bytes, entry.key.low);
        appendBigEndian<qint64>(&bytes, entry.lastUsedMs);
    }
    return bytes;
}

// Refuses the bytes before any member is touched. Otherwise it appends to the pairs already there,
// so load empties both containers first.
bool KnownLoginSources::fromBytes(const QByteArray& bytes, qint64 now)
{
    if (bytes.size() < HeaderSize || !bytes.startsWith(Magic)
        || readBigEndian<quint32>(bytes.constData() + 4) != FormatVersion)
        return false;
    const quint32 count = readBigEndian<quint32>(bytes.constData() + 8 + SaltSize);
    // The size must fit exactly: 3 pairs need 28 + 72 = 100 bytes. The 64-bit arithmetic keeps a
    // huge count from wrapping round to a matching size.
    if (qint64(bytes.size()) != HeaderSize + qint64(count) * EntrySize)
        return false;
    m_salt = bytes.mid(8, SaltSize);
    const char* data = bytes.constData() + HeaderSize;
    for (quint32 i = 0; i < count; ++i, data += EntrySize) {
        const Key key{readBigEndian<quint64>(data), readBigEndian<quint64>(data + 8)};
        // A clock set back must not keep a pair for longer.
        const qint64 lastUsedMs = qMin(readBigEndian<qint64>(data + DigestSize), now);
        // A repeated key is skipped, as a second list entry for it would have no counterpart in
        // m_pairs.
        if (now - lastUsedMs >= m_maxAgeMs || m_pairs.contains(key))
            continue;
        m_order.push_back(Entry{key, lastUsedMs});
        m_pairs.insert(key, std::prev(m_order.end()));
    }
    while (int(m_pairs.size()) > m_maxPairs) {
        m_pairs.remove(m_order.front().key);
        m_order.pop_front();
    }
    return true;
}

// A file that does not exist is a normal start without pairs and returns true; false means that a
// file was there but could not be used.
bool KnownLoginSources::load(const QString& path)
{
    m_order.clear();
    m_pairs.clear();
    m_isChanged = false;
    if (!QFileInfo::exists(path))
        return true;
    QFile file(path);
    // Bounded by what the pairs take, so that a stray large file is not read whole.
    const qint64 maxSize = HeaderSize + qint64(m_maxPairs) * EntrySize;
    QByteArray bytes;
    // A file that cannot be opened or is too large leaves bytes empty and ends in the same branch
    // as malformed content.
    if (file.open(QIODevice::ReadOnly) && file.size() <= maxSize)
        bytes = file.readAll();
    if (bytes.isEmpty() || !fromBytes(bytes, now())) {
        m_order.clear();
        m_pairs.clear();
        m_salt = RandomUtil::randomByteArray(SaltSize);
        qWarning().noquote() << QStringLiteral("The known login sources in \"%1\" cannot be read; starting without them")
                                    .arg(path);
        return false;
    }
    return true;
}

bool KnownLoginSources::save(const QString& path)
{
    // Comes before the flag is reset, because dropping a pair sets it.
    dropExpired(now());
    m_isChanged = false;
    return m_writes->write(path, toBytes(), ++m_saveCount);
}

void KnownLoginSources::saveInBackground(const QString& path)
{
    dropExpired(now());
    m_isChanged = false;
    const quint64 serial = ++m_saveCount;
    // The bytes are made here, on the calling thread, while the capture is built. The task touches
    // no member of this object, so the pairs may change while it runs.
    QThreadPool::globalInstance()->start(
        [writes = m_writes, path, bytes = toBytes(), serial] { writes->write(path, bytes, serial); });
}
