#pragma once

#include <QIcon>

namespace pelm {

// Takes the icon theme the setup installs when the desktop names none. Call before the first
// CommandIcon.
void ChooseIconTheme();
// The toolbar button of a command: the icon theme's image where one fits, else a drawn mark.
QIcon CommandIcon(int id);
// The drawn mark of a command; null for a command without one.
QIcon DrawnCommandIcon(int id);
// The program's icon: a sounding line over the seabed.
QIcon ProgramIcon();

}  // namespace pelm
