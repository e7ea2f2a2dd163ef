import type { StringTable } from "./types";

export const fr: StringTable = {
  menu: {
    toggle: "Afficher / masquer Tovikin",
    privacy: "Mode confidentiel",
    settings: "Réglages…",
    guide: "Accès au clavier…",
    debug: "Débogage : afficher l’état",
    quit: "Quitter Tovikin",
    settingsTitle: "Tovikin · Réglages",
    guideTitle: "Tovikin · Accès au clavier",
  },
  coats: [
    "Smoking",
    "Roux tigré",
    "Tigré brun",
    "Calico",
    "Blanc",
    "Gris-bleu",
  ],
  pet: {
    aria: "Tovikin. Maintenez sa tête pour le caresser ; maintenez le bouton gauche et déplacez pour le faire glisser.",
    privacy: "◌ Privé",
    secure: "Saisie sécurisée",
    loadError:
      "Tovikin n’a pas pu se charger. Quittez-le depuis la barre des menus puis rouvrez-le.",
    noGraphics:
      "Cet ordinateur ne peut pas afficher de graphismes 3D : Tovikin ne peut donc pas apparaître.",
    dragError: "Impossible de déplacer Tovikin. Réessayez.",
    states: {
      idle: "Au repos",
      typing: "Tape au clavier",
      mouse: "Utilise la souris",
      petting: "Se fait caresser",
      sleeping: "Endormi",
    },
  },
  settings: {
    eyebrow: "Tovikin · Réglages",
    title: "Votre compagnon, à votre façon",
    language: "Langue",
    auto: "Comme le système",
    coat: "Pelage",
    size: "Taille",
    sizes: ["Petit", "Assez petit", "Standard", "Assez grand", "Grand"],
    sleepAfter: "S’endormir après une inactivité de",
    minutes: (count) => `${count} min`,
    moveHelp:
      "Pour déplacer Tovikin, maintenez-le et faites-le glisser où vous voulez. Il y restera la prochaine fois.",
    consentTitle: "Avant d’activer la mise en évidence des touches",
    consentRisk:
      "Quand vous partagez ou enregistrez votre écran, d’autres personnes peuvent deviner ce que vous tapez grâce aux touches mises en évidence. Activez le mode confidentiel avant de saisir un mot de passe.",
    consentSecure:
      "La mise en évidence s’arrête quand le système signale clairement une saisie sécurisée ; sinon, elle continue. Tous les champs de mot de passe ne peuvent pas être détectés.",
    consentYes: "J’ai compris, activer la mise en évidence",
    consentNo: "Pas maintenant",
    privacyMode:
      "Mode confidentiel : pattes gauche et droite seulement, aucune touche mise en évidence",
    showKeyboard: "Afficher le clavier",
    showMouse: "Afficher la souris",
    leftMouse: "Souris à gauche (inverser clavier et souris)",
    shortcut: "Raccourci du mode confidentiel",
    shortcutHelp:
      "Par exemple CommandOrControl+Alt+P (⌘⌥P sur Mac, Ctrl+Alt+P sous Windows). Le raccourci est un réglage que vous choisissez ; ce n’est pas un enregistrement de votre saisie.",
    saveShortcut: "Enregistrer le raccourci",
    shortcutFailed:
      "Ce raccourci ne peut pas être utilisé : la combinaison n’est pas valide ou une autre app l’utilise déjà. Votre raccourci précédent reste inchangé.",
    shortcutUnavailable:
      "Ce raccourci n’est pas disponible (il est peut-être déjà utilisé, non pris en charge sur ce bureau, ou l’accès au clavier n’a pas été accordé). Utilisez plutôt le mode confidentiel de la barre des menus.",
    secureQuestion: "Quels champs de mot de passe peuvent passer inaperçus ?",
    secureAnswer:
      "macOS s’appuie sur la saisie sécurisée du système ; Windows, sur la propriété IsPassword d’UI Automation de l’app ; Linux, sur les rôles de mot de passe AT-SPI lorsqu’ils sont disponibles. Les contrôles dessinés sur mesure, les attributs masqués, les terminaux et les apps isolées peuvent ne pas être détectés, et les touches sont mises en évidence quand l’état est inconnu. Avant de partager ou d’enregistrer votre écran, ou de saisir quoi que ce soit de sensible, activez le mode confidentiel.",
    footnote:
      "Les touches ne sont gardées en mémoire que pour l’image en cours et effacées au relâchement ; aucun historique n’est conservé. Pour la souris, seuls ses trois boutons et le fait qu’elle bouge sont lus ; la position du pointeur n’est jamais enregistrée.",
    saved: "Réglages enregistrés",
    saveFailed: "Enregistrement impossible. Réessayez.",
    unavailable: "Les réglages sont indisponibles. Redémarrez l’app.",
  },
  guide: {
    eyebrow: "Tovikin · Autorisations",
    title: "Laissez Tovikin taper avec vous",
    introMac:
      "Avec la surveillance de l’entrée activée, Tovikin bouge les pattes pendant que vous tapez dans d’autres apps.",
    introOther:
      "Avec l’accès au clavier activé, Tovikin bouge les pattes pendant que vous tapez dans d’autres apps.",
    points: [
      "Les touches ne sont gardées en mémoire que pour éclairer le clavier et effacées au relâchement ; le mode confidentiel ne montre que les pattes gauche et droite.",
      "Rien de ce que vous tapez n’est enregistré. Les touches captées ne sont jamais écrites dans des journaux, sur le disque, sur le réseau ni dans des rapports de plantage.",
      "Il vous tient compagnie dans tous les cas : respiration, clignements d’yeux, siestes, caresses et déplacement fonctionnent sans cela.",
    ],
    mac: "Réglages Système → Confidentialité et sécurité → Surveillance de l’entrée, puis autorisez Tovikin. Si Tovikin figure déjà dans la liste mais ne réagit pas à la frappe, supprimez-le puis ajoutez-le à nouveau. Si macOS vous demande de rouvrir l’app, quittez-la depuis la barre des menus puis rouvrez-la.",
    linux:
      'Sous Linux, X11 comme Wayland sont lus via evdev en lecture seule, qui nécessite l’accès à /dev/input/event*. Un administrateur peut ajouter votre utilisateur au groupe input (sudo usermod -aG input "$USER") ; reconnectez-vous ensuite. Cette autorisation permet aussi de lire d’autres périphériques d’entrée ; l’animal fonctionne sans elle.',
    windows:
      "Windows ne demande aucune autorisation supplémentaire. Si la frappe n’est pas détectée, redémarrez l’app et vérifiez qu’un logiciel de sécurité ne la bloque pas. Tout le reste continue de fonctionner.",
    open: "Ouvrir les réglages de surveillance de l’entrée",
    recheck: "Je l’ai autorisé, vérifier à nouveau",
    later: "Pas maintenant",
    openSettings: "Ouvrir les réglages",
    menuHint:
      "Vous ne trouvez pas l’icône de Tovikin dans la barre des menus ? Faites un clic droit sur Tovikin lui-même pour ouvrir le même menu, avec Réglages et Quitter.",
    opened:
      "Activez la surveillance de l’entrée dans Réglages Système, puis revenez vérifier à nouveau.",
    openManually:
      "Ouvrez vous-même Réglages Système → Confidentialité et sécurité → Surveillance de l’entrée.",
    listening: "L’accès au clavier est activé",
    notYet:
      "L’accès au clavier n’est pas encore activé. Tovikin vous tient quand même compagnie. Après l’avoir autorisé, redémarrez et réessayez.",
    cannotStart:
      "L’accès au clavier n’a pas pu démarrer. Tovikin fonctionne quand même.",
    closeWindow: "Fermez cette fenêtre.",
    footer:
      "Vous pouvez rouvrir cette page depuis la barre des menus à tout moment. Après avoir retiré l’autorisation, quittez l’app puis rouvrez-la.",
  },
};
