import type { StringTable } from "./types";

export const de: StringTable = {
  menu: {
    toggle: "Tovikin ein-/ausblenden",
    privacy: "Privatmodus",
    settings: "Einstellungen…",
    guide: "Tastaturzugriff…",
    debug: "Debug: Zustand anzeigen",
    quit: "Tovikin beenden",
    settingsTitle: "Tovikin · Einstellungen",
    guideTitle: "Tovikin · Tastaturzugriff",
  },
  coats: [
    "Smoking",
    "Rot getigert",
    "Braun getigert",
    "Glückskatze",
    "Weiß",
    "Blaugrau",
  ],
  pet: {
    aria: "Tovikin. Halte seinen Kopf gedrückt, um es zu streicheln; halte die linke Maustaste gedrückt und bewege die Maus, um es zu ziehen.",
    privacy: "◌ Privat",
    secure: "Sichere Eingabe",
    loadError:
      "Tovikin konnte nicht geladen werden. Beende es über die Menüleiste und öffne es erneut.",
    noGraphics:
      "Dieser Computer kann keine 3D-Grafik anzeigen, daher kann Tovikin nicht erscheinen.",
    dragError: "Tovikin konnte nicht verschoben werden. Versuche es erneut.",
    states: {
      idle: "Ruht",
      typing: "Tippt",
      mouse: "Benutzt die Maus",
      petting: "Wird gestreichelt",
      sleeping: "Schläft",
    },
  },
  settings: {
    eyebrow: "Tovikin · Einstellungen",
    title: "Dein Begleiter, wie du ihn magst",
    language: "Sprache",
    auto: "Wie das System",
    coat: "Fell",
    size: "Größe",
    sizes: ["Klein", "Etwas kleiner", "Standard", "Etwas größer", "Groß"],
    sleepAfter: "Einschlafen nach Inaktivität von",
    minutes: (count) => `${count} Min.`,
    moveHelp:
      "Um Tovikin zu verschieben, halte es gedrückt und ziehe es an eine beliebige Stelle. Dort bleibt es auch beim nächsten Mal.",
    consentTitle: "Bevor du die Tastenhervorhebung einschaltest",
    consentRisk:
      "Wenn du deinen Bildschirm teilst oder aufnimmst, können andere anhand der hervorgehobenen Tasten erkennen, was du tippst. Schalte vor der Eingabe eines Passworts den Privatmodus ein.",
    consentSecure:
      "Die Hervorhebung stoppt, wenn das System eindeutig eine sichere Eingabe meldet; sonst läuft sie weiter. Nicht jedes Passwortfeld kann erkannt werden.",
    consentYes: "Verstanden, Hervorhebung einschalten",
    consentNo: "Jetzt nicht",
    privacyMode:
      "Privatmodus: nur linke und rechte Pfote, keine Tastenhervorhebung",
    showKeyboard: "Tastatur anzeigen",
    showMouse: "Maus anzeigen",
    leftMouse: "Maus links (Tastatur und Maus tauschen)",
    shortcut: "Tastenkürzel für den Privatmodus",
    shortcutHelp:
      "Zum Beispiel CommandOrControl+Alt+P (⌘⌥P auf dem Mac, Strg+Alt+P unter Windows). Das Tastenkürzel ist eine Einstellung, die du wählst; es ist keine Aufzeichnung deiner Eingaben.",
    saveShortcut: "Tastenkürzel speichern",
    shortcutFailed:
      "Dieses Tastenkürzel kann nicht verwendet werden: Es ist keine gültige Kombination, oder eine andere App verwendet es bereits. Dein bisheriges Tastenkürzel bleibt unverändert.",
    shortcutUnavailable:
      "Dieses Tastenkürzel ist nicht verfügbar (es wird vielleicht schon verwendet, auf diesem Desktop nicht unterstützt, oder der Tastaturzugriff wurde nicht erlaubt). Verwende stattdessen den Privatmodus in der Menüleiste.",
    secureQuestion:
      "Welche Passwortfelder werden möglicherweise nicht erkannt?",
    secureAnswer:
      "macOS stützt sich auf die sichere Eingabe des Systems, Windows auf die UI-Automation-Eigenschaft IsPassword der App, Linux auf AT-SPI-Passwortrollen, sofern verfügbar. Selbst gezeichnete Steuerelemente, verborgene Attribute, Terminals und Apps in einer Sandbox werden möglicherweise nicht erkannt, und bei unbekanntem Zustand werden Tasten hervorgehoben. Schalte den Privatmodus ein, bevor du deinen Bildschirm teilst oder aufnimmst oder etwas Vertrauliches eingibst.",
    footnote:
      "Tasten werden nur für das aktuelle Bild im Arbeitsspeicher gehalten und beim Loslassen gelöscht; es wird kein Verlauf gespeichert. Von der Maus werden nur ihre drei Tasten gelesen und ob sie sich bewegt; die Zeigerposition wird nie aufgezeichnet.",
    saved: "Einstellungen gespeichert",
    saveFailed: "Speichern fehlgeschlagen. Versuche es erneut.",
    unavailable: "Die Einstellungen sind nicht verfügbar. Starte die App neu.",
  },
  guide: {
    eyebrow: "Tovikin · Berechtigungen",
    title: "Lass Tovikin mit dir tippen",
    introMac:
      "Mit eingeschalteter Eingabeüberwachung bewegt Tovikin seine Pfoten, während du in anderen Apps tippst.",
    introOther:
      "Mit eingeschaltetem Tastaturzugriff bewegt Tovikin seine Pfoten, während du in anderen Apps tippst.",
    points: [
      "Tasten werden nur im Arbeitsspeicher gehalten, um die Tastatur aufleuchten zu lassen, und beim Loslassen gelöscht; im Privatmodus sind nur linke und rechte Pfote zu sehen.",
      "Nichts, was du tippst, wird aufgezeichnet. Erfasste Tasten werden nie in Protokolle, auf die Festplatte, ins Netzwerk oder in Absturzberichte geschrieben.",
      "Es leistet dir so oder so Gesellschaft: Atmen, Blinzeln, Nickerchen, Streicheln und Ziehen funktionieren auch ohne dies.",
    ],
    mac: "Systemeinstellungen → Datenschutz & Sicherheit → Eingabeüberwachung, dann Tovikin erlauben. Wenn Tovikin schon aufgeführt ist, aber nicht auf Tippen reagiert, entferne es und füge es erneut hinzu. Wenn macOS dich bittet, die App neu zu öffnen, beende sie über die Menüleiste und öffne sie erneut.",
    linux:
      'Unter Linux werden X11 und Wayland über schreibgeschütztes evdev gelesen, das Zugriff auf /dev/input/event* benötigt. Ein Administrator kann deinen Benutzer zur Gruppe input hinzufügen (sudo usermod -aG input "$USER"); melde dich danach neu an. Diese Berechtigung erlaubt auch das Lesen anderer Eingabegeräte; das Haustier funktioniert auch ohne sie.',
    windows:
      "Windows benötigt keine zusätzliche Berechtigung. Wenn Tippen nicht erkannt wird, starte die App neu und prüfe, ob eine Sicherheitssoftware sie blockiert. Alles andere funktioniert weiter.",
    open: "Einstellungen der Eingabeüberwachung öffnen",
    recheck: "Erlaubt, erneut prüfen",
    later: "Jetzt nicht",
    openSettings: "Einstellungen öffnen",
    menuHint:
      "Du findest das Symbol von Tovikin nicht in der Menüleiste? Klicke mit der rechten Maustaste auf Tovikin selbst, um dasselbe Menü mit Einstellungen und Beenden zu öffnen.",
    opened:
      "Schalte die Eingabeüberwachung in den Systemeinstellungen ein, komm dann zurück und prüfe erneut.",
    openManually:
      "Öffne selbst Systemeinstellungen → Datenschutz & Sicherheit → Eingabeüberwachung.",
    listening: "Der Tastaturzugriff ist eingeschaltet",
    notYet:
      "Der Tastaturzugriff ist noch nicht eingeschaltet. Tovikin leistet dir trotzdem Gesellschaft. Starte nach dem Erlauben neu und versuche es erneut.",
    cannotStart:
      "Der Tastaturzugriff konnte nicht gestartet werden. Tovikin funktioniert trotzdem.",
    closeWindow: "Schließe dieses Fenster.",
    footer:
      "Du kannst diese Seite jederzeit über die Menüleiste wieder öffnen. Nachdem du die Berechtigung widerrufen hast, beende die App und öffne sie erneut.",
  },
};
