#pragma once

#include <QLatin1String>

// The kinds of receiver requests the window tells about when they fail. A later success of the
// same kind takes the notice away again.
namespace NoticeKind {
constexpr QLatin1String Bouquets("bouquets");
constexpr QLatin1String Channels("channels");
constexpr QLatin1String Power("power");
constexpr QLatin1String BouquetCache("bouquet cache");
} // namespace NoticeKind
