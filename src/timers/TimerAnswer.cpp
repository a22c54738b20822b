#include "timers/TimerAnswer.h"

TimerAnswer TimerAnswer::read(QByteArrayView page)
{
    TimerAnswer answer;
    static_cast<SimpleResult &>(answer) = SimpleResult::read(page);
    // "Conflicting Timer(s) detected! NEW / OTHER" (the older web interface puts a " / "
    // before the first name too).
    static const QString ConflictLead = QStringLiteral("Conflicting Timer(s) detected!");
    if (answer.understood && !answer.done && answer.text.startsWith(ConflictLead)) {
        for (const QString &name :
             answer.text.mid(ConflictLead.size()).split(QStringLiteral(" / "))) {
            if (!name.trimmed().isEmpty())
                answer.conflicting << name.trimmed();
        }
    }
    return answer;
}
