#pragma once

#include "connection/ConnectionSettings.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The "Connection" tab: how the profile's receiver is reached. Its values are read at the
// moment of each request, like the fields of the "Streaming" tab, and stored with the profile
// by that tab's "Save".
class ConnectionTab : public QWidget
{
    Q_OBJECT

public:
    explicit ConnectionTab(QWidget *parent = nullptr);

    ConnectionSettings settings() const;
    // Shows a profile's values; the stream password counts as not edited afterwards.
    void setSettings(const ConnectionSettings &settings);
    // The user typed in the stream password field since the profile was shown.
    bool streamPasswordEdited() const { return m_streamPasswordEdited; }
    void setCertificate(const QString &fingerprint);

    QLineEdit *webPort;
    QCheckBox *https;
    QRadioButton *sameStreamLogin, *ownStreamLogin;
    QLineEdit *streamUser, *streamPassword;
    QCheckBox *askStreamAddress;
    QLabel *certificate;
    QPushButton *forgetCertificate;

signals:
    void forgetCertificateClicked();

private:
    void showSchemePort();
    void enableStreamLogin();
    QString m_certificate;
    bool m_streamPasswordEdited = false;
};
