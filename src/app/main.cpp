#include "app/Form1.h"
#include "platform/DesktopPlatform.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrova"));
    QApplication::setOrganizationName(QStringLiteral("Kestrova"));
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    Form1 window(makeDesktopPlatform(), arguments);
    window.Form_Load();
    window.show();
    return app.exec();
}
