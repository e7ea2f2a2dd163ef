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
      // Sent as text, past the bridge, which could not repeat a key.
      repeatedKey: await outcome(
        window.webkit.messageHandlers.deskhost
          .postMessage(
            '{"id":1,"command":"echo","args":{"value":{"coat":1,"coat":2}}}',
          )
          .catch((error) => {
            throw error instanceof Error ? error.message : String(error);
          }),
      ),
      inlineScriptRan: window.inlineScriptRan === true,
    });
  },
  // Texts the bridge itself would never send, posted straight to the host, and the exact text of
  // a reply and of events whose members the host keeps in their order.
  async strict() {
    const post = (text) =>
      outcome(
        window.webkit.messageHandlers.deskhost
          .postMessage(text)
          .catch((error) => {
            throw error instanceof Error ? error.message : String(error);
          }),
      );
    const request = '{"id":1,"command":"echo","args":{"value":1}}';
    await bridge.listen("ordered", (payload) =>
      report({ kind: "ordered", text: JSON.stringify(payload) }),
    );
    const ordered = await outcome(bridge.invoke("ordered", {}));
    report({
      kind: "strict",
      spaced: await post(" \n" + request + "\t\r\n"),
      nulTail: await post(request + "\u0000garbage"),
      byteOrderMark: await post("\uFEFF" + request),
      trailing: await post(request + " xyz"),
      negativeHandler: await post(
        '{"id":2,"command":"plugin:event|listen","args":{"event":"x","handler":-5}}',
      ),
      nulCommand: await outcome(bridge.invoke("no\u0000such", {})),
      orderedReply: JSON.stringify(ordered.value),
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
  // Tries to leave the page, or to give it another address, as the test says, then tells how it
  // went; answers "ping" with the identity of this document, so the test sees whether it is still
  // the page it started with.
  async guard() {
    const documentId = crypto.randomUUID();
    const attempts = {
      location: (target) => {
        window.location.href = target;
      },
      link: (target) => {
        const link = document.createElement("a");
        link.href = target;
        document.body.append(link);
        link.click();
      },
      open: (target) => {
        window.open(target, "_self");
      },
      replace: (target) => {
        history.replaceState({}, "", target);
      },
    };
    // A navigation the host lets through starts by unloading this page.
    window.addEventListener("beforeunload", () => report({ kind: "leaving" }));
    document.addEventListener("dragenter", () => report({ kind: "dragging" }));
    await bridge.listen("go", ({ how, target }) => {
      attempts[how](target);
      report({ kind: "attempted", how });
    });
    await bridge.listen("ping", () => report({ kind: "pong", documentId }));
    report({ kind: "ready", documentId });
  },
  // Tries to reach an address the test names in one way at a time, and tells how each attempt
  // ended as far as the page can see. A link covers the whole page, for the test to click.
  async reach() {
    const settle = (subject) =>
      new Promise((resolve) => {
        subject.onload = subject.onopen = () => resolve("answered");
        subject.onerror = () => resolve("failed");
      });
    const link = (target, frame) => {
      const anchor = document.createElement("a");
      anchor.href = target;
      anchor.target = frame;
      anchor.style.cssText = "position:fixed;inset:0;display:block";
      document.body.replaceChildren(anchor);
      return "placed";
    };
    const attempts = {
      fetch: (target) =>
        fetch(target).then(
          () => "answered",
          () => "failed",
        ),
      image: (target) => {
        const image = new Image();
        const settled = settle(image);
        image.src = target;
        return settled;
      },
      websocket: (target) => {
        try {
          return settle(new WebSocket(target));
        } catch {
          return "refused";
        }
      },
      preconnect: (target) => {
        const hint = document.createElement("link");
        hint.rel = "preconnect";
        hint.href = target;
        document.head.append(hint);
        return "placed";
      },
      link: (target) => link(target, "_self"),
      blank: (target) => link(target, "_blank"),
    };
    await bridge.listen("reach", async ({ how, target }) => {
      report({ kind: "reached", how, outcome: await attempts[how](target) });
    });
    report({ kind: "ready" });
  },
  // Takes dropped links itself and reports them, but leaves the drop's default alone.
  async dropzone() {
    for (const type of ["dragenter", "dragover"]) {
      document.addEventListener(type, (event) => {
        event.preventDefault();
        event.dataTransfer.dropEffect = "copy";
      });
    }
    document.addEventListener("drop", (event) => {
      report({
        kind: "dropped",
        uri: event.dataTransfer.getData("text/uri-list").trim(),
      });
    });
    await this.guard();
  },
};

const name = new URLSearchParams(window.location.search).get("case");
cases[name]();
