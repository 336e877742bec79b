// The engines that draw WebGL 2 only in a window need an X display; say so plainly
// rather than time out on a browser that never starts.
export function needDisplay(engine) {
  if (!process.env.DISPLAY) throw new Error(`${engine} needs an X display: run the tests under xvfb-run`);
}
