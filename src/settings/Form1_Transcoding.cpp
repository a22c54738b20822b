// The "Transcoding" tab's settings in the store.
#include "app/Form1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {
// One text setting: its store key, the prefix its saved value is logged with, and the text shown
// when the store holds none.
struct TextSetting
{
    const char *key;
    const char *saveLog;
    const char *fallback;
};

// Store order, log texts and load defaults of the ten text settings.
const TextSetting TextSettings[] = {
    {"Output Method", "Save Output Method: ", "http"},
    {"Output IP", "Save Output IP: ", ""},
    {"Output Port", "Save Output Port: ", "8080"},
    {"Encapsulation", "Save Encapsulation: ", "asf"},
    {"Video Codec", "Save Video Codec: ", "DIV3"},
    {"Video Bitrate", "Save Video Bitrate: ", "2048"},
    {"Video Scale", "Save Video Scale: ", "1"},
    {"Audio Codec", "Save Audio Codec: ", "mp3"},
    {"Audio Bitrate", "Save Audio Bitrate: ", "256"},
    {"Audio Channels", "Save Audio Channels: ", "2"},
};

// Reads a combo box's current text; any other field is taken to be a QLineEdit, so only these two
// kinds may be passed.
QString textOf(QWidget *field)
{
    if (auto *combo = qobject_cast<QComboBox *>(field))
        return combo->currentText();
    return static_cast<QLineEdit *>(field)->text();
}

void setTextOf(QWidget *field, const QString &text)
{
    if (auto *combo = qobject_cast<QComboBox *>(field))
        combo->setEditText(text);
    else
        static_cast<QLineEdit *>(field)->setText(text);
}
} // namespace

void Form1::Command3_Click()
{
    Debug_log(QStringLiteral("Button pressed: Save Transcoding settings..!"));
    Save_My_Settings2();
}

void Form1::Save_My_Settings2()
{
    Debug_log(QStringLiteral("****"));
    Debug_log(QStringLiteral("Calling Save Transcoding settings:"));
    // Entry i is stored under TextSettings[i].key, so this array, the one in Get_My_Settings2 and
    // TextSettings must list the same ten fields in the same order.
    const QWidget *fields[] = {Combo9, Text6, Text7, Combo2, Combo3, Combo4, Combo5, Combo6, Combo7, Combo8};
    for (int i = 0; i < 10; ++i) {
        const QString text = textOf(const_cast<QWidget *>(fields[i]));
        m_settings.setValue(QLatin1String(TextSettings[i].key), text);
        Debug_log(QLatin1String(TextSettings[i].saveLog) + text);
    }
    const bool noAudio = Check2->isChecked();
    // Check2 ticked stores "1" and unticked stores "0"; the loader reads only "1" as ticked.
    m_settings.setValue(QStringLiteral("Audio On/Off"), noAudio ? QStringLiteral("1") : QStringLiteral("0"));
    m_settings.setValue(QStringLiteral("Caching"), Text9->text());
    Debug_log(QStringLiteral("Set Caching (in ms): ") + Text9->text());
    Debug_log(QStringLiteral("Save Audio On/Off: ") + (noAudio ? QStringLiteral("On") : QStringLiteral("Off")));
    if (!m_settings.sync())
        showNotice(QStringLiteral("The settings could not be saved to ") + m_settings.fileName());
    Debug_log(QStringLiteral("End of Save Transcoding settings..!"));
    Debug_log(QStringLiteral("****"));
}

void Form1::Get_My_Settings2()
{
    Debug_log(QStringLiteral("****"));
    Debug_log(QStringLiteral("Calling Get Transcoding settings:"));
    // This array is writable, unlike the one used when saving, because setTextOf changes the
    // fields.
    QWidget *fields[] = {Combo9, Text6, Text7, Combo2, Combo3, Combo4, Combo5, Combo6, Combo7, Combo8};
    QStringList stored;
    for (const TextSetting &setting : TextSettings)
        stored << m_settings.value(QLatin1String(setting.key));
    const QString audioOnOff = m_settings.value(QStringLiteral("Audio On/Off"));
    const QString caching = m_settings.value(QStringLiteral("Caching"));

    // Caching_Value keeps the stored text as it is, even when empty, while Text9 shows 1200 in
    // that case.
    Caching_Value = caching;
    // An empty stored value shows its fallback: with no stored Video Bitrate the box shows 2048,
    // while Output IP stays empty.
    for (int i = 0; i < 10; ++i)
        setTextOf(fields[i], stored.at(i).isEmpty() ? QLatin1String(TextSettings[i].fallback) : stored.at(i));
    // The program writes "0" or "1"; any other text leaves "No Audio" unticked.
    Check2->setChecked(audioOnOff == QLatin1String("1"));
    Text9->setText(caching.isEmpty() ? QStringLiteral("1200") : caching);

    // Set_My_Settings is called only once every field holds its loaded or fallback text.
    Set_My_Settings();
    Debug_log(QStringLiteral("End of Get Transcoding settings..!"));
    Debug_log(QStringLiteral("****"));
}
