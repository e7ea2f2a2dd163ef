// What the measured window shows: nothing (scene=blank) or one antialiased sphere drawn at a
// chosen rate (scene=sphere&fps=30). Tells the host when the first frame is up and, every five
// seconds, how many frames per second it drew.
import * as THREE from "/three.module.js";

const bridge = window.__TOVIKIN_BRIDGE__;
const report = (payload) => bridge.invoke("report", payload);
const params = new URLSearchParams(window.location.search);

function drawSphere(fps) {
  const renderer = new THREE.WebGLRenderer({ antialias: true, alpha: true });
  renderer.setPixelRatio(window.devicePixelRatio);
  renderer.setSize(window.innerWidth, window.innerHeight);
  renderer.setClearColor(0x000000, 0);
  document.body.appendChild(renderer.domElement);
  const scene = new THREE.Scene();
  const camera = new THREE.PerspectiveCamera(
    40,
    window.innerWidth / window.innerHeight,
    0.1,
    100,
  );
  camera.position.z = 4;
  const sphere = new THREE.Mesh(
    new THREE.SphereGeometry(1, 48, 32),
    new THREE.MeshNormalMaterial(),
  );
  scene.add(sphere);

  // Animation frames come at the display's rate; draw only when a frame of the chosen rate is due.
  const interval = 1000 / fps;
  let lastDrawn = -Infinity;
  let drawn = 0;
  let total = 0;
  let since = performance.now();
  const frame = (now) => {
    window.requestAnimationFrame(frame);
    if (now - lastDrawn < interval - 2) return;
    lastDrawn = now;
    sphere.rotation.y = now / 1000;
    sphere.rotation.x = now / 1700;
    renderer.render(scene, camera);
    drawn += 1;
    total += 1;
    if (total === 1) report({ kind: "ready" });
    if (now - since >= 5000) {
      report({ kind: "fps", value: (drawn * 1000) / (now - since) });
      drawn = 0;
      since = now;
    }
  };
  window.requestAnimationFrame(frame);
}

if (params.get("scene") === "sphere") {
  drawSphere(Number(params.get("fps") ?? "60"));
} else {
  report({ kind: "ready" });
}
