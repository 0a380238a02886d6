#pragma once

#include <QApplication>

namespace vemora {

int RunEditor(QApplication &app);

} // namespace vemora
