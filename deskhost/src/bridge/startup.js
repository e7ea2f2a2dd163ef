// The page's bridge to its host, injected before any of the page's own scripts run.
// Requests go out as { id, command, args } and settle with the host's JSON reply, or reject with
// the host's error text. Events come in by name with a JSON payload.
(() => {
  "use strict";
  const channel = window.webkit.messageHandlers.deskhost;
  const listeners = new Map();
  let lastId = 0;

  const nextId = () => {
    lastId += 1;
    return lastId;
  };

  const send = (command, args) =>
    channel
      .postMessage({
        id: nextId(),
        command,
        args: args === undefined ? {} : args,
      })
      .then(
        (reply) => (reply === null ? undefined : reply),
        (error) => {
          throw error instanceof Error ? error.message : String(error);
        },
      );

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

  Object.defineProperty(window, "__TOVIKIN_BRIDGE__", {
    value: Object.freeze(bridge),
    enumerable: false,
    configurable: false,
    writable: false,
  });
})();
