// A separate X client that holds a key combination, so tests can see how the host copes with a
// combination taken by another program. Usage: deskhost_grab_key <keysym> [control] [alt]
// [shift] [super]. Prints "grabbed" once the grab is in place and keeps it until its standard
// input closes.

#include <X11/Xlib.h>

#include <cstdio>
#include <iostream>
#include <string_view>

int main(int argc, char **argv) {
    if (argc < 2) {
        std::cerr << "usage: deskhost_grab_key <keysym> [control] [alt] [shift] [super]\n";
        return 2;
    }
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::cerr << "deskhost_grab_key: no display\n";
        return 1;
    }
    const KeySym keysym = XStringToKeysym(argv[1]);
    const KeyCode code = keysym == NoSymbol ? 0 : XKeysymToKeycode(display, keysym);
    if (code == 0) {
        std::cerr << "deskhost_grab_key: unknown key " << argv[1] << "\n";
        return 1;
    }
    unsigned int modifiers = 0;
    for (int index = 2; index < argc; ++index) {
        const std::string_view name = argv[index];
        modifiers |= name == "control" ? ControlMask
                     : name == "alt"   ? Mod1Mask
                     : name == "shift" ? ShiftMask
                     : name == "super" ? Mod4Mask
                                       : 0U;
    }
    const Window root = DefaultRootWindow(display);
    const unsigned int lock_variants[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};
    for (const unsigned int locks : lock_variants) {
        XGrabKey(display, code, modifiers | locks, root, False, GrabModeAsync, GrabModeAsync);
    }
    XSync(display, False);
    std::cout << "grabbed" << std::endl;
    while (std::getchar() != EOF) {
    }
    XCloseDisplay(display);
    return 0;
}
