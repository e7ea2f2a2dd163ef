// The thin rim around everything drawn. The scene is drawn, multisampled, into
// an offscreen target; one pass over the surface then copies it to the canvas
// and lays the rim colour under it wherever a drawn pixel lies within the
// rim's width. The rim is what four unblurred shadows, right, left, down and
// up, each laid under the result of the ones before, would leave: done here in
// the scene's own drawing, because as a page filter the compositor would
// redo several passes over the whole window for every frame.
import {
  BufferAttribute,
  BufferGeometry,
  Color,
  Mesh,
  NoBlending,
  OrthographicCamera,
  ShaderMaterial,
  Vector2,
  WebGLMultisampleRenderTarget,
  WebGLRenderTarget,
} from "three";
import type { Camera, Object3D, WebGLRenderer } from "three";

/**
 * A pixel at distance d (in whole rim widths, each axis −1, 0 or +1) from the
 * one drawn enters the rim through the chain of the four shadows as often as
 * the product of the two axes' weights [1, 2, 1]: the shadows right and left
 * together cover x − 1, x (twice) and x + 1, and down and up do the same on
 * every one of those in y. A point that is clear (1 − alpha) everywhere in that
 * 3 × 3 neighbourhood stays clear; the rim's coverage is 1 − the product of
 * the clear shares, each raised to its weight.
 */
const FRAGMENT_SHADER = /* glsl */ `
uniform sampler2D drawn;
uniform vec2 texel;
uniform vec2 reach;
uniform vec3 rim;

float clearAt(vec2 at, float dx, float dy) {
  return 1.0 - texture2D(drawn, at + vec2(dx, dy) * reach).a;
}

void main() {
  vec2 at = gl_FragCoord.xy * texel;
  vec4 colour = texture2D(drawn, at);
  float centre = (1.0 - colour.a) * (1.0 - colour.a);
  float sides = clearAt(at, 1.0, 0.0) * clearAt(at, -1.0, 0.0)
              * clearAt(at, 0.0, 1.0) * clearAt(at, 0.0, -1.0);
  float corners = clearAt(at, 1.0, 1.0) * clearAt(at, -1.0, 1.0)
                * clearAt(at, 1.0, -1.0) * clearAt(at, -1.0, -1.0);
  float covered = 1.0 - centre * centre * sides * sides * corners;
  // Premultiplied: what was drawn, over the rim colour where it was not.
  gl_FragColor = vec4(colour.rgb + rim * (covered - colour.a), covered);
}
`;

const VERTEX_SHADER = /* glsl */ `
void main() {
  gl_Position = vec4(position.xy, 0.0, 1.0);
}
`;

/** One triangle that covers the whole surface. */
function surfaceTriangle(): BufferGeometry {
  const geometry = new BufferGeometry();
  geometry.setAttribute(
    "position",
    new BufferAttribute(new Float32Array([-1, -1, 0, 3, -1, 0, -1, 3, 0]), 3),
  );
  return geometry;
}

export interface OutlinePass {
  /** The drawing surface's size in device pixels. */
  setSize(width: number, height: number): void;
  /** The rim's colour and width in CSS pixels. */
  setOutline(colour: string, width: number): void;
  /** Draws the scene with its rim onto the renderer's canvas. */
  render(scene: Object3D, camera: Camera): void;
  dispose(): void;
}

/**
 * The pass for a renderer whose own canvas is not multisampled: the offscreen
 * target takes the scene's antialiasing (where the page has WebGL 2; with
 * WebGL 1 the scene is drawn without it).
 */
export function createOutlinePass(renderer: WebGLRenderer): OutlinePass {
  const options = { depthBuffer: true, stencilBuffer: false };
  const target = renderer.capabilities.isWebGL2
    ? new WebGLMultisampleRenderTarget(1, 1, options)
    : new WebGLRenderTarget(1, 1, options);
  const texel = new Vector2(1, 1);
  const reach = new Vector2(0, 0);
  let rimWidth = 0;
  const material = new ShaderMaterial({
    uniforms: {
      drawn: { value: target.texture },
      texel: { value: texel },
      reach: { value: reach },
      rim: { value: new Color() },
    },
    vertexShader: VERTEX_SHADER,
    fragmentShader: FRAGMENT_SHADER,
    blending: NoBlending,
    depthTest: false,
    depthWrite: false,
  });
  const copy = new Mesh(surfaceTriangle(), material);
  copy.frustumCulled = false;
  const copyCamera = new OrthographicCamera(-1, 1, 1, -1, 0, 1);

  function fitReach(): void {
    const device = rimWidth * renderer.getPixelRatio();
    reach.set(device * texel.x, device * texel.y);
  }

  return {
    setSize(width, height) {
      target.setSize(width, height);
      texel.set(1 / width, 1 / height);
      fitReach();
    },
    setOutline(colour, width) {
      material.uniforms.rim.value.set(colour);
      rimWidth = width;
      fitReach();
    },
    render(scene, camera) {
      renderer.setRenderTarget(target);
      renderer.render(scene, camera);
      renderer.setRenderTarget(null);
      // Every pixel of the canvas is written, so it needs no clearing first.
      renderer.autoClear = false;
      renderer.render(copy, copyCamera);
      renderer.autoClear = true;
    },
    dispose() {
      target.dispose();
      material.dispose();
      copy.geometry.dispose();
    },
  };
}
