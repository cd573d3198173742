#pragma once

// The state of the keyboard's lock keys for the status bar indicators.
struct CLockKeys {
    bool bKnown =
        false;  // false where the windowing system does not tell (the indicators stay off)
    bool bCaps = false;
    bool bNum = false;
    bool bScroll = false;
};

CLockKeys QueryLockKeys();
