import type { StringTable } from "./types";

export const ko: StringTable = {
  menu: {
    toggle: "Tovikin 보이기 / 숨기기",
    privacy: "개인정보 보호 모드",
    settings: "설정…",
    guide: "키보드 접근…",
    debug: "디버그: 상태 표시",
    quit: "Tovikin 종료",
    settingsTitle: "Tovikin · 설정",
    guideTitle: "Tovikin · 키보드 접근",
  },
  coats: [
    "턱시도",
    "치즈 태비",
    "고등어 태비",
    "삼색이",
    "흰 고양이",
    "블루 그레이",
  ],
  pet: {
    aria: "Tovikin. 머리를 길게 누르면 쓰다듬을 수 있고, 왼쪽 버튼을 누른 채 움직이면 옮길 수 있습니다.",
    privacy: "◌ 비공개",
    secure: "보안 입력",
    loadError:
      "Tovikin을 불러오지 못했습니다. 메뉴 막대에서 종료한 뒤 다시 열어 주세요.",
    noGraphics:
      "이 컴퓨터에서는 3D 그래픽을 표시할 수 없어 Tovikin이 나타날 수 없습니다.",
    dragError: "Tovikin을 옮기지 못했습니다. 다시 시도해 주세요.",
    states: {
      idle: "대기",
      typing: "타이핑",
      mouse: "마우스 사용",
      petting: "쓰다듬받는 중",
      sleeping: "잠듦",
    },
  },
  settings: {
    eyebrow: "Tovikin · 설정",
    title: "나만의 방식으로 함께하는 친구",
    language: "언어",
    auto: "시스템 설정 따르기",
    coat: "털 색",
    size: "크기",
    sizes: ["작게", "조금 작게", "표준", "조금 크게", "크게"],
    sleepAfter: "활동이 없을 때 잠들기까지",
    minutes: (count) => `${count}분`,
    moveHelp:
      "Tovikin을 옮기려면 누른 채 원하는 곳으로 끌어 놓으세요. 다음에도 그 자리에 있습니다.",
    consentTitle: "키 강조를 켜기 전에",
    consentRisk:
      "화면을 공유하거나 녹화할 때 다른 사람이 강조된 키를 보고 입력 내용을 알아낼 수 있습니다. 비밀번호를 입력하기 전에 개인정보 보호 모드를 켜 주세요.",
    consentSecure:
      "시스템이 보안 입력을 분명히 알릴 때는 강조가 멈추고, 그렇지 않으면 계속됩니다. 모든 비밀번호 입력란을 감지할 수 있는 것은 아닙니다.",
    consentYes: "이해했습니다. 키 강조 켜기",
    consentNo: "나중에",
    privacyMode: "개인정보 보호 모드: 좌우 발만 표시하고 키는 강조하지 않음",
    showKeyboard: "키보드 표시",
    showMouse: "마우스 표시",
    leftMouse: "마우스를 왼쪽에 두기 (키보드와 마우스 위치 바꾸기)",
    shortcut: "개인정보 보호 모드 단축키",
    shortcutHelp:
      "예: CommandOrControl+Alt+P (Mac에서는 ⌘⌥P, Windows에서는 Ctrl+Alt+P). 단축키는 직접 고른 설정이며 입력 기록이 아닙니다.",
    saveShortcut: "단축키 저장",
    shortcutFailed:
      "이 단축키는 사용할 수 없습니다. 올바른 조합이 아니거나 다른 앱이 이미 사용 중입니다. 이전 단축키는 그대로 유지됩니다.",
    shortcutUnavailable:
      "이 단축키는 사용할 수 없습니다(사용 중이거나, 이 데스크톱에서 지원되지 않거나, 키보드 접근이 허용되지 않았을 수 있습니다). 대신 메뉴 막대의 개인정보 보호 모드를 사용하세요.",
    secureQuestion: "어떤 비밀번호 입력란이 감지되지 않을 수 있나요?",
    secureAnswer:
      "macOS는 시스템의 보안 입력에, Windows는 앱의 UI Automation IsPassword에, Linux는 사용 가능한 경우 AT-SPI 비밀번호 역할에 의존합니다. 직접 그린 컨트롤, 숨겨진 속성, 터미널, 샌드박스 앱은 감지되지 않을 수 있으며, 상태를 알 수 없을 때는 키가 강조됩니다. 화면을 공유하거나 녹화하기 전, 또는 민감한 내용을 입력하기 전에는 개인정보 보호 모드를 켜 주세요.",
    footnote:
      "키는 현재 화면을 위해서만 메모리에 보관되고 손을 떼면 지워지며, 기록은 남지 않습니다. 마우스는 세 버튼과 움직이는지 여부만 읽고 포인터 위치는 기록하지 않습니다.",
    saved: "설정을 저장했습니다",
    saveFailed: "저장하지 못했습니다. 다시 시도해 주세요.",
    unavailable: "설정을 사용할 수 없습니다. 앱을 다시 시작해 주세요.",
  },
  guide: {
    eyebrow: "Tovikin · 권한",
    title: "Tovikin과 함께 타이핑해요",
    introMac:
      "입력 모니터링을 켜면 다른 앱에서 입력할 때 Tovikin이 발을 움직입니다.",
    introOther:
      "키보드 접근을 켜면 다른 앱에서 입력할 때 Tovikin이 발을 움직입니다.",
    points: [
      "키는 키보드를 밝히기 위해서만 메모리에 보관되고 손을 떼면 지워집니다. 개인정보 보호 모드에서는 좌우 발만 보여 줍니다.",
      "입력한 내용은 기록되지 않습니다. 캡처된 키는 로그, 디스크, 네트워크, 충돌 보고서에 절대 기록되지 않습니다.",
      "켜지 않아도 곁에 있어요. 숨쉬기, 눈 깜빡이기, 낮잠, 쓰다듬기, 끌기는 모두 그대로 됩니다.",
    ],
    mac: "시스템 설정 → 개인정보 보호 및 보안 → 입력 모니터링에서 Tovikin을 허용하세요. Tovikin이 이미 목록에 있는데 입력에 반응하지 않으면 삭제한 뒤 다시 추가하세요. macOS가 앱을 다시 열라고 하면 메뉴 막대에서 종료한 뒤 다시 여세요.",
    linux:
      'Linux에서는 X11과 Wayland 모두 읽기 전용 evdev로 읽으며, /dev/input/event*에 접근할 수 있어야 합니다. 관리자가 사용자를 input 그룹에 추가한 뒤(sudo usermod -aG input "$USER") 다시 로그인하세요. 이 권한으로 다른 입력 장치도 읽을 수 있게 됩니다. 권한이 없어도 펫은 동작합니다.',
    windows:
      "Windows에서는 추가 권한이 필요 없습니다. 입력이 감지되지 않으면 앱을 다시 시작하고 보안 소프트웨어가 차단하고 있는지 확인하세요. 다른 기능은 그대로 동작합니다.",
    open: "입력 모니터링 설정 열기",
    recheck: "허용했어요, 다시 확인",
    later: "나중에",
    openSettings: "설정 열기",
    menuHint:
      "메뉴 막대에서 Tovikin 아이콘을 찾을 수 없나요? Tovikin을 직접 오른쪽 클릭하면 설정과 종료가 있는 같은 메뉴가 열립니다.",
    opened: "시스템 설정에서 입력 모니터링을 켠 다음 돌아와서 다시 확인하세요.",
    openManually:
      "시스템 설정 → 개인정보 보호 및 보안 → 입력 모니터링을 직접 여세요.",
    listening: "키보드 접근이 켜져 있습니다",
    notYet:
      "키보드 접근이 아직 켜지지 않았습니다. 그래도 Tovikin은 곁에 있어요. 허용한 뒤 다시 시작해서 시도해 보세요.",
    cannotStart:
      "키보드 접근을 시작할 수 없습니다. Tovikin은 그대로 사용할 수 있습니다.",
    closeWindow: "이 창을 닫아 주세요.",
    footer:
      "이 페이지는 언제든지 메뉴 막대에서 다시 열 수 있습니다. 권한을 취소한 뒤에는 앱을 종료하고 다시 여세요.",
  },
};
