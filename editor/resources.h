// Menus 128 and 129, accelerator table 128 and toolbar 128 as data.
#pragma once

#include <QKeyCombination>
#include <span>

struct MenuItem {
  const char16_t* text;  // nullptr: a separator
  int command;
};

struct MenuPopup {
  const char16_t* title;
  std::span<const MenuItem> items;
};

struct Accelerator {
  QKeyCombination keys;
  int command;
};

// Shown while no script window is open.
std::span<const MenuPopup> MainFrameMenu();
// Shown while a script window is open.
std::span<const MenuPopup> ScriptMenu();

// The items of the submenu that stands in a menu as `command`; none for a command.
std::span<const MenuItem> SubMenu(int command);

std::span<const Accelerator> AcceleratorTable();

// Toolbar 128 in button order; 0 marks a separator.
std::span<const int> ToolbarButtons();
