import { afterEach, describe, expect, it, vi } from "vitest";
import {
  LANGUAGE_NAMES,
  LANGUAGES,
  STRINGS,
  detectLanguage,
  resolveLanguage,
  stringsFor,
  type StringTable,
} from ".";

// Every key of a table, as "group.key"; a list counts as one key, the pet states as five.
function keysOf(table: StringTable): string[] {
  const keys: string[] = [];
  for (const [group, value] of Object.entries(table)) {
    if (Array.isArray(value)) {
      keys.push(group);
      continue;
    }
    for (const [key, item] of Object.entries(value as object)) {
      if (typeof item === "object" && item !== null && !Array.isArray(item)) {
        for (const sub of Object.keys(item))
          keys.push(`${group}.${key}.${sub}`);
      } else {
        keys.push(`${group}.${key}`);
      }
    }
  }
  return keys.sort();
}

function textsOf(table: StringTable): string[] {
  const texts: string[] = [];
  const walk = (value: unknown): void => {
    if (typeof value === "string") texts.push(value);
    else if (Array.isArray(value)) value.forEach(walk);
    else if (typeof value === "function") texts.push(value(5));
    else if (typeof value === "object" && value !== null) {
      Object.values(value).forEach(walk);
    }
  };
  walk(table);
  return texts;
}

function stubSystemLanguages(languages: string[], language = "") {
  vi.spyOn(navigator, "languages", "get").mockReturnValue(languages);
  vi.spyOn(navigator, "language", "get").mockReturnValue(language);
}

afterEach(() => {
  vi.restoreAllMocks();
});

describe("detectLanguage", () => {
  it.each([
    [["zh-Hant-HK"], "zh-TW"],
    [["zh-HK"], "zh-TW"],
    [["zh-MO"], "zh-TW"],
    [["zh-TW"], "zh-TW"],
    [["zh"], "zh-CN"],
    [["zh-CN"], "zh-CN"],
    [["zh-SG"], "zh-CN"],
    [["zh-Hans"], "zh-CN"],
    [["zh-HK", "en-US"], "zh-TW"],
    [["fr-CA", "zh-TW"], "fr"],
    [["pt-BR", "de-AT"], "de"],
    [["pt-BR"], "en"],
    [[], "en"],
    [["EN-gb"], "en"],
    [["ZH-tw"], "zh-TW"],
    [["en_US"], "en"],
    [["en_US", "ja-JP"], "ja"],
    [["zh_TW"], "zh-CN"],
    [["ko-KR"], "ko"],
    [["es-419"], "es"],
  ])("%j gives %s", (tags, expected) => {
    expect(detectLanguage(tags)).toBe(expected);
  });

  it("reads the system's preferred languages when given no list", () => {
    stubSystemLanguages(["de-CH", "en"]);
    expect(detectLanguage()).toBe("de");
  });

  it("falls back to the single preferred language when the list is empty", () => {
    stubSystemLanguages([], "ja-JP");
    expect(detectLanguage()).toBe("ja");
  });

  it("gives English when the system reports no language", () => {
    stubSystemLanguages([], "");
    expect(detectLanguage()).toBe("en");
  });
});

describe("resolveLanguage", () => {
  it("keeps a supported code whatever the system says", () => {
    expect(resolveLanguage("ja", ["de-DE"])).toBe("ja");
    expect(resolveLanguage("zh-TW", ["zh-CN"])).toBe("zh-TW");
  });

  it.each([["auto"], [undefined], [null], [""], ["JA"], ["zh-tw"], ["pt"]])(
    "detects the language for %j",
    (value) => {
      expect(resolveLanguage(value, ["ko-KR"])).toBe("ko");
    },
  );

  it("hands an absent list on, so the system's languages are used", () => {
    stubSystemLanguages(["fr-FR"]);
    expect(resolveLanguage("auto")).toBe("fr");
  });
});

describe("stringsFor", () => {
  it("gives the Korean table for no value on a Korean system", () => {
    stubSystemLanguages(["ko-KR"]);
    expect(stringsFor()).toBe(STRINGS.ko);
  });

  it("gives the table of the preferred language", () => {
    stubSystemLanguages(["ko-KR"]);
    expect(stringsFor("zh-CN")).toBe(STRINGS["zh-CN"]);
    expect(stringsFor("de")).toBe(STRINGS.de);
  });
});

describe("string tables", () => {
  it("lists the eight languages with their own names, in order", () => {
    expect(Object.entries(LANGUAGE_NAMES)).toEqual([
      ["zh-CN", "简体中文"],
      ["zh-TW", "繁體中文"],
      ["en", "English"],
      ["ja", "日本語"],
      ["ko", "한국어"],
      ["es", "Español"],
      ["fr", "Français"],
      ["de", "Deutsch"],
    ]);
    expect(LANGUAGES).toEqual(Object.keys(LANGUAGE_NAMES));
    expect(Object.keys(STRINGS).sort()).toEqual([...LANGUAGES].sort());
  });

  it("gives every language exactly the same 70 keys", () => {
    const english = keysOf(STRINGS.en);
    expect(english).toHaveLength(70);
    for (const language of LANGUAGES) {
      expect(keysOf(STRINGS[language]), language).toEqual(english);
    }
  });

  it.each(LANGUAGES)(
    "%s has no empty text and lists of the right length",
    (language) => {
      const table = STRINGS[language];
      for (const text of textsOf(table)) expect(text.trim()).not.toBe("");
      expect(table.coats).toHaveLength(6);
      expect(table.settings.sizes).toHaveLength(5);
      expect(table.guide.points).toHaveLength(3);
      expect(Object.keys(table.pet.states)).toEqual([
        "idle",
        "typing",
        "mouse",
        "petting",
        "sleeping",
      ]);
    },
  );

  it.each(LANGUAGES)(
    "%s has the eight menu labels, short and naming Tovikin",
    (language) => {
      const menu = STRINGS[language].menu;
      expect(Object.keys(menu)).toEqual([
        "toggle",
        "privacy",
        "settings",
        "guide",
        "debug",
        "quit",
        "settingsTitle",
        "guideTitle",
      ]);
      for (const text of Object.values(menu)) {
        expect(text.length).toBeGreaterThan(0);
        expect(text.length).toBeLessThanOrEqual(30);
      }
      for (const key of [
        "toggle",
        "quit",
        "settingsTitle",
        "guideTitle",
      ] as const) {
        expect(menu[key]).toContain("Tovikin");
      }
    },
  );

  it.each(LANGUAGES)(
    "%s formats minutes with the number in decimal digits",
    (language) => {
      for (const count of [1, 3, 5, 10, 30]) {
        expect(STRINGS[language].settings.minutes(count)).toMatch(
          new RegExp(`^${count}\\D`),
        );
      }
    },
  );

  it("formats minutes in English and simplified Chinese", () => {
    expect(STRINGS.en.settings.minutes(30)).toBe("30 min");
    expect(STRINGS["zh-CN"].settings.minutes(30)).toBe("30 分钟");
  });

  it("spells the Linux instructions with a quoted $USER", () => {
    expect(STRINGS.en.guide.linux).toContain(
      '(sudo usermod -aG input "$USER")',
    );
    expect(STRINGS["zh-CN"].guide.linux).toContain(
      '（sudo usermod -aG input "$USER"）',
    );
  });

  it("keeps the English and simplified Chinese menu texts", () => {
    expect(STRINGS.en.menu).toEqual({
      toggle: "Show / Hide Tovikin",
      privacy: "Privacy Mode",
      settings: "Settings…",
      guide: "Keyboard Access…",
      debug: "Debug: Show State",
      quit: "Quit Tovikin",
      settingsTitle: "Tovikin · Settings",
      guideTitle: "Tovikin · Keyboard Access",
    });
    expect(STRINGS["zh-CN"].menu).toEqual({
      toggle: "显示 / 隐藏Tovikin",
      privacy: "隐私模式",
      settings: "设置…",
      guide: "键盘监听与权限说明",
      debug: "调试：显示状态名",
      quit: "退出Tovikin",
      settingsTitle: "Tovikin · 设置",
      guideTitle: "Tovikin · 输入监控说明",
    });
  });
});
