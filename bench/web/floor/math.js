// 4 x 4 matrices (column-major Float32Arrays, as WebGL takes them) and quaternions
// ([w, x, y, z]), computed as Qt's QMatrix4x4 and QQuaternion compute them.

export function multiply(a, b) {
  const out = new Float32Array(16);
  for (let column = 0; column < 4; ++column) {
    for (let row = 0; row < 4; ++row) {
      let sum = 0;
      for (let k = 0; k < 4; ++k) sum += a[k * 4 + row] * b[column * 4 + k];
      out[column * 4 + row] = sum;
    }
  }
  return out;
}

export function identity() {
  return new Float32Array([1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1]);
}

// Translate to `position`, then turn by the unit quaternion `q`.
export function placement(position, q) {
  const [w, x, y, z] = q;
  return new Float32Array([
    1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y), 0,
    2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x), 0,
    2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y), 0,
    position[0], position[1], position[2], 1,
  ]);
}

export function scaled(m, [sx, sy, sz]) {
  const out = Float32Array.from(m);
  for (let row = 0; row < 4; ++row) {
    out[row] *= sx;
    out[4 + row] *= sy;
    out[8 + row] *= sz;
  }
  return out;
}

// gluPerspective, vertical field of view in degrees.
export function perspective(degrees, aspect, near, far) {
  const f = 1 / Math.tan((degrees * Math.PI) / 360);
  const out = new Float32Array(16);
  out[0] = f / aspect;
  out[5] = f;
  out[10] = -(far + near) / (far - near);
  out[11] = -1;
  out[14] = (-2 * far * near) / (far - near);
  return out;
}

// The inverse transpose of the upper 3 x 3, which turns normals.
export function normalMatrix(m) {
  const [a, b, c, d, e, f, g, h, i] = [m[0], m[1], m[2], m[4], m[5], m[6], m[8], m[9], m[10]];
  const A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
  const det = a * A + b * B + c * C;
  if (det === 0) return new Float32Array([1, 0, 0, 0, 1, 0, 0, 0, 1]);
  const s = 1 / det;
  // Columns of the inverse transpose are the cofactor rows of m, divided by det.
  return new Float32Array([
    A * s, B * s, C * s,
    -(b * i - c * h) * s, (a * i - c * g) * s, -(a * h - b * g) * s,
    (b * f - c * e) * s, -(a * f - c * d) * s, (a * e - b * d) * s,
  ]);
}

export function quaternionProduct([aw, ax, ay, az], [bw, bx, by, bz]) {
  return [
    aw * bw - ax * bx - ay * by - az * bz,
    aw * bx + ax * bw + ay * bz - az * by,
    aw * by - ax * bz + ay * bw + az * bx,
    aw * bz + ax * by - ay * bx + az * bw,
  ];
}

export function normalized(q) {
  const length = Math.hypot(...q);
  return length > 0 ? q.map((v) => v / length) : [1, 0, 0, 0];
}

// A turn by `degrees` about axis 0 (X), 1 (Y) or 2 (Z).
export function axisTurn(axis, degrees) {
  const half = (degrees * Math.PI) / 360;
  const q = [Math.cos(half), 0, 0, 0];
  q[1 + axis] = Math.sin(half);
  return q;
}
