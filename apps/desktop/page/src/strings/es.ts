import type { StringTable } from "./types";

export const es: StringTable = {
  menu: {
    toggle: "Mostrar / ocultar Tovikin",
    privacy: "Modo privado",
    settings: "Ajustes…",
    guide: "Acceso al teclado…",
    debug: "Depuración: ver estado",
    quit: "Salir de Tovikin",
    settingsTitle: "Tovikin · Ajustes",
    guideTitle: "Tovikin · Acceso al teclado",
  },
  coats: [
    "Esmoquin",
    "Atigrado naranja",
    "Atigrado marrón",
    "Calicó",
    "Blanco",
    "Gris azulado",
  ],
  pet: {
    aria: "Tovikin. Mantén pulsada su cabeza para acariciarlo; mantén pulsado el botón izquierdo y mueve para arrastrarlo.",
    privacy: "◌ Privado",
    secure: "Entrada segura",
    loadError:
      "Tovikin no se pudo cargar. Sal desde la barra de menús y vuelve a abrirlo.",
    noGraphics:
      "Este ordenador no puede mostrar gráficos 3D, así que Tovikin no puede aparecer.",
    dragError: "No se pudo mover a Tovikin. Inténtalo de nuevo.",
    states: {
      idle: "En reposo",
      typing: "Escribiendo",
      mouse: "Usando el ratón",
      petting: "Recibiendo caricias",
      sleeping: "Dormido",
    },
  },
  settings: {
    eyebrow: "Tovikin · Ajustes",
    title: "Tu compañero, a tu manera",
    language: "Idioma",
    auto: "Igual que el sistema",
    coat: "Pelaje",
    size: "Tamaño",
    sizes: ["Pequeño", "Algo pequeño", "Estándar", "Algo grande", "Grande"],
    sleepAfter: "Dormirse tras un tiempo sin actividad de",
    minutes: (count) => `${count} min`,
    moveHelp:
      "Para mover a Tovikin, mantenlo pulsado y arrástralo a donde quieras. La próxima vez seguirá allí.",
    consentTitle: "Antes de activar el resaltado de teclas",
    consentRisk:
      "Al compartir o grabar la pantalla, otras personas podrían deducir lo que escribes a partir de las teclas resaltadas. Activa el modo privado antes de introducir una contraseña.",
    consentSecure:
      "El resaltado se detiene cuando el sistema indica claramente una entrada segura; si no, continúa. No todos los campos de contraseña se pueden detectar.",
    consentYes: "Entendido, activar el resaltado",
    consentNo: "Ahora no",
    privacyMode:
      "Modo privado: solo patas izquierda y derecha, sin resaltar teclas",
    showKeyboard: "Mostrar el teclado",
    showMouse: "Mostrar el ratón",
    leftMouse: "Ratón a la izquierda (intercambiar teclado y ratón)",
    shortcut: "Atajo del modo privado",
    shortcutHelp:
      "Por ejemplo CommandOrControl+Alt+P (⌘⌥P en Mac, Ctrl+Alt+P en Windows). El atajo es un ajuste que eliges tú; no es un registro de lo que escribes.",
    saveShortcut: "Guardar atajo",
    shortcutFailed:
      "Ese atajo no se puede usar: no es una combinación válida o ya lo usa otra aplicación. Tu atajo anterior no ha cambiado.",
    shortcutUnavailable:
      "Este atajo no está disponible (puede estar en uso, no ser compatible con este escritorio o no haberse concedido el acceso al teclado). Usa en su lugar el modo privado de la barra de menús.",
    secureQuestion: "¿Qué campos de contraseña podrían no detectarse?",
    secureAnswer:
      "macOS se basa en la entrada segura del sistema; Windows, en la propiedad IsPassword de UI Automation de la aplicación; Linux, en los roles de contraseña de AT-SPI cuando están disponibles. Los controles dibujados a medida, los atributos ocultos, los terminales y las aplicaciones aisladas pueden no detectarse, y las teclas se resaltan cuando el estado es desconocido. Antes de compartir o grabar la pantalla, o de escribir algo delicado, activa el modo privado.",
    footnote:
      "Las teclas solo se guardan en memoria para la imagen actual y se borran al soltarlas; no se guarda ningún historial. Del ratón solo se leen sus tres botones y si se está moviendo; la posición del puntero nunca se registra.",
    saved: "Ajustes guardados",
    saveFailed: "No se pudo guardar. Inténtalo de nuevo.",
    unavailable: "Los ajustes no están disponibles. Reinicia la aplicación.",
  },
  guide: {
    eyebrow: "Tovikin · Permisos",
    title: "Deja que Tovikin escriba contigo",
    introMac:
      "Con la monitorización de entrada activada, Tovikin mueve las patas mientras escribes en otras aplicaciones.",
    introOther:
      "Con el acceso al teclado activado, Tovikin mueve las patas mientras escribes en otras aplicaciones.",
    points: [
      "Las teclas solo se guardan en memoria para iluminar el teclado y se borran al soltarlas; el modo privado solo muestra las patas izquierda y derecha.",
      "No se registra nada de lo que escribes. Las teclas captadas nunca se escriben en registros, en el disco, en la red ni en informes de fallos.",
      "Te acompaña de todos modos: respirar, parpadear, echar la siesta, las caricias y el arrastre funcionan sin esto.",
    ],
    mac: "Ajustes del Sistema → Privacidad y seguridad → Monitorización de entrada, y permite Tovikin. Si Tovikin ya aparece en la lista pero no reacciona al escribir, elimínalo y vuelve a añadirlo. Si macOS te pide que vuelvas a abrir la aplicación, sal desde la barra de menús y ábrela de nuevo.",
    linux:
      'En Linux, tanto X11 como Wayland se leen mediante evdev de solo lectura, que necesita acceso a /dev/input/event*. Un administrador puede añadir tu usuario al grupo input (sudo usermod -aG input "$USER"); después, vuelve a iniciar sesión. Este permiso también permite leer otros dispositivos de entrada; la mascota funciona sin él.',
    windows:
      "Windows no necesita ningún permiso adicional. Si no se detecta lo que escribes, reinicia la aplicación y comprueba si algún software de seguridad lo bloquea. Todo lo demás sigue funcionando.",
    open: "Abrir ajustes de monitorización de entrada",
    recheck: "Ya lo he permitido, comprobar de nuevo",
    later: "Ahora no",
    openSettings: "Abrir ajustes",
    menuHint:
      "¿No encuentras el icono de Tovikin en la barra de menús? Haz clic derecho sobre el propio Tovikin para abrir el mismo menú, con Ajustes y Salir.",
    opened:
      "Activa la monitorización de entrada en Ajustes del Sistema y luego vuelve y comprueba de nuevo.",
    openManually:
      "Abre tú mismo Ajustes del Sistema → Privacidad y seguridad → Monitorización de entrada.",
    listening: "El acceso al teclado está activado",
    notYet:
      "El acceso al teclado aún no está activado. Tovikin te sigue acompañando. Después de permitirlo, reinicia y vuelve a intentarlo.",
    cannotStart:
      "No se pudo iniciar el acceso al teclado. Tovikin sigue funcionando.",
    closeWindow: "Cierra esta ventana.",
    footer:
      "Puedes volver a abrir esta página desde la barra de menús en cualquier momento. Tras revocar el permiso, sal de la aplicación y ábrela de nuevo.",
  },
};
