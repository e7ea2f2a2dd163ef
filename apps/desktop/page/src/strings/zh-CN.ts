import type { StringTable } from "./types";

export const zhCN: StringTable = {
  menu: {
    toggle: "显示 / 隐藏Tovikin",
    privacy: "隐私模式",
    settings: "设置…",
    guide: "键盘监听与权限说明",
    debug: "调试：显示状态名",
    quit: "退出Tovikin",
    settingsTitle: "Tovikin · 设置",
    guideTitle: "Tovikin · 输入监控说明",
  },
  coats: ["奶牛猫", "橘猫", "狸花猫", "三花猫", "白猫", "蓝灰猫"],
  pet: {
    aria: "Tovikin，按住头可以摸摸，左键按住移动可拖动",
    privacy: "◌ 隐私",
    secure: "安全输入",
    loadError: "Tovikin加载失败，请从托盘退出后重启。",
    noGraphics: "这台电脑打不开 3D 画面，Tovikin暂时无法显示。",
    dragError: "拖动失败，请重试。",
    states: {
      idle: "待机",
      typing: "打字",
      mouse: "用鼠标",
      petting: "被摸",
      sleeping: "睡着",
    },
  },
  settings: {
    eyebrow: "Tovikin · 设置",
    title: "陪伴的样子，由你决定",
    language: "语言",
    auto: "跟随系统",
    coat: "毛色",
    size: "大小",
    sizes: ["小", "较小", "标准", "较大", "大"],
    sleepAfter: "没有操作多久后睡着",
    minutes: (count) => `${count} 分钟`,
    moveHelp: "想换位置，直接按住Tovikin拖到喜欢的地方，下次打开还在那里。",
    consentTitle: "启用键盘高亮前",
    consentRisk:
      "共享屏幕或录屏时，别人可能从键盘高亮看出你输入的内容。输入密码前可开启隐私模式。",
    consentSecure:
      "系统明确识别安全输入时会停止键位高亮；无法识别时仍照常高亮。不是所有密码框都能被识别。",
    consentYes: "我了解，启用键盘高亮",
    consentNo: "暂不启用",
    privacyMode: "隐私模式：只显示左右爪，道具不亮",
    showKeyboard: "显示键盘道具",
    showMouse: "显示鼠标道具",
    leftMouse: "鼠标在左手边（键盘和鼠标互换位置）",
    shortcut: "全局隐私快捷键",
    shortcutHelp:
      "例如 CommandOrControl+Alt+P（Mac 为 ⌘⌥P，Windows 为 Ctrl+Alt+P）。快捷键是你主动配置的设置，不是输入记录。",
    saveShortcut: "保存快捷键",
    shortcutFailed:
      "这个快捷键无法使用：格式不对，或已被其他应用占用。原来的快捷键保持不变。",
    shortcutUnavailable:
      "当前快捷键不可用（可能被占用、桌面不支持或尚未授予监听权限）；请使用托盘的“隐私模式”开关。",
    secureQuestion: "哪些密码框可能识别不到？",
    secureAnswer:
      "macOS 依赖系统安全输入；Windows 依赖应用的 UI Automation IsPassword；Linux 依赖可用的 AT-SPI 密码框角色。自绘控件、未暴露属性、终端或权限隔离等场景可能无法识别，未知时仍会高亮。进入共享屏幕、录屏或输入敏感信息前，建议主动开启隐私模式。",
    footnote:
      "键位只在内存中用于当前画面，抬起清除，不保存历史。鼠标只看三个按钮和它是否在移动，不记录指针位置。",
    saved: "设置已保存",
    saveFailed: "保存失败，请重试。",
    unavailable: "设置暂不可用，请重启应用。",
  },
  guide: {
    eyebrow: "Tovikin · 本机权限",
    title: "让Tovikin陪你一起敲键盘",
    introMac: "开启“输入监控”后，在其他应用里打字，Tovikin也会跟着动爪子。",
    introOther: "开启键盘监听后，在其他应用里打字，Tovikin也会跟着动爪子。",
    points: [
      "键位只在内存中用于点亮键盘，抬起即清除；隐私模式只显示左右爪。",
      "不记录输入文字或历史；捕获的键位不写日志、磁盘、网络或崩溃报告。",
      "不开启也能陪伴：呼吸、眨眼、打盹、摸头和拖动照常可用。",
    ],
    mac: "系统设置 → 隐私与安全性 → 输入监控，允许“Tovikin”。如果列表里已经有Tovikin但打字没反应，请先把它删掉再重新添加。系统要求重新启动时，请从托盘退出再打开。",
    linux:
      'Linux 的 X11 与 Wayland 均通过只读 evdev 监听。需要读取 /dev/input/event*：可由管理员将当前用户加入 input 组后重新登录（sudo usermod -aG input "$USER"）。此权限允许读取其他输入设备；不授权也可使用桌宠。',
    windows:
      "Windows 无需额外授权。如果监听暂不可用，请重启应用后重试，并检查系统安全软件是否阻止监听。桌宠的其他功能不受影响。",
    open: "打开输入监控设置",
    recheck: "我已授权，重新检查",
    later: "暂不开启",
    openSettings: "打开设置",
    menuHint:
      "菜单栏里找不到Tovikin的图标？在Tovikin身上点右键，同样能打开设置和退出。",
    opened: "请在系统设置中开启输入监控，然后回来重新检查。",
    openManually: "请手动打开系统设置 → 隐私与安全性 → 输入监控。",
    listening: "监听已开启",
    notYet: "尚未开启监听，Tovikin仍可正常陪伴。授权后可重启再试。",
    cannotStart: "暂时无法启动监听，Tovikin仍可使用。",
    closeWindow: "请直接关闭本窗口。",
    footer: "随时可从托盘菜单再次打开本说明；撤销权限后请退出再打开。",
  },
};
