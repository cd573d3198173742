/*
 * Reports the Caps, Num and Scroll Lock indicators through XKB on an X11 display. Without XKB
 * support or an X11 connection, the returned CLockKeys keeps its defaults and bKnown is not set.
 */
#include "LockKeys.h"

#include <QGuiApplication>

#if defined(VETRA_HAVE_XKB) && QT_CONFIG(xcb)
// The X11 headers define macros (None, Bool, KeyPress) that clash with Qt names: include last.
#include <X11/XKBlib.h>

namespace {

bool IndicatorOn(Display* pDisplay, const char* name) {
    // With only_if_exists set to True, a name the server has never interned gives None and is read
    // as off, instead of creating the atom.
    const Atom atom = XInternAtom(pDisplay, name, True);
    if (atom == None) return false;
    Bool bOn = False;
    if (!XkbGetNamedIndicator(pDisplay, atom, nullptr, &bOn, nullptr, nullptr)) return false;
    return bOn != False;
}

}  // namespace

CLockKeys QueryLockKeys() {
    CLockKeys keys;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* pDisplay = x11 ? x11->display() : nullptr;
    // With no application object or no X11 display, the keys go back unknown rather than all off.
    if (pDisplay == nullptr) return keys;
    keys.bKnown = true;
    keys.bCaps = IndicatorOn(pDisplay, "Caps Lock");
    keys.bNum = IndicatorOn(pDisplay, "Num Lock");
    keys.bScroll = IndicatorOn(pDisplay, "Scroll Lock");
    return keys;
}

#else

CLockKeys QueryLockKeys() {
    return {};
}

#endif
