// The "Language" tab's audio-language priorities in the store.
#include "app/Form1.h"

#include <QComboBox>
#include <QLabel>

namespace {
// Joins the four priorities in order: English, German, French, Dutch gives "English > German >
// French > Dutch".
QString chain(const QString &a, const QString &b, const QString &c, const QString &d)
{
    const QString arrow = QStringLiteral(" > ");
    return a + arrow + b + arrow + c + arrow + d;
}
} // namespace

void Form1::Command12_Click()
{
    Save_Language_Settings();
}

// Each of Combo10 to Combo13 goes into the store under Audio1 to Audio4 and into the matching
// Audio_Language member, so the label built at the end shows what was just saved. A failed sync
// only raises a notice; the members and the label are still updated.
void Form1::Save_Language_Settings()
{
    Debug_log(QStringLiteral("****"));
    Debug_log(QStringLiteral("Calling Save Language settings:"));
    m_settings.setValue(QStringLiteral("Audio1"), Combo10->currentText());
    Debug_log(QStringLiteral("Save First Audio Language: ") + Combo10->currentText());
    Audio_Language1 = Combo10->currentText();
    m_settings.setValue(QStringLiteral("Audio2"), Combo11->currentText());
    Debug_log(QStringLiteral("Save Secound Audio Language: ") + Combo11->currentText());
    Audio_Language2 = Combo11->currentText();
    m_settings.setValue(QStringLiteral("Audio3"), Combo12->currentText());
    Debug_log(QStringLiteral("Save Third Audio Language: ") + Combo12->currentText());
    Audio_Language3 = Combo12->currentText();
    m_settings.setValue(QStringLiteral("Audio4"), Combo13->currentText());
    Debug_log(QStringLiteral("Save Forth Audio Language: ") + Combo13->currentText());
    Audio_Language4 = Combo13->currentText();
    if (!m_settings.sync())
        showNotice(QStringLiteral("The settings could not be saved to ") + m_settings.fileName());
    Label24->setText(chain(Audio_Language1, Audio_Language2, Audio_Language3, Audio_Language4));
    Debug_log(QStringLiteral("End of Save Language settings..!"));
    Debug_log(QStringLiteral("****"));
}

void Form1::Get_Language_Settings()
{
    Debug_log(QStringLiteral("****"));
    Debug_log(QStringLiteral("Calling Get Language settings:"));
    // An empty value from the store means no saved priority: its box then shows English while its
    // member stays empty.
    Audio_Language1 = m_settings.value(QStringLiteral("Audio1"));
    Audio_Language2 = m_settings.value(QStringLiteral("Audio2"));
    Audio_Language3 = m_settings.value(QStringLiteral("Audio3"));
    Audio_Language4 = m_settings.value(QStringLiteral("Audio4"));
    const QString english = QStringLiteral("English");
    Combo10->setEditText(Audio_Language1.isEmpty() ? english : Audio_Language1);
    Combo11->setEditText(Audio_Language2.isEmpty() ? english : Audio_Language2);
    Combo12->setEditText(Audio_Language3.isEmpty() ? english : Audio_Language3);
    // An empty Audio4 is taken as settings never saved. Save_Language_Settings then writes all
    // four boxes' texts, English in each empty place, and refills the members before the label is
    // built.
    if (Audio_Language4.isEmpty()) {
        Combo13->setEditText(english);
        Debug_log(QStringLiteral("No saved settings found.. Setting Audio Language to default value and Save!"));
        Save_Language_Settings();
    } else {
        Combo13->setEditText(Audio_Language4);
    }
    Debug_log(QStringLiteral("First Language set to: ") + Audio_Language1);
    Debug_log(QStringLiteral("Secound Language set to: ") + Audio_Language2);
    Debug_log(QStringLiteral("Third Language set to: ") + Audio_Language3);
    Debug_log(QStringLiteral("Forth Language set to: ") + Audio_Language4);
    // With Audio4 set but an earlier key empty, the label shows that place empty while its box
    // shows English.
    Label24->setText(chain(Audio_Language1, Audio_Language2, Audio_Language3, Audio_Language4));
    Debug_log(QStringLiteral("End of Get Language settings..!"));
    Debug_log(QStringLiteral("****"));
}
