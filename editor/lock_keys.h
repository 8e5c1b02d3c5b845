// The state of the lock keys, where the windowing system lets us read it.
#pragma once

#include <optional>

struct LockKeys {
  bool caps = false;
  bool num = false;
  bool scroll = false;
};

// Read through XKB on X11; nothing on windowing systems that do not tell clients
// (Wayland, the offscreen platform).
std::optional<LockKeys> ReadLockKeys();
