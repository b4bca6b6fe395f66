#pragma once

#include "LdapSearchConfig.h"
#include "LdapSearchResultEntry.h"

#include <QList>
#include <QObject>
#include <QtGlobal>

class LdapClient;

// The answer to a Search; a child of its client. Entries received before a failure stay
// readable.
class LdapSearchResults : public QObject
{
    Q_OBJECT

public:
    enum State : qint32 {
        InProgress = 0,
        Finished = 1,
        Failed = 2,
    };
    Q_ENUM(State)

    LdapSearchResults(const LdapSearchConfig& config, QObject* parent)
        : QObject(parent)
        , m_config(config)
    {
    }

    const LdapSearchConfig& config() const { return m_config; }

    virtual LdapClient* client() const = 0;
    virtual State state() const = 0;
    // In arrival order.
    virtual const QList<LdapSearchResultEntry>& results() const = 0;

signals:
    void stateChanged();

private:
    LdapSearchConfig m_config;
};
