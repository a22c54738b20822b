/*
 * Refills the settings tabs' combo boxes from the OptionLists lists. Each box ends with no item
 * chosen and an empty text, so the settings loaded later decide what each one shows.
 */
#include "app/Form1.h"

#include "settings/OptionLists.h"

#include <QComboBox>

namespace {
// Items in the given order; the text field stays empty until the settings are loaded.
void fill(QComboBox *combo, const QStringList &items)
{
    combo->addItems(items);
    combo->setCurrentIndex(-1);
    combo->setEditText(QString());
}
} // namespace

void Form1::Fill_ComboLists()
{
    // Clearing first keeps a second call from adding every item twice.
    for (QComboBox *combo : {Combo9, Combo2, Combo3, Combo4, Combo5, Combo6, Combo7, Combo8})
        combo->clear();
    fill(Combo9, OptionLists::outputMethods());
    fill(Combo2, OptionLists::encapsulations());
    fill(Combo3, OptionLists::videoCodecs());
    fill(Combo4, OptionLists::videoBitrates());
    fill(Combo5, OptionLists::videoScales());
    fill(Combo6, OptionLists::audioCodecs());
    fill(Combo7, OptionLists::audioBitrates());
    fill(Combo8, OptionLists::audioChannels());
    for (QComboBox *combo : {Combo10, Combo11, Combo12, Combo13})
        combo->clear();
    // All four audio-language boxes get the same list of languages.
    for (QComboBox *combo : {Combo10, Combo11, Combo12, Combo13})
        fill(combo, OptionLists::languages());
}
