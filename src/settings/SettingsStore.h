#pragma once

#include <QSettings>
#include <QString>

// Profile keys: the base name for profile 1, the base name followed by the digit for 2 to 5.
QString profileKey(const QString &base, int profile);
// "Dreambox1" .. "Dreambox5" -> 1 .. 5; anything else -> 0.
int profileNumber(const QString &comboText);

// The per-user text store: section "Settings" of the settings file. A key never written reads
// as empty text. The file is kept owner-only, since it may hold a password as a fallback.
class SettingsStore
{
public:
    explicit SettingsStore(const QString &fileName);

    QString value(const QString &key) const;
    bool contains(const QString &key) const;
    void setValue(const QString &key, const QString &value);
    void remove(const QString &key);
    // Writes pending changes; false when the file could not be written.
    bool sync();
    QString fileName() const { return m_settings.fileName(); }

private:
    mutable QSettings m_settings;
};
