// The floor page: the game's scene drawn straight into the canvas with WebGL 2, a frame
// on each tick of a 30 ms clock while a grid moves and none otherwise, as the game's view
// does; the shading is the game's (framework/render/SceneRenderer.cpp), written the right way
// up and in RGB order since nothing is read back. The panel works as the game's:
// Previous and Next choose the stage, Start shows it moving, Give Up takes it away.
import { multiply, normalMatrix, perspective, placement, scaled } from "./math.js";
import { Grid } from "./motion.js";

const TickMs = 30;  // framework/core/AnimationClock.h
const StageCount = 65;

// The game's own shading, as scene.json carries it; its blueFirst stays false, since
// nothing here is read back.
function compile(gl, shaders) {
  const program = gl.createProgram();
  for (const [type, source] of [[gl.VERTEX_SHADER, shaders.vertex], [gl.FRAGMENT_SHADER, shaders.fragment]]) {
    const shader = gl.createShader(type);
    gl.shaderSource(shader, source);
    gl.compileShader(shader);
    if (!gl.getShaderParameter(shader, gl.COMPILE_STATUS)) throw new Error(gl.getShaderInfoLog(shader));
    gl.attachShader(program, shader);
  }
  gl.linkProgram(program);
  if (!gl.getProgramParameter(program, gl.LINK_STATUS)) throw new Error(gl.getProgramInfoLog(program));
  const uniforms = {};
  for (let i = 0; i < gl.getProgramParameter(program, gl.ACTIVE_UNIFORMS); ++i) {
    const name = gl.getActiveUniform(program, i).name;
    uniforms[name] = gl.getUniformLocation(program, name);
  }
  return { program, uniforms };
}

function upload(gl, mesh) {
  const vao = gl.createVertexArray();
  gl.bindVertexArray(vao);
  gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
  gl.bufferData(gl.ARRAY_BUFFER, new Float32Array(mesh.vertices), gl.STATIC_DRAW);
  gl.enableVertexAttribArray(0);
  gl.vertexAttribPointer(0, 3, gl.FLOAT, false, 24, 0);
  gl.enableVertexAttribArray(1);
  gl.vertexAttribPointer(1, 3, gl.FLOAT, false, 24, 12);
  gl.bindVertexArray(null);
  const ranges = [[0, mesh.front], [mesh.front, mesh.back], [mesh.front + mesh.back, mesh.side]];
  return { vao, ranges };
}

class View {
  constructor(canvas, scene) {
    this.canvas = canvas;
    this.scene = scene;
    this.gl = canvas.getContext("webgl2", { antialias: false, alpha: false, depth: true, stencil: false });
    const gl = this.gl;
    this.shader = compile(gl, scene.shaders);
    this.meshes = scene.meshes.map((mesh) => upload(gl, mesh));
    gl.enable(gl.DEPTH_TEST);
    gl.enable(gl.CULL_FACE);  // closed solids, wound counter-clockwise from outside
    gl.useProgram(this.shader.program);
    const u = this.shader.uniforms;
    gl.uniform3fv(u.cameraPosition, scene.camera.position);
    gl.uniform3fv(u.lightDirection, scene.light.direction);
    gl.uniform3fv(u.lightColor, scene.light.color);
    gl.uniform1f(u.globalAmbient, scene.globalAmbient);
    gl.clearColor(...scene.background, 1);
  }

  // The game's framing: a view narrower than tall widens its vertical angle until the
  // set angle spans the width (framework/scene/Camera.h).
  viewProjection(aspect) {
    const { fieldOfView, near, far, view } = this.scene.camera;
    let vertical = fieldOfView;
    if (aspect > 0 && aspect < 1) {
      vertical = (2 * Math.atan(Math.tan((fieldOfView * Math.PI) / 360) / aspect) * 180) / Math.PI;
    }
    return multiply(perspective(vertical, aspect, near, far), new Float32Array(view));
  }

  fitCanvas() {
    const ratio = window.devicePixelRatio;
    const width = Math.round(this.canvas.clientWidth * ratio);
    const height = Math.round(this.canvas.clientHeight * ratio);
    if (this.canvas.width !== width || this.canvas.height !== height) {
      this.canvas.width = width;
      this.canvas.height = height;
    }
  }

  draw(grid) {
    const gl = this.gl;
    const u = this.shader.uniforms;
    this.fitCanvas();
    gl.viewport(0, 0, this.canvas.width, this.canvas.height);
    gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT);
    if (!grid) return;
    gl.uniformMatrix4fv(u.viewProjection, false, this.viewProjection(this.canvas.width / this.canvas.height));
    let currentMaterial = null;
    const matrices = [];
    for (const node of grid.nodes) {
      const local = placement(node.position, node.orientation);
      const matrix = node.parent < 0 ? local : multiply(matrices[node.parent], local);
      matrices.push(matrix);
      if (!node.text) continue;
      const model = scaled(matrix, node.text.scale);
      gl.uniformMatrix4fv(u.model, false, model);
      gl.uniformMatrix3fv(u.normalMatrix, false, normalMatrix(model));
      const mesh = this.meshes[node.text.mesh];
      gl.bindVertexArray(mesh.vao);
      mesh.ranges.forEach(([first, count], face) => {
        if (count === 0) return;
        const material = this.scene.materials[node.text.materials[face]];
        if (material !== currentMaterial) {
          currentMaterial = material;
          gl.uniform3fv(u.ambient, material.ambient);
          gl.uniform3fv(u.diffuse, material.diffuse);
          gl.uniform3fv(u.specular, material.specular);
          gl.uniform3fv(u.emissive, material.emissive);
          gl.uniform1f(u.shininess, material.shininess);
        }
        gl.drawArrays(gl.TRIANGLES, first, count);
      });
    }
    gl.bindVertexArray(null);
  }
}

// The side panel and the game flow behind it (ui/Form1GameFlow.cpp, without the find).
class Panel {
  constructor(view) {
    this.view = view;
    this.stage = 1;
    this.grid = null;
    this.element = (id) => document.getElementById(id);
    this.element("start").onclick = () => (this.grid ? this.giveUp() : this.start());
    this.element("next").onclick = () => this.choose((this.stage % StageCount) + 1);
    this.element("previous").onclick = () => this.choose(((this.stage + StageCount - 2) % StageCount) + 1);
  }

  choose(stage) {
    this.stage = stage;
    this.element("stage").textContent = "Stage" + stage;
  }

  start() {
    const stage = this.view.scene.stages[this.stage];
    if (!stage) {
      this.element("attention").textContent = "Stage" + this.stage + " is not in scene.json";
      return;
    }
    this.grid = new Grid(stage);
    this.element("start").textContent = "Give Up!";
    this.element("previous").disabled = this.element("next").disabled = true;
    let seconds = 0;
    this.element("seconds").textContent = "0 s";
    this.secondsTimer = setInterval(() => (this.element("seconds").textContent = ++seconds + " s"), 1000);
    let lastTick = performance.now();
    this.clock = setInterval(() => {
      const now = performance.now();
      const moved = this.grid.tick(Math.max(0, now - lastTick) / 1000);
      lastTick = now;
      if (moved) this.view.draw(this.grid);
    }, TickMs);
    this.view.draw(this.grid);
  }

  giveUp() {
    clearInterval(this.clock);
    clearInterval(this.secondsTimer);
    this.grid = null;
    this.element("start").textContent = "Start!";
    this.element("seconds").textContent = "";
    this.element("previous").disabled = this.element("next").disabled = false;
    this.view.draw(null);
  }
}

const scene = await (await fetch("scene.json")).json();
const view = new View(document.getElementById("view"), scene);
new Panel(view);
view.draw(null);
document.body.dataset.state = "running";
// Kept for offline play only where the benchmark of repeat visits asks (?keep), as the
// game keeps itself once its program has arrived; the other benchmarks see no worker.
if (new URLSearchParams(location.search).has("keep")) navigator.serviceWorker.register("sw.js");
