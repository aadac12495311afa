#pragma once
// Our strings are UTF-8 std::string; Qt's widgets take QString.

#include <QString>

#include <string>

namespace velmo::ui {

inline QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

}  // namespace velmo::ui
