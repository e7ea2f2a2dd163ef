import type { StringTable } from "./types";

export const zhTW: StringTable = {
  menu: {
    toggle: "顯示 / 隱藏Tovikin",
    privacy: "隱私模式",
    settings: "設定…",
    guide: "鍵盤監聽與權限說明",
    debug: "除錯：顯示狀態名稱",
    quit: "結束Tovikin",
    settingsTitle: "Tovikin · 設定",
    guideTitle: "Tovikin · 輸入監控說明",
  },
  coats: ["乳牛貓", "橘貓", "虎斑貓", "三花貓", "白貓", "藍灰貓"],
  pet: {
    aria: "Tovikin，按住頭可以摸摸，按住左鍵移動可拖曳",
    privacy: "◌ 隱私",
    secure: "安全輸入",
    loadError: "Tovikin載入失敗，請從選單列結束後重新開啟。",
    noGraphics: "這台電腦無法顯示 3D 畫面，Tovikin暫時無法顯示。",
    dragError: "拖曳失敗，請再試一次。",
    states: {
      idle: "待機",
      typing: "打字",
      mouse: "用滑鼠",
      petting: "被摸",
      sleeping: "睡著",
    },
  },
  settings: {
    eyebrow: "Tovikin · 設定",
    title: "陪伴的樣子，由你決定",
    language: "語言",
    auto: "跟隨系統",
    coat: "毛色",
    size: "大小",
    sizes: ["小", "較小", "標準", "較大", "大"],
    sleepAfter: "沒有操作多久後睡著",
    minutes: (count) => `${count} 分鐘`,
    moveHelp: "想換位置，直接按住Tovikin拖到喜歡的地方，下次開啟還在那裡。",
    consentTitle: "啟用鍵盤高亮前",
    consentRisk:
      "分享螢幕或錄影時，別人可能從鍵盤高亮看出你輸入的內容。輸入密碼前可開啟隱私模式。",
    consentSecure:
      "系統明確辨識安全輸入時會停止按鍵高亮；無法辨識時仍照常高亮。並非所有密碼欄位都能被辨識。",
    consentYes: "我了解，啟用鍵盤高亮",
    consentNo: "暫不啟用",
    privacyMode: "隱私模式：只顯示左右爪，道具不亮",
    showKeyboard: "顯示鍵盤道具",
    showMouse: "顯示滑鼠道具",
    leftMouse: "滑鼠在左手邊（鍵盤和滑鼠互換位置）",
    shortcut: "全域隱私快速鍵",
    shortcutHelp:
      "例如 CommandOrControl+Alt+P（Mac 為 ⌘⌥P，Windows 為 Ctrl+Alt+P）。快速鍵是你主動設定的選項，不是輸入紀錄。",
    saveShortcut: "儲存快速鍵",
    shortcutFailed:
      "這個快速鍵無法使用：格式不正確，或已被其他應用程式占用。原本的快速鍵維持不變。",
    shortcutUnavailable:
      "目前快速鍵無法使用（可能已被占用、桌面不支援或尚未授予監聽權限）；請改用選單列的「隱私模式」開關。",
    secureQuestion: "哪些密碼欄位可能辨識不到？",
    secureAnswer:
      "macOS 依賴系統安全輸入；Windows 依賴應用程式的 UI Automation IsPassword；Linux 依賴可用的 AT-SPI 密碼欄位角色。自繪控制項、未公開屬性、終端機或沙盒隔離等情境可能無法辨識，未知時仍會高亮。分享螢幕、錄影或輸入敏感資訊前，建議主動開啟隱私模式。",
    footnote:
      "按鍵只在記憶體中用於目前畫面，放開即清除，不保存歷史。滑鼠只讀取三個按鍵和它是否在移動，不記錄指標位置。",
    saved: "設定已儲存",
    saveFailed: "儲存失敗，請再試一次。",
    unavailable: "設定暫時無法使用，請重新啟動應用程式。",
  },
  guide: {
    eyebrow: "Tovikin · 本機權限",
    title: "讓Tovikin陪你一起敲鍵盤",
    introMac:
      "開啟「輸入監控」後，在其他應用程式裡打字，Tovikin也會跟著動爪子。",
    introOther: "開啟鍵盤監聽後，在其他應用程式裡打字，Tovikin也會跟著動爪子。",
    points: [
      "按鍵只在記憶體中用於點亮鍵盤，放開即清除；隱私模式只顯示左右爪。",
      "不記錄輸入文字或歷史；擷取的按鍵不寫入日誌、磁碟、網路或當機報告。",
      "不開啟也能陪伴：呼吸、眨眼、打盹、摸頭和拖曳照常可用。",
    ],
    mac: "系統設定 → 隱私權與安全性 → 輸入監控，允許「Tovikin」。如果清單裡已經有Tovikin但打字沒反應，請先將它移除再重新加入。系統要求重新開啟時，請從選單列結束再開啟。",
    linux:
      'Linux 的 X11 與 Wayland 皆透過唯讀 evdev 監聽。需要讀取 /dev/input/event*：可由管理員將目前使用者加入 input 群組後重新登入（sudo usermod -aG input "$USER"）。此權限也允許讀取其他輸入裝置；不授權也能使用桌寵。',
    windows:
      "Windows 不需額外授權。如果偵測不到打字，請重新啟動應用程式，並檢查安全軟體是否阻擋監聽。桌寵的其他功能不受影響。",
    open: "開啟輸入監控設定",
    recheck: "我已授權，重新檢查",
    later: "暫不開啟",
    openSettings: "開啟設定",
    menuHint:
      "選單列裡找不到Tovikin的圖示？在Tovikin身上按右鍵，同樣能開啟設定和結束。",
    opened: "請在系統設定中開啟輸入監控，然後回來重新檢查。",
    openManually: "請手動開啟系統設定 → 隱私權與安全性 → 輸入監控。",
    listening: "監聽已開啟",
    notYet: "尚未開啟監聽，Tovikin仍可正常陪伴。授權後可重新啟動再試。",
    cannotStart: "暫時無法啟動監聽，Tovikin仍可使用。",
    closeWindow: "請直接關閉此視窗。",
    footer: "隨時可從選單列再次開啟本說明；撤銷權限後請結束再重新開啟。",
  },
};
