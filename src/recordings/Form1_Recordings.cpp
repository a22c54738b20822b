// The "Receiver recordings" tab in the window: its requests go through the window's login and
// certificate decisions, its copies into the recording folder, its recordings to the player.
#include "app/Form1.h"

#include "receiver/HttpTransfer.h"
#include "recordings/RecordingsTab.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>

namespace {
const QString PasswordPlaceholder = QStringLiteral("Password_removed");
}

void Form1::createRecordingsControls()
{
    m_recordingRequests = new HttpTransfer(this);
    m_recordingRequests->setTlsTrust(&m_tlsTrust);
    RecordingsTab::Hooks hooks;
    hooks.fetch = [this](const QString &pathAndQuery, QByteArray *body, QString *failure) {
        return fetchWebPage(m_recordingRequests, QStringLiteral("Receiver recordings"),
                            pathAndQuery, body, failure);
    };
    hooks.address = [this](const QString &pathAndQuery) {
        return QUrl(receiverUrl(pathAndQuery), QUrl::TolerantMode);
    };
    hooks.offered = [this] { return Combo1->currentText() == QLatin1String("Enigma2"); };
    hooks.folder = [this] { return AddBackslash(Label27->text()); };
    hooks.confirm = [this](const QString &question) {
        return m_platform.messageBoxes->ask(this, QStringLiteral("Kestrova"), question);
    };
    ReceiverRecordings = new RecordingsTab(std::move(hooks));
    ReceiverRecordings->copier().setTlsTrust(&m_tlsTrust);
    SSTab1->addTab(ReceiverRecordings, QStringLiteral("Receiver recordings"));
    connect(Combo1, &QComboBox::currentTextChanged, ReceiverRecordings,
            [this](const QString &firmware) {
                ReceiverRecordings->setOffered(firmware == QLatin1String("Enigma2"));
            });
    connect(ReceiverRecordings, &RecordingsTab::playRequested, this,
            [this](const QString &pathAndQuery) { playRecording(pathAndQuery); });
}

void Form1::playRecording(const QString &pathAndQuery)
{
    // The newest player action: a channel start still waiting gives way to it, and a channel
    // change seen on the receiver must not replace the recording with the live picture.
    beginPlayerAction();
    Timer1->stop();
    Debug_log(QStringLiteral("Playing a recording of the receiver: ") +
              receiverUrlForLog(pathAndQuery, PasswordPlaceholder));
    if (StartPlayerProcess({receiverUrl(pathAndQuery)}))
        Stream_Running = 1;
}
