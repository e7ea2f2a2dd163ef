// The page's bridge to its host, injected before any of the page's own scripts run.
// Requests go out as the JSON text of { id, command, args } and settle with the value of the host's
// reply, which comes as JSON text too, or reject with the host's error text. Events come in by name
// with a JSON payload.
(() => {
  "use strict";
  const channel = window.webkit.messageHandlers.deskhost;
  const listeners = new Map();
  let lastId = 0;

  const nextId = () => {
    lastId += 1;
    return lastId;
  };

  const reason = (error) =>
    error instanceof Error ? error.message : String(error);

  const send = (command, args) => {
    let request;
    try {
      request = JSON.stringify({
        id: nextId(),
        command,
        args: args === undefined ? {} : args,
      });
    } catch (error) {
      return Promise.reject(reason(error));
    }
    return channel.postMessage(request).then(
      (reply) => {
        const value = JSON.parse(reply);
        return value === null ? undefined : value;
      },
      (error) => {
        throw reason(error);
      },
    );
  };

  const deliver = (event, payload) => {
    const handlers = listeners.get(event);
    if (handlers === undefined) return;
    for (const handler of [...handlers.values()]) {
      try {
        handler(payload);
      } catch (error) {
        console.error(error);
      }
    }
  };

  const bridge = {
    invoke: (command, args) => send(command, args),
    listen: async (event, handler) => {
      const handlerId = nextId();
      await send("plugin:event|listen", { event, handler: handlerId });
      if (!listeners.has(event)) listeners.set(event, new Map());
      listeners.get(event).set(handlerId, handler);
      return () => {
        const handlers = listeners.get(event);
        if (handlers === undefined || !handlers.delete(handlerId)) return;
        if (handlers.size === 0) listeners.delete(event);
        send("plugin:event|unlisten", { event, handler: handlerId }).catch(
          () => {},
        );
      };
    },
    startDragging: () =>
      send("plugin:window|start_dragging", {}).then(() => undefined),
  };
  Object.defineProperty(bridge, "__deliver", { value: deliver });

  // Left to the web view, a drag that the page does not take would end with the view opening what
  // was dropped (a link, a file) in place of the page. So every drag is refused first, before
  // the page's own handlers see it; a page that takes drops accepts the drag again in its own
  // handlers (preventDefault and a drop effect of its choice), and its drop never opens anything.
  // Editable fields keep their own handling of dropped text.
  const editable = (target) =>
    target instanceof Element &&
    (target.isContentEditable || target.closest("input, textarea") !== null);
  const refuseDrag = (event) => {
    if (editable(event.target)) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = "none";
  };
  window.addEventListener("dragenter", refuseDrag, true);
  window.addEventListener("dragover", refuseDrag, true);
  window.addEventListener(
    "drop",
    (event) => {
      if (!editable(event.target)) event.preventDefault();
    },
    true,
  );

  Object.defineProperty(window, "__TOVIKIN_BRIDGE__", {
    value: Object.freeze(bridge),
    enumerable: false,
    configurable: false,
    writable: false,
  });
})();
