/*
 * Writes the channel file on a pool of one thread, so saves run one at a time in the order asked,
 * and reports each result through finished with its token.
 */
#include "search/AllChannelsSaver.h"

AllChannelsSaver::AllChannelsSaver(QObject *parent) : QObject(parent)
{
    m_writer.setMaxThreadCount(1);
}

AllChannelsSaver::~AllChannelsSaver()
{
    // The pending writes hold `this`, so they must end before the saver does.
    m_writer.waitForDone();
}

void AllChannelsSaver::save(const QString &path, const AllChannels &channels, quint64 token)
{
    m_writer.start([this, path, channels, token] {
        QString failure;
        if (!AllChannelsFile::save(path, channels, &failure) && failure.isEmpty())
            failure = QStringLiteral("unknown error");
        // Delivered in the saver's thread; dropped if the saver is gone by then.
        QMetaObject::invokeMethod(this, [this, token, failure] { emit finished(token, failure); },
                                  Qt::QueuedConnection);
    });
}
