#include "timers/TimerAnswer.h"

#include "receiver/PageElements.h"

TimerAnswer TimerAnswer::read(QByteArrayView page)
{
    TimerAnswer answer;
    const QByteArrayView whole = page.trimmed();
    if (!whole.endsWith("</e2simplexmlresult>"))
        return answer;
    const QByteArrayView state = PageElements::valueOf(whole, "e2state").trimmed();
    if (state != "True" && state != "False")
        return answer;
    answer.understood = true;
    answer.done = state == "True";
    answer.text = PageElements::text(PageElements::valueOf(whole, "e2statetext")).trimmed();
    // "Conflicting Timer(s) detected! NEW / OTHER" (the older web interface puts a " / "
    // before the first name too).
    static const QString ConflictLead = QStringLiteral("Conflicting Timer(s) detected!");
    if (!answer.done && answer.text.startsWith(ConflictLead)) {
        for (const QString &name :
             answer.text.mid(ConflictLead.size()).split(QStringLiteral(" / "))) {
            if (!name.trimmed().isEmpty())
                answer.conflicting << name.trimmed();
        }
    }
    return answer;
}
