/*
 * Asks the X server for the named keyboard indicators and gives no value when the build lacks XKB
 * or the application has no X11 display.
 */
#include "lock_keys.h"

#include <QGuiApplication>

#if TAMBLO_HAVE_XKB
#include <X11/XKBlib.h>
#endif

std::optional<LockKeys> ReadLockKeys() {
#if TAMBLO_HAVE_XKB
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  Display* display = x11 ? x11->display() : nullptr;
  if (!display) {
    return std::nullopt;
  }
  auto indicator = [display](const char* name) {
    Bool on = False;
    // True looks the name up without creating it; an unknown name gives None and the key reads as
    // off.
    const Atom atom = XInternAtom(display, name, True);
    return atom != None && XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr) &&
           on;
  };
  return LockKeys{indicator("Caps Lock"), indicator("Num Lock"), indicator("Scroll Lock")};
#else
  return std::nullopt;
#endif
}
