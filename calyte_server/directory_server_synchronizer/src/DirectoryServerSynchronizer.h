#pragma once

#include <QObject>

class Engine;

// Stand-in until the directory client is built: it synchronises nothing.
class DirectoryServerSynchronizer : public QObject
{
    Q_OBJECT

public:
    DirectoryServerSynchronizer(Engine* engine, QObject* parent);
};
