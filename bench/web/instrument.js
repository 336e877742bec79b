// Put into every page the browser benchmark opens, before the page's own scripts: counts
// what reaches the page's visible WebGL canvases, the same way for the game and the floor.
// An update is a display frame that shows something newly drawn into a canvas on the
// page (by either page's frame callbacks or timers).
// Draw calls into framebuffer objects (a 3D view drawn off screen) and the
// bytes read back or uploaded as textures are counted apart. While a watch is set, each
// update reads rows of pixels across an area and notes the first update that shows
// something there (a grid after Start) or, watching for nothing, the first that shows
// only black (the empty view after Give Up).
(() => {
  const proto = WebGL2RenderingContext.prototype;
  const original = {};
  for (const name of ["bindFramebuffer", "readPixels"]) original[name] = proto[name];
  const bench = (window.mojiBench = {
    updates: 0,
    firstUpdate: null,  // ms since navigation
    canvasDraws: 0,
    offscreenDraws: 0,
    readBytes: 0,
    uploadBytes: 0,
    lastPointerUp: null,
    watch: null,  // { area: {x, y, width, height} in CSS px, content: bool, found: ms or null }
  });
  addEventListener("pointerup", () => (bench.lastPointerUp = performance.now()), true);

  const bound = new WeakMap();  // context -> { draw, read } framebuffers, null: the canvas
  const bindings = (gl) => {
    if (!bound.has(gl)) bound.set(gl, { draw: null, read: null });
    return bound.get(gl);
  };
  proto.bindFramebuffer = function (target, framebuffer) {
    const b = bindings(this);
    // Emscripten binds the canvas as undefined, not null.
    if (target !== this.READ_FRAMEBUFFER) b.draw = framebuffer ?? null;
    if (target !== this.DRAW_FRAMEBUFFER) b.read = framebuffer ?? null;
    return original.bindFramebuffer.call(this, target, framebuffer);
  };

  const onPage = (gl) => bindings(gl).draw === null && gl.canvas.isConnected === true;

  function nonBlack(gl, area) {
    const rect = gl.canvas.getBoundingClientRect();
    const scale = gl.canvas.width / rect.width;
    const x0 = Math.max(0, Math.round((area.x - rect.left) * scale));
    const x1 = Math.min(gl.canvas.width, Math.round((area.x + area.width - rect.left) * scale));
    const y0 = Math.max(0, Math.round((area.y - rect.top) * scale));
    const y1 = Math.min(gl.canvas.height, Math.round((area.y + area.height - rect.top) * scale));
    if (x1 <= x0 || y1 <= y0) return false;
    const saved = {
      pack: gl.getParameter(gl.PIXEL_PACK_BUFFER_BINDING),
      alignment: gl.getParameter(gl.PACK_ALIGNMENT),
      rowLength: gl.getParameter(gl.PACK_ROW_LENGTH),
      skipPixels: gl.getParameter(gl.PACK_SKIP_PIXELS),
      skipRows: gl.getParameter(gl.PACK_SKIP_ROWS),
    };
    gl.bindBuffer(gl.PIXEL_PACK_BUFFER, null);
    gl.pixelStorei(gl.PACK_ALIGNMENT, 4);
    gl.pixelStorei(gl.PACK_ROW_LENGTH, 0);
    gl.pixelStorei(gl.PACK_SKIP_PIXELS, 0);
    gl.pixelStorei(gl.PACK_SKIP_ROWS, 0);
    original.bindFramebuffer.call(gl, gl.READ_FRAMEBUFFER, null);
    const row = new Uint8Array((x1 - x0) * 4);
    let found = false;
    // Sixteen rows across the middle four fifths: every grid crosses several.
    for (let i = 0; i < 16 && !found; ++i) {
      const y = Math.round(y0 + (y1 - y0) * (0.1 + (0.8 * i) / 15));
      original.readPixels.call(gl, x0, gl.canvas.height - 1 - y, x1 - x0, 1, gl.RGBA, gl.UNSIGNED_BYTE, row);
      for (let p = 0; p < row.length && !found; p += 4) found = row[p] > 8 || row[p + 1] > 8 || row[p + 2] > 8;
    }
    original.bindFramebuffer.call(gl, gl.READ_FRAMEBUFFER, bindings(gl).read);
    gl.bindBuffer(gl.PIXEL_PACK_BUFFER, saved.pack);
    gl.pixelStorei(gl.PACK_ALIGNMENT, saved.alignment);
    gl.pixelStorei(gl.PACK_ROW_LENGTH, saved.rowLength);
    gl.pixelStorei(gl.PACK_SKIP_PIXELS, saved.skipPixels);
    gl.pixelStorei(gl.PACK_SKIP_ROWS, saved.skipRows);
    return found;
  }

  // A frame shown counts once, however many canvases and tasks drew for it: the game
  // draws its 3D view and Qt its window in canvases of their own. The next animation
  // frame after a draw counts it.
  let counting = false;
  // The watch reads the drawn canvas once per task, after the task's last draw, before
  // the browser shows it and lets its pixels go.
  const watching = new Set();
  function updated(gl) {
    if (!counting) {
      counting = true;
      requestAnimationFrame(() => {
        counting = false;
        ++bench.updates;
      });
    }
    if (bench.firstUpdate === null) bench.firstUpdate = performance.now();
    if (watching.has(gl)) return;
    watching.add(gl);
    queueMicrotask(() => {
      watching.delete(gl);
      const watch = bench.watch;
      if (watch && watch.found === null && nonBlack(gl, watch.area) === watch.content) watch.found = performance.now();
    });
  }

  for (const name of ["drawArrays", "drawElements", "drawArraysInstanced", "drawElementsInstanced",
                      "drawRangeElements"]) {
    const draw = proto[name];
    proto[name] = function (...args) {
      if (onPage(this)) {
        ++bench.canvasDraws;
        updated(this);
      } else {
        ++bench.offscreenDraws;
      }
      return draw.apply(this, args);
    };
  }
  for (const name of ["clear", "blitFramebuffer"]) {
    const fill = proto[name];
    proto[name] = function (...args) {
      if (onPage(this)) updated(this);
      return fill.apply(this, args);
    };
  }
  proto.readPixels = function (...args) {
    bench.readBytes += args[2] * args[3] * 4;
    return original.readPixels.apply(this, args);
  };
  // Width and height are arguments 3 and 4 of texImage2D and 4 and 5 of texSubImage2D
  // where the data comes as an array; otherwise they are the source's own.
  for (const [name, at, withSize] of [["texImage2D", 3, 9], ["texSubImage2D", 4, 9]]) {
    const upload = proto[name];
    proto[name] = function (...args) {
      const source = args[args.length - 1];
      const pixels = args.length >= withSize ? args[at] * args[at + 1]
                                             : (source?.width ?? 0) * (source?.height ?? 0);
      bench.uploadBytes += pixels * 4;
      return upload.apply(this, args);
    };
  }
})();
