// The debug log, the cooperative wait and the window's notice area.
#include "app/Form1.h"

#include <QEventLoop>
#include <QLabel>
#include <QTimer>

void Form1::Debug_log(const QString &text)
{
    if (Debug_Flag != 1)
        return;
    m_log.append(text);
}

void Form1::Wait(int milliseconds)
{
    // Each wait ends on its own timer. A wait started by a handler that runs inside this one
    // is nested: this wait resumes only after it, even when its own time is up earlier.
    QEventLoop loop;
    // Precise: a coarse timer may fire up to 5 % early, and a wait must never be shorter.
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

void Form1::showNotice(const QString &text, const QString &kind)
{
    m_noticeKind = text.isEmpty() ? QString() : kind;
    Notice->setText(text);
    Notice->setVisible(!text.isEmpty());
}

void Form1::clearNotice(const QString &kind)
{
    if (!kind.isEmpty() && kind == m_noticeKind)
        showNotice(QString());
}
