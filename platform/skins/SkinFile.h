#pragma once

#include "platform/skins/Skin.h"

namespace platform {

// A skin file is JSON:
//   {"format": "vardeck-skin", "version": 1, "name": "...", "group": "...",
//    "palette": {"all": {"Window": "#e8ecef", ...}, "disabled": {...}, "inactive": {...}},
//    "styleSheet": "file.qss"}
// Palette roles are QPalette's role names; colours anything QColor reads ("#rrggbb", names).
// The style sheet file is found beside the skin file (resource paths ":/..." work).
// Throws SkinError naming the file and what is wrong with it.
Skin readSkinFile(const QString& path);

}  // namespace platform
