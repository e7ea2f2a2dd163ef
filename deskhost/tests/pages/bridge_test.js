// Drives the bridge from a real page and tells the test what happened through the "report"
// command. The case comes from the address: index.html?case=<name>.
const bridge = window.__TOVIKIN_BRIDGE__;
const report = (payload) => bridge.invoke("report", payload);
const outcome = (promise) =>
  promise.then(
    (value) => ({ value: value === undefined ? null : value }),
    (error) => ({ error }),
  );

const cases = {
  async commands() {
    report({
      kind: "commands",
      echo: await outcome(
        bridge.invoke("echo", { value: { n: 42, text: "é" } }),
      ),
      later: await outcome(bridge.invoke("echo_later", { value: 7 })),
      thrownLater: await outcome(bridge.invoke("throw_later", {})),
      failed: await outcome(bridge.invoke("fail", {})),
      unknown: await outcome(bridge.invoke("no_such_command", {})),
      badArgs: await outcome(bridge.invoke("echo", [1, 2])),
      inlineScriptRan: window.inlineScriptRan === true,
    });
  },
  async listen() {
    const received = await outcome(
      bridge.listen("ping", (payload) => report({ kind: "ping", payload })),
    );
    const dragged = await outcome(bridge.startDragging());
    report({
      kind: "listening",
      error: received.error ?? null,
      dragError: dragged.error ?? null,
    });
  },
  async drag() {
    window.addEventListener("pointerdown", (event) => {
      if (event.button !== 0) return;
      outcome(bridge.startDragging()).then((result) =>
        report({ kind: "drag", error: result.error ?? null }),
      );
    });
    report({ kind: "ready" });
  },
  async menu() {
    window.addEventListener("contextmenu", (event) => {
      event.preventDefault();
      outcome(bridge.invoke("show_menu", {})).then((result) =>
        report({ kind: "menu", error: result.error ?? null }),
      );
    });
    report({ kind: "ready" });
  },
  async blank() {
    report({ kind: "ready" });
  },
};

const name = new URLSearchParams(window.location.search).get("case");
cases[name]();
