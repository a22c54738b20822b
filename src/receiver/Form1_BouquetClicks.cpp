// "Fill Bouquets" and the bouquet-list click: the routines of the chosen firmware type.
#include "app/Form1.h"
#include "app/ListBox.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>

namespace {
const QString ApplicationTitle = QStringLiteral("Kestrova");
}

// Chooses the fill routine by the exact text of Combo1: only "Enigma1" and "Enigma2" start one,
// and any other text, an empty one included, shows the message and leaves the lists as they are.
void Form1::Command2_Click()
{
    const QString firmware = Combo1->currentText();
    if (firmware == QLatin1String("Enigma1")) {
        Debug_log(QStringLiteral("****"));
        Debug_log(QStringLiteral("Button pressed: Fill Bouquetlist for E1 Images..!"));
        Fill_Bouquet_E1();
        Debug_log(QStringLiteral("Fill Bouquetlist for E1 Images done..!"));
        Debug_log(QStringLiteral("****"));
        // Runs after every fill of this type, also after one that stopped at a failure, since the
        // fill routine returns nothing that would tell the two apart.
        refreshAllChannelsAfterFill();
    } else if (firmware == QLatin1String("Enigma2")) {
        Debug_log(QStringLiteral("****"));
        Debug_log(QStringLiteral("Button pressed: Fill Bouquetlist for E2 Images..!"));
        Fill_Bouquet_E2();
        Debug_log(QStringLiteral("Fill Bouquetlist for E2 Images..!"));
        Debug_log(QStringLiteral("****"));
        refreshAllChannelsAfterFill();
    } else {
        m_platform.messageBoxes->show(
            this, MessageBoxes::Icon::Information, ApplicationTitle,
            QStringLiteral("You need to specify if you have a Enigma1 or a Enigma2 box\r\n"
                           "Select type of Enigma under Option button"));
        Debug_log(QStringLiteral("****"));
        Debug_log(QStringLiteral(
            "Button pressed: Fill Bouquetlist failed, because E1 or E2 Image are not selected..!"));
        Debug_log(QStringLiteral("****"));
    }
}

void Form1::setFillBouquetsEnabled(bool enabled)
{
    // Qt moves the keyboard focus on from a button that is switched off, to the next one
    // ("Start Streaming"). It comes back when the button does, unless the user moved it
    // meanwhile: Space pressed again fills the bouquets again rather than starting the player.
    if (!enabled) {
        // Read before the button is switched off, since switching it off is what moves the focus
        // away.
        m_fillHadFocus = Command2->hasFocus();
        Command2->setEnabled(false);
        // Read after the switch-off, so it is the widget Qt moved the focus to, the one the check
        // on re-enabling compares with.
        m_focusAwayFromFill = QApplication::focusWidget();
        return;
    }
    Command2->setEnabled(true);
    // Both conditions must hold: if, for example, the user tabbed from "Start Streaming" to
    // another control meanwhile, the focus widget differs and the focus stays where the user put
    // it.
    if (m_fillHadFocus && QApplication::focusWidget() == m_focusAwayFromFill.data())
        Command2->setFocus(Qt::TabFocusReason);
    // Cleared so that a second enable without a disable in between moves no focus.
    m_fillHadFocus = false;
}

void Form1::List2_Click()
{
    Debug_log(QStringLiteral("****"));
    const QString firmware = Combo1->currentText();
    if (firmware == QLatin1String("Enigma1")) {
        Debug_log(QStringLiteral("Bouquet in Bouquetlist selected for E1 Images..!"));
        Click_List_E1();
        Debug_log(QStringLiteral("Bouquet selection done for E1 Images..!"));
        // Counts the rows after the routine ran; the count is 0 when the request failed, since
        // both routines clear List4 before asking.
        Debug_log(QStringLiteral("Channels added to list: ") + QString::number(List4->count()));
    } else if (firmware == QLatin1String("Enigma2")) {
        Debug_log(QStringLiteral("Bouquet in Bouquetlist selected for E2 Images..!"));
        Click_List_E2();
        Debug_log(QStringLiteral("Bouquet selection done for E2 Images..!"));
        Debug_log(QStringLiteral("Channels added to list: ") + QString::number(List4->count()));
    } else {
        m_platform.messageBoxes->show(
            this, MessageBoxes::Icon::Information, ApplicationTitle,
            QStringLiteral(
                "Please select type of Enigma version (Enigma1/Enigma2) under Options!"));
        Debug_log(QStringLiteral("Error in Bouquet selection list, Enigma choice missing..!"));
    }
    Debug_log(QStringLiteral("****"));
}
