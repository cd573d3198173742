#pragma once

#include <QIcon>

namespace pelm {

// The 16 x 16 toolbar button of a command, drawn at start-up.
QIcon CommandIcon(int id);
// The program's icon: a sounding line over the seabed.
QIcon ProgramIcon();

}  // namespace pelm
