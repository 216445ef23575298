// The small records play in a browser: a short `--codec h264` record (.mp4,
// at its full 1280 x 800, marked 5:6) and a `--codec vp9` one (.webm) decode
// in ffmpeg without a message, carry codecs headless Chromium says it plays
// (H.264 High at a level common decoders take, AAC-LC or Opus at 48 kHz),
// and play in a <video> element there: play() resolves, the time advances,
// the sound reaches a Web Audio analyser, the element shows the picture at
// 4:3, and a frame the element shows after a seek is the record's own frame
// as ffmpeg decodes it. Whether Chromium also plays the same picture in
// H.264 4:4:4 is reported, not required.
// node record_plays_test.js NATIVE_AFTERGLOW
'use strict';
const {execFileSync} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {Browser, baseUrl, findChromium, serve} = require('./browser');
const {decodePng} = require('./png');
const {skip} = require('./web_build');

const native = path.resolve(process.argv[2]);
if (!findChromium()) skip('no Chromium installed (scripts/setup chromium)');

const retraceHz = 25175000 / (800 * 449);
const recordSeconds = 2.5;
// The highest H.264 level the file may ask for: 4.2, which phones, TVs and
// the hardware decoders of most computers take.
const highestLevel = 42;
// A frame shown by the browser against the same frame decoded by ffmpeg:
// only the two YUV-to-RGB conversions differ.
const samePictureDb = 40;

const records = [
  {file: 'show.mp4', args: ['--codec', 'h264'], width: 1280, height: 800, aspect: '5:6'},
  {file: 'show.webm', args: ['--codec', 'vp9', '--size', '640x480'], width: 640, height: 480, aspect: '1:1'},
];
// The picture as shown, width over height, to within a pixel of 1280.
const shownAspect = 4 / 3;

function probe(file) {
  const out = execFileSync('ffprobe', ['-v', 'error', '-show_entries',
                                       'stream=codec_type,codec_name,profile,level,pix_fmt,width,height,sample_aspect_ratio,sample_rate,channels,start_time',
                                       '-of', 'json', file], {encoding: 'utf8'});
  const streams = {};
  for (const stream of JSON.parse(out).streams) streams[stream.codec_type] = stream;
  return streams;
}

// The file's MIME type with its codecs parameter, from what ffprobe reads;
// what is not as a browser is given it goes into `problems`.
function mimeType(record, streams, problems) {
  const {video, audio} = streams;
  const expect = (what, actual, wanted) => {
    if (actual !== wanted) problems.push(record.file + ': ' + what + ' is ' + actual + ', not ' + wanted);
  };
  expect('the video size', video.width + 'x' + video.height, record.width + 'x' + record.height);
  expect('the pixel format', video.pix_fmt, 'yuv420p');
  expect('the sample aspect ratio', video.sample_aspect_ratio || '1:1', record.aspect);
  expect('the audio rate', audio.sample_rate, '48000');
  expect('the audio channels', audio.channels, 2);
  let type;
  if (record.file.endsWith('.mp4')) {
    expect('the video codec', video.codec_name, 'h264');
    expect('the H.264 profile', video.profile, 'High');
    if (!(video.level > 0 && video.level <= highestLevel))
      problems.push(record.file + ': the H.264 level is ' + video.level / 10 + ', above ' + highestLevel / 10);
    expect('the audio codec', audio.codec_name + ' ' + audio.profile, 'aac LC');
    const level = video.level.toString(16).toUpperCase().padStart(2, '0');
    type = 'video/mp4; codecs="avc1.6400' + level + ', mp4a.40.2"';
  } else {
    expect('the video codec', video.codec_name, 'vp9');
    expect('the audio codec', audio.codec_name, 'opus');
    type = 'video/webm; codecs="vp9, opus"';
  }
  return type;
}

// Frame `index` of `file` as ffmpeg decodes it, 3 bytes a pixel.
function ffmpegFrame(file, index) {
  return execFileSync('ffmpeg', ['-v', 'error', '-i', file, '-vf', 'select=eq(n\\,' + index + ')', '-fps_mode', 'passthrough',
                                 '-frames:v', '1', '-pix_fmt', 'rgb24', '-f', 'rawvideo', '-'], {maxBuffer: 1 << 26});
}

function psnr(rgb, rgba) {
  let squares = 0;
  for (let i = 0, j = 0; i < rgb.length; i += 3, j += 4) {
    for (let c = 0; c < 3; ++c) squares += (rgb[i + c] - rgba[j + c]) ** 2;
  }
  return squares === 0 ? Infinity : 10 * Math.log10(255 * 255 * rgb.length / squares);
}

// In the page: plays the record through an analyser, waits until `seconds`
// have played, then seeks to `frameTime` and draws the frame shown there.
function playInPage(url, seconds, frameTime, width, height) {
  return `new Promise((resolve, reject) => {
    const video = document.createElement('video');
    document.body.appendChild(video);
    const context = new AudioContext();
    const analyser = context.createAnalyser();
    context.createMediaElementSource(video).connect(analyser);
    analyser.connect(context.destination);
    const samples = new Float32Array(analyser.fftSize);
    let peak = 0;
    const listen = setInterval(() => {
      analyser.getFloatTimeDomainData(samples);
      for (const sample of samples) peak = Math.max(peak, Math.abs(sample));
    }, 10);
    video.onerror = () => reject(new Error('the video element failed: ' + (video.error && video.error.message)));
    video.src = ${JSON.stringify(url)};
    video.play().then(() => {
      const watch = setInterval(() => {
        if (video.currentTime < ${seconds}) return;
        clearInterval(watch);
        clearInterval(listen);
        video.pause();
        const played = video.currentTime;
        video.onseeked = () => {
          const canvas = document.createElement('canvas');
          // The frame as coded, pixel for pixel.
          canvas.width = ${width};
          canvas.height = ${height};
          canvas.getContext('2d').drawImage(video, 0, 0, ${width}, ${height});
          resolve({played, peak, width: video.videoWidth, height: video.videoHeight,
                   audioBytes: video.webkitAudioDecodedByteCount, videoBytes: video.webkitVideoDecodedByteCount,
                   frames: video.getVideoPlaybackQuality().totalVideoFrames, picture: canvas.toDataURL('image/png')});
          video.remove();
          context.close();
        };
        video.currentTime = ${frameTime};
      }, 20);
    }, (error) => reject(new Error('play() was refused: ' + error)));
  })`;
}

// Whether Chromium plays the share file's picture coded 4:4:4 (High 4:4:4
// Predictive): what it says of the type, and what playing it gives.
async function fourFourFour(browser, folder) {
  const file = path.join(folder, 'show444.mp4');
  execFileSync('ffmpeg', ['-v', 'error', '-i', path.join(folder, 'show.mp4'), '-c:v', 'libx264', '-profile:v', 'high444',
                          '-pix_fmt', 'yuv444p', '-crf', '16', '-c:a', 'copy', file]);
  const level = probe(file).video.level.toString(16).toUpperCase().padStart(2, '0');
  const type = 'video/mp4; codecs="avc1.F400' + level + ', mp4a.40.2"';
  const support = await browser.evaluate(`[MediaSource.isTypeSupported(${JSON.stringify(type)}),
                                           document.createElement('video').canPlayType(${JSON.stringify(type)})]`);
  let played;
  try {
    const result = await browser.evaluate(playInPage('/show444.mp4', 1.5, 1, 1280, 800));
    played = 'played to ' + result.played.toFixed(3) + ' s, ' + result.frames + ' frames decoded';
  } catch (error) {
    played = 'not played (' + String(error.message || error).split('\n')[0] + ')';
  }
  browser.problems.length = 0;
  return type + ': MediaSource ' + support[0] + ', canPlayType "' + support[1] + '", ' + played;
}

async function main() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'afterglow-records-'));
  fs.writeFileSync(path.join(folder, 'index.html'), '<!doctype html><link rel="icon" href="data:,"><body></body>');
  let browser = null;
  let server = null;
  const failures = [];
  try {
    for (const record of records) {
      execFileSync(native, ['--record', record.file, '--max-seconds', String(recordSeconds), ...record.args],
                   {cwd: folder, stdio: ['ignore', 'ignore', 'inherit']});
      const decoded = execFileSync('ffmpeg', ['-v', 'error', '-i', path.join(folder, record.file), '-f', 'null', '-'],
                                   {encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe']});
      if (decoded !== '') failures.push(record.file + ': ffmpeg says ' + decoded);
    }
    server = await serve(folder);
    browser = await Browser.launch(['--autoplay-policy=no-user-gesture-required']);
    await browser.open(baseUrl(server));
    for (const record of records) {
      const file = path.join(folder, record.file);
      const streams = probe(file);
      const type = mimeType(record, streams, failures);
      const support = await browser.evaluate(`[MediaSource.isTypeSupported(${JSON.stringify(type)}),
                                               document.createElement('video').canPlayType(${JSON.stringify(type)})]`);
      if (!support[0] || support[1] !== 'probably')
        failures.push(record.file + ': Chromium does not take ' + type + ' (' + support.join(', ') + ')');

      const frame = Math.round(1.8 * retraceHz);
      // The middle of the frame's time on screen (WebM's video may begin a
      // few milliseconds in).
      const frameTime = Number(streams.video.start_time) + (frame + 0.5) / retraceHz;
      const result = await browser.evaluate(playInPage('/' + record.file, 1.5, frameTime, record.width, record.height));
      const picture = decodePng(Buffer.from(result.picture.split(',')[1], 'base64'));
      const db = psnr(ffmpegFrame(file, frame), picture.rgba);
      console.log(record.file + ' (' + type + '): shown at ' + result.width + 'x' + result.height + ', played to ' +
                  result.played.toFixed(3) + ' s, ' + result.frames +
                  ' frames, ' + result.videoBytes + ' video and ' + result.audioBytes + ' audio bytes decoded, sound peak ' +
                  result.peak.toFixed(3) + ', frame ' + frame + ' after a seek ' + db.toFixed(1) + ' dB from ffmpeg\'s');
      const check = (ok, what) => {
        if (!ok) failures.push(record.file + ': ' + what);
      };
      check(Math.abs(result.width / result.height - shownAspect) < 1 / 1280,
            'the element shows ' + result.width + 'x' + result.height + ', not 4:3');
      check(result.frames > 0 && result.videoBytes > 0, 'no picture decoded');
      check(result.audioBytes > 0, 'no sound decoded');
      check(result.peak > 0.01, 'the analyser heard nothing (peak ' + result.peak + ')');
      check(db >= samePictureDb, 'the frame shown after the seek is not frame ' + frame + ' (' + db.toFixed(1) + ' dB)');
    }
    console.log('H.264 4:4:4: ' + await fourFourFour(browser, folder));
    failures.push(...browser.problems.map((problem) => 'the page: ' + problem));
  } finally {
    if (browser) await browser.close();
    if (server) server.close();
    fs.rmSync(folder, {recursive: true, force: true});
  }
  if (failures.length) {
    for (const failure of failures) console.log('FAIL ' + failure);
    process.exit(1);
  }
  console.log('both records play with picture and sound');
}

main().catch((error) => {
  console.log('FAIL ' + (error.stack || error));
  process.exit(1);
});
