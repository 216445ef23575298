// Functions inside the module for its C++ code (through EM_ASM) and the page,
// and what the page hands an instance before it starts.

// The time on the audio context's clock of the sound leaving the speakers
// now: the last output stamp moved on by the time since it was taken, or,
// where there are no stamps, the context's time less its output latency.
function audioOutputTime(context) {
  if (context.getOutputTimestamp) {
    var stamp = context.getOutputTimestamp();
    if (stamp.performanceTime > 0)
      return stamp.contextTime + (performance.now() - stamp.performanceTime) / 1000;
  }
  return context.currentTime - (context.outputLatency || context.baseLatency || 0);
}
Module['audioOutputTime'] = audioOutputTime;

// A play that goes to another order carries the volume, muting and pause
// over as a program started again does: in its environment, read before its
// main.
if (Module['carried']) {
  Module['preRun'] = [].concat(Module['preRun'] || [], function() { ENV['AFTERGLOW_CARRIED'] = Module['carried']; });
}
