#pragma once

#include "LdapResult.h"

#include <QObject>
#include <QtGlobal>

class LdapClient;

// The answer to an Add, Delete, Compare, Modify or ModifyDN request; a child of its client.
class LdapOperationResult : public QObject
{
    Q_OBJECT

public:
    enum State : qint32 {
        InProgress = 0,
        Finished = 1,
        Failed = 2,
    };
    Q_ENUM(State)

    explicit LdapOperationResult(QObject* parent)
        : QObject(parent)
    {
    }

    virtual LdapClient* client() const = 0;
    virtual State state() const = 0;
    // The null result until the response arrives.
    virtual const LdapResult& result() const = 0;

signals:
    void stateChanged();
};
