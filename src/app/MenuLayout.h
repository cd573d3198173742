#pragma once

#include <span>

namespace pelm {

// One entry of a menu: a command, a separator, or a submenu with its own entries.
struct MenuEntry {
    enum Kind { Command, Separator, Submenu, RecentFiles } kind;
    const char* text;  // "&Open...\tCtrl+O": the text before the tab, then the accelerator
    int id;
    std::span<const MenuEntry> entries;
};

struct MenuBarEntry {
    const char* title;
    std::span<const MenuEntry> entries;
};

std::span<const MenuBarEntry> MainMenu();

// Toolbar buttons in order; 0 is a separator.
std::span<const int> MainToolBarButtons();
std::span<const int> ViewToolBarButtons();

}  // namespace pelm
