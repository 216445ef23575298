// Functions inside the module for its C++ code (through EM_ASM) and for SDL.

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

// What SDL's audio driver expects from the emscripten it was written for:
// when SDL makes the audio context itself, it hands it here, and the context
// is resumed by the next click, tap or key, the gestures after which a
// browser lets a page make sound.
function autoResumeAudioContext(context) {
  var resume = function() {
    if (context.state == 'suspended') context.resume();
  };
  ['keydown', 'mousedown', 'touchstart'].forEach(function(type) {
    document.addEventListener(type, resume, {once: true});
  });
}
