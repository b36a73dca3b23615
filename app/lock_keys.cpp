/*
 * Asks the X server for each keyboard indicator by name and leaves a key at false whenever the
 * display, the name or the indicator is missing.
 */
#include "app/lock_keys.h"

#ifdef WORDPROBE_HAVE_X11
#include <QGuiApplication>

// After Qt's headers: the X headers define names such as Bool and Status.
#include <X11/XKBlib.h>

namespace {

bool IndicatorOn(Display* display, const char* name) {
  Bool on = False;
  // True asks for an existing atom only, so an indicator name the server does not know gives None
  // instead of being created.
  const Atom atom = XInternAtom(display, name, True);
  if (atom == None) return false;
  return XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr) && on;
}

}  // namespace
#endif

LockKeys CurrentLockKeys() {
  LockKeys keys;
#ifdef WORDPROBE_HAVE_X11
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  Display* display = x11 ? x11->display() : nullptr;
  if (display == nullptr) return keys;
  keys.caps = IndicatorOn(display, "Caps Lock");
  keys.num = IndicatorOn(display, "Num Lock");
  keys.scroll = IndicatorOn(display, "Scroll Lock");
  keys.kana = IndicatorOn(display, "Kana");
#endif
  return keys;
}
