#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <list>
#include <memory>

// The pairs of an account and a source address from which the account gave its right password
// within the last maxAgeMs: at most maxPairs, the least recently used going first. A pair is kept
// as a digest salted for its file, so that the file names neither accounts nor addresses. The
// file is the owner's only (0600) and replaced atomically. Main thread only, but for the writes
// of saveInBackground().
class KnownLoginSources
{
public:
    static constexpr int DefaultMaxPairs = 100000;
    static constexpr qint64 DefaultMaxAgeMs = 30LL * 24 * 60 * 60 * 1000;

    explicit KnownLoginSources(int maxPairs = DefaultMaxPairs, qint64 maxAgeMs = DefaultMaxAgeMs);
    ~KnownLoginSources();
    KnownLoginSources(const KnownLoginSources&) = delete;
    KnownLoginSources& operator=(const KnownLoginSources&) = delete;

    // UTC milliseconds; null restores the system's clock.
    void setClock(const std::function<qint64()>& clock);

    bool contains(const QString& account, const QString& source) const;
    void add(const QString& account, const QString& source);
    int size() const { return int(m_pairs.size()); }
    // A pair came, or a kept one's last use moved on by an hour or more, since the last load or save.
    bool isChanged() const { return m_isChanged; }

    // Replaces the pairs with the file's; false, with none and a warning, for a file that cannot
    // be read or is damaged. A missing file gives none.
    bool load(const QString& path);
    // Writes the file now; false, logged, when it cannot be written.
    bool save(const QString& path);
    // Writes the file on the global thread pool; the latest save, here or at once, is what stays.
    void saveInBackground(const QString& path);

private:
    struct Key
    {
        quint64 high = 0;
        quint64 low = 0;
        bool operator==(const Key& other) const { return high == other.high && low == other.low; }
    };
    friend size_t qHash(const Key& key, size_t seed) { return qHashMulti(seed, key.high, key.low); }
    struct Entry
    {
        Key key;
        qint64 lastUsedMs = 0;
    };
    // Orders the writes of the saves, which may finish in another order.
    struct Writes;

    qint64 now() const;
    Key keyOf(const QString& account, const QString& source) const;
    void dropExpired(qint64 now);
    QByteArray toBytes() const;
    bool fromBytes(const QByteArray& bytes, qint64 now);

    const int m_maxPairs;
    const qint64 m_maxAgeMs;
    std::function<qint64()> m_clock;
    QByteArray m_salt;
    // Oldest use first.
    std::list<Entry> m_order;
    QHash<Key, std::list<Entry>::iterator> m_pairs;
    bool m_isChanged = false;
    quint64 m_saveCount = 0;
    const std::shared_ptr<Writes> m_writes;
};
