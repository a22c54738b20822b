/*
 * Wraps an INI-format QSettings file as a flat text store whose keys all live under the Settings
 * section, and supplies the helpers that turn a profile number or combo name into a key suffix.
 * Reads, writes and removals touch memory only until sync creates the folder, flushes the file and
 * limits it to its owner.
 */
#include "settings/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
const QString Section = QStringLiteral("Settings/");
}

QString profileKey(const QString &base, int profile)
{
    // Profile 1, and any number below it, uses the bare key; profileKey("Host", 3) gives "Host3".
    return profile <= 1 ? base : base + QString::number(profile);
}

int profileNumber(const QString &comboText)
{
    static const QStringList names = {QStringLiteral("Dreambox1"), QStringLiteral("Dreambox2"),
                                      QStringLiteral("Dreambox3"), QStringLiteral("Dreambox4"),
                                      QStringLiteral("Dreambox5")};
    // indexOf returns -1 for an unknown name, so adding 1 maps it to 0.
    return int(names.indexOf(comboText)) + 1;
}

SettingsStore::SettingsStore(const QString &fileName) : m_settings(fileName, QSettings::IniFormat)
{
}

QString SettingsStore::value(const QString &key) const
{
    const QVariant stored = m_settings.value(Section + key);
    // A value that is not text (a list written by hand, say) reads as its text form or empty.
    return stored.canConvert<QString>() ? stored.toString() : QString();
}

bool SettingsStore::contains(const QString &key) const
{
    return m_settings.contains(Section + key);
}

void SettingsStore::setValue(const QString &key, const QString &value)
{
    m_settings.setValue(Section + key, value);
}

void SettingsStore::remove(const QString &key)
{
    m_settings.remove(Section + key);
}

bool SettingsStore::sync()
{
    // The folder is made first so the write can succeed, and the permissions are set after it,
    // once the file exists.
    QDir().mkpath(QFileInfo(m_settings.fileName()).absolutePath());
    m_settings.sync();
    if (QFile::exists(m_settings.fileName()))
        QFile::setPermissions(m_settings.fileName(), QFile::ReadOwner | QFile::WriteOwner);
    return m_settings.status() == QSettings::NoError;
}
