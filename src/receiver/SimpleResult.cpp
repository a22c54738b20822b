/*
 * Accepts a reply only when it ends in the closing result tag and its state is exactly True or
 * False; otherwise everything stays false and empty.
 */
#include "receiver/SimpleResult.h"

#include "receiver/PageElements.h"

SimpleResult SimpleResult::read(QByteArrayView page)
{
    SimpleResult result;
    const QByteArrayView whole = page.trimmed();
    if (!whole.endsWith("</e2simplexmlresult>"))
        return result;
    const QByteArrayView state = PageElements::valueOf(whole, "e2state").trimmed();
    if (state != "True" && state != "False")
        return result;
    result.understood = true;
    result.done = state == "True";
    result.text = PageElements::text(PageElements::valueOf(whole, "e2statetext")).trimmed();
    return result;
}
