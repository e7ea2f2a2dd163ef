import type { StringTable } from "./types";

export const en: StringTable = {
  menu: {
    toggle: "Show / Hide Tovikin",
    privacy: "Privacy Mode",
    settings: "Settings…",
    guide: "Keyboard Access…",
    debug: "Debug: Show State",
    quit: "Quit Tovikin",
    settingsTitle: "Tovikin · Settings",
    guideTitle: "Tovikin · Keyboard Access",
  },
  coats: [
    "Tuxedo",
    "Orange Tabby",
    "Brown Tabby",
    "Calico",
    "White",
    "Blue-Gray",
  ],
  pet: {
    aria: "Tovikin. Press and hold its head to pet it; hold the left button and move to drag.",
    privacy: "◌ Private",
    secure: "Secure input",
    loadError:
      "Tovikin could not load. Quit from the menu bar and open it again.",
    noGraphics:
      "This computer cannot show 3D graphics, so Tovikin cannot appear.",
    dragError: "Could not move Tovikin. Try again.",
    states: {
      idle: "Idle",
      typing: "Typing",
      mouse: "Using mouse",
      petting: "Being petted",
      sleeping: "Asleep",
    },
  },
  settings: {
    eyebrow: "Tovikin · Settings",
    title: "Your companion, your way",
    language: "Language",
    auto: "Match system",
    coat: "Coat",
    size: "Size",
    sizes: ["Small", "Smaller", "Standard", "Larger", "Large"],
    sleepAfter: "Fall asleep after no activity for",
    minutes: (count) => `${count} min`,
    moveHelp:
      "To move Tovikin, hold and drag it anywhere. It stays there next time.",
    consentTitle: "Before turning on key highlights",
    consentRisk:
      "When you share or record your screen, others may work out what you type from the highlighted keys. Turn on Privacy Mode before entering a password.",
    consentSecure:
      "Highlights stop when the system clearly reports secure input; otherwise they continue. Not every password field can be detected.",
    consentYes: "I understand, turn on highlights",
    consentNo: "Not now",
    privacyMode: "Privacy Mode: left and right paws only, no key highlights",
    showKeyboard: "Show the keyboard",
    showMouse: "Show the mouse",
    leftMouse: "Mouse on the left (swap keyboard and mouse)",
    shortcut: "Privacy Mode shortcut",
    shortcutHelp:
      "For example CommandOrControl+Alt+P (⌘⌥P on Mac, Ctrl+Alt+P on Windows). The shortcut is a setting you choose; it is not a record of your typing.",
    saveShortcut: "Save Shortcut",
    shortcutFailed:
      "That shortcut cannot be used: it is not a valid combination, or another app already uses it. Your previous shortcut is unchanged.",
    shortcutUnavailable:
      "This shortcut is not available (it may be in use, unsupported on this desktop, or keyboard access has not been granted). Use Privacy Mode in the menu bar instead.",
    secureQuestion: "Which password fields may go undetected?",
    secureAnswer:
      "macOS relies on the system’s secure input; Windows on the app’s UI Automation IsPassword; Linux on AT-SPI password roles where available. Custom-drawn controls, hidden attributes, terminals and sandboxed apps may not be detected, and keys are highlighted when the state is unknown. Before sharing or recording your screen, or typing anything sensitive, turn on Privacy Mode.",
    footnote:
      "Keys are held in memory only for the current picture and cleared on release; no history is kept. For the mouse, only its three buttons and whether it is moving are read; the pointer position is never recorded.",
    saved: "Settings saved",
    saveFailed: "Could not save. Try again.",
    unavailable: "Settings are unavailable. Restart the app.",
  },
  guide: {
    eyebrow: "Tovikin · Permissions",
    title: "Let Tovikin type along with you",
    introMac:
      "With Input Monitoring turned on, Tovikin moves its paws while you type in other apps.",
    introOther:
      "With keyboard access turned on, Tovikin moves its paws while you type in other apps.",
    points: [
      "Keys are held in memory only to light up the keyboard and cleared on release; Privacy Mode shows only left and right paws.",
      "Nothing you type is recorded. Captured keys are never written to logs, disk, the network or crash reports.",
      "It keeps you company either way: breathing, blinking, napping, petting and dragging all work without this.",
    ],
    mac: "System Settings → Privacy & Security → Input Monitoring, then allow Tovikin. If Tovikin is already listed but does not react to typing, remove it and add it again. If macOS asks you to reopen the app, quit from the menu bar and open it again.",
    linux:
      'On Linux, both X11 and Wayland are read through read-only evdev, which needs access to /dev/input/event*. An administrator can add your user to the input group (sudo usermod -aG input "$USER"), then log in again. This permission also allows reading other input devices; the pet works without it.',
    windows:
      "Windows needs no extra permission. If typing is not detected, restart the app and check whether security software is blocking it. Everything else keeps working.",
    open: "Open Input Monitoring Settings",
    recheck: "I’ve Allowed It, Check Again",
    later: "Not Now",
    openSettings: "Open Settings",
    menuHint:
      "Can’t find Tovikin’s icon in the menu bar? Right-click Tovikin itself for the same menu, including Settings and Quit.",
    opened:
      "Turn on Input Monitoring in System Settings, then come back and check again.",
    openManually:
      "Open System Settings → Privacy & Security → Input Monitoring yourself.",
    listening: "Keyboard access is on",
    notYet:
      "Keyboard access is not on yet. Tovikin still keeps you company. After allowing it, restart and try again.",
    cannotStart: "Keyboard access could not start. Tovikin still works.",
    closeWindow: "Close this window.",
    footer:
      "You can reopen this page from the menu bar at any time. After revoking the permission, quit and open the app again.",
  },
};
