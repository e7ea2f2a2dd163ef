// Stands in for the pet's page in tests of the real host: records the events named in its address
// (record_events.html?events=tap:left,tap:right) and answers them back through the "report"
// command whenever the test sends "test:ask". `payloads=none` keeps counts only; `probe=<ms>`
// also times a round trip of the "echo" command every <ms> milliseconds. A question may carry
// `stamp`, which switches stamping on or off after the answer: while it is on, every event
// received is stamped with the wall-clock time its listener ran (Date.now(): whole milliseconds
// since the epoch, cut down), and the stamps go with the next answer.
const bridge = window.__TOVIKIN_BRIDGE__;
const params = new URLSearchParams(window.location.search);
const names = (params.get("events") ?? "")
  .split(",")
  .filter((name) => name !== "");
const keepPayloads = params.get("payloads") !== "none";
const probeEvery = Number(params.get("probe") ?? "0");

const counts = Object.fromEntries(names.map((name) => [name, 0]));
let received = [];
let roundTrips = [];
let stamping = false;
let stamps = [];

for (const name of names) {
  await bridge.listen(name, (payload) => {
    if (stamping) {
      stamps.push({ event: name, at: Date.now(), payload: payload ?? null });
    }
    counts[name] += 1;
    if (keepPayloads) received.push({ event: name, payload: payload ?? null });
  });
}
await bridge.listen("test:ask", ({ ask, stamp }) => {
  bridge.invoke("report", {
    kind: "recorded",
    ask,
    received,
    counts,
    roundTrips,
    stamps,
  });
  received = [];
  roundTrips = [];
  stamps = [];
  if (stamp !== undefined) stamping = stamp;
});

if (probeEvery > 0) {
  const probe = async () => {
    const start = performance.now();
    await bridge.invoke("echo", { value: null });
    roundTrips.push(performance.now() - start);
    setTimeout(probe, probeEvery);
  };
  probe();
}
bridge.invoke("report", { kind: "ready" });
