#pragma once

#include <QIcon>

// Vetra draws its own small pictures, so the toolbar looks the same on every desktop, with or
// without an icon theme.
enum class EToolbarIcon { New, Open, Save, Cut, Copy, Paste, Print, About };

QIcon ToolbarIcon(EToolbarIcon icon);

// The program icon: a sounding beam under a boat, for the window and the about box.
QIcon ProgramIcon();
