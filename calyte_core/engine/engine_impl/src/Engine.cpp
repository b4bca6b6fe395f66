#include "Engine.h"

#include <QCoreApplication>

Engine::Engine(QObject* parent)
    : QObject(parent)
{
}

Engine::~Engine() = default;

bool Engine::isClientSide()
{
    // By class name, so that the engine does not link the graphical module.
    const QCoreApplication* application = QCoreApplication::instance();
    return application != nullptr && application->inherits("QGuiApplication");
}

bool Engine::isServerSide()
{
    return !isClientSide();
}
