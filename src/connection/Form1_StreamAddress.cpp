// Enigma2: the stream address the receiver names for a channel, asked before every player start
// on a reference. It knows what the fields cannot: a stream relay on its own port, the service
// that plays an alternative, the program number.
#include "app/Form1.h"
#include "app/ListBox.h"

#include "connection/ConnectionTab.h"
#include "connection/StreamLoginCheck.h"
#include "connection/StreamPage.h"
#include "player/PlayerCommandLine.h"
#include "receiver/E2Lists.h"
#include "receiver/HttpTransfer.h"
#include "receiver/ReceiverUrl.h"

#include <QLabel>

namespace {
const QString PasswordPlaceholder = QStringLiteral("Password_removed");
}

QString Form1::channelNameOf(const QString &reference) const
{
    for (qsizetype i = 0; i < List3.size(); ++i)
        if (List3.equals(i, reference))
            return List4->text(int(i));
    return StatusBar1Panel(2)->text();
}

bool Form1::askReceiverForStream(PlayerInputs &inputs, quint64 action)
{
    const bool ask = Connection->settings().askStreamAddress;
    const bool alternative = StreamPages::isAlternative(inputs.serviceRef);
    if (!ask && !alternative)
        return true;
    Debug_log(QStringLiteral("****"));
    Debug_log(QStringLiteral("Calling Get Stream Address:"));
    auto end = [this] {
        Debug_log(QStringLiteral("End of Get Stream Address..!"));
        Debug_log(QStringLiteral("****"));
    };

    // One page on the stream address's own connection, its request logged as `what`.
    auto askReceiver = [&](const QString &what, const QString &path, QByteArray *body,
                           QString *failure) {
        Debug_log(what + receiverUrlForLog(path, PasswordPlaceholder));
        return requestPage(m_streamPage, receiverUrl(path), body, failure);
    };

    StreamPage page;
    if (ask) {
        QByteArray body;
        QString failure;
        const bool answered = askReceiver(
            QStringLiteral("Asking the receiver for the stream address: "),
            StreamPages::requestPath(inputs.serviceRef, channelNameOf(inputs.serviceRef)), &body,
            &failure);
        if (playerActionOutdated(action)) {
            end();
            return false;
        }
        if (answered)
            page = StreamPages::read(body);
        if (page.found) {
            Debug_log(QStringLiteral("Stream address from the receiver: ") +
                      StreamPages::forLog(page.url, PasswordPlaceholder));
            if (!page.program.isEmpty())
                Debug_log(QStringLiteral("Program number: ") + page.program);
        } else {
            Debug_log(QStringLiteral("No stream address from the receiver (") +
                      (answered ? QStringLiteral("not a playlist") : failure) +
                      QStringLiteral("), using the usual one"));
        }
    }

    // The stream port cannot play an alternative: it plays its first service when the
    // receiver did not resolve it (no page, or the reference given back as it was sent).
    if (alternative &&
        (!page.found || StreamPages::isAlternative(StreamPages::referenceOf(page.url)))) {
        page = {};
        QByteArray body;
        QString failure;
        const bool answered =
            askReceiver(QStringLiteral("Asking the receiver for the services of the alternative: "),
                        QStringLiteral("/web/getservices?sRef=") +
                            ReceiverUrl::encodeServiceReference(inputs.serviceRef),
                        &body, &failure);
        if (playerActionOutdated(action)) {
            end();
            return false;
        }
        QString first;
        if (answered) {
            const ListColumns services = E2Lists::channels(body);
            for (qsizetype i = 0; i < services.references.size() && first.isEmpty(); ++i) {
                const QString reference = services.references.value(i);
                if (!E2Lists::isMarker(reference) && !StreamPages::isAlternative(reference))
                    first = reference;
            }
        }
        if (first.isEmpty()) {
            Debug_log(QStringLiteral("The receiver named no service for the alternative (") +
                      (answered ? QStringLiteral("empty list") : failure) + QStringLiteral(")"));
            end();
            showPlayerNotice(QStringLiteral("VLC was not started: the receiver named no service "
                                            "that plays this channel's alternatives."));
            return false;
        }
        Debug_log(QStringLiteral("Alternative plays its first service: ") + first);
        inputs.serviceRef = first;
    }

    if (page.found) {
        inputs.receiverStreamUrl = page.url;
        inputs.program = page.program;
    }
    end();
    return true;
}

void Form1::checkStreamLogin(const PlayerInputs &inputs, const QStringList &arguments)
{
    // Only where the receiver was asked anyway: otherwise the stream port sees what it always saw.
    if (inputs.firmware == QLatin1String("Enigma2") && Connection->settings().askStreamAddress &&
        !arguments.isEmpty())
        m_streamLogin->check(arguments.first());
}
