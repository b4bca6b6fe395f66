#pragma once

#include <QObject>
#include <QtGlobal>

namespace green_timer_impl {
class GreenTimerContext;
}

// A coarse timer with QTimer's interface. All GreenTimers of a thread share one 50 ms tick of
// that thread's scheduler, so a timer fires up to about 25 ms before or after its nominal time,
// and thousands of them cost a single system timer. The thread needs a running event loop, and
// a GreenTimer is started, stopped and destroyed only in the thread that schedules it.
class GreenTimer : public QObject
{
    Q_OBJECT

public:
    explicit GreenTimer(QObject* parent = nullptr);
    ~GreenTimer() override;

    // Takes effect at the next start or re-arm.
    void setInterval(qint64 milliseconds);
    qint64 interval() const { return m_interval; }
    void setSingleShot(bool singleShot);
    bool isSingleShot() const { return m_singleShot; }

    // Schedules the timer, moving it when it is scheduled already.
    void start();
    void start(qint64 milliseconds);
    void stop();
    bool isActive() const;

    // Calls the receiver's slot once after the given time. The timer is a child of the
    // receiver, so deleting the receiver first cancels the call.
    template <typename Receiver, typename Slot>
    static void singleShot(int milliseconds, Receiver* receiver, Slot slot)
    {
        auto* timer = new GreenTimer(receiver);
        QObject::connect(timer, &GreenTimer::timeout, receiver, slot);
        QObject::connect(timer, &GreenTimer::timeout, timer, &QObject::deleteLater);
        timer->setInterval(milliseconds);
        timer->setSingleShot(true);
        timer->start();
    }

    bool event(QEvent* event) override;

signals:
    void timeout();

private:
    friend class green_timer_impl::GreenTimerContext;
    void onKickByMasterTimer();

    qint64 m_interval = 0;
    bool m_singleShot = false;
};
