#pragma once

#include <QStringView>

#include <optional>

// Enigma2 "/web/powerstate": whether the receiver is in standby.
namespace PowerState {

// The "<e2instandby>" value, "true" or "false" with the blanks and line breaks the web
// interfaces put around it; no value when the page has none of the two.
std::optional<bool> inStandby(QStringView page);

} // namespace PowerState
