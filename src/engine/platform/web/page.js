// The page around the game: loading progress, messages when the game cannot
// run, the fullscreen button, sound unlocking, the store in IndexedDB, and
// pausing when the page is hidden. The game itself is rotorstorm.js and .wasm.
'use strict';

(function () {
  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const barFill = document.getElementById('bar-fill');
  const loadingText = document.getElementById('loading-text');
  const message = document.getElementById('message');
  const messageText = document.getElementById('message-text');
  const fullscreenButton = document.getElementById('fullscreen');
  const STORE_DIR = '/store';  // the game's data folder (store, best runs, replays), kept in IndexedDB

  let lastError = '';
  let failed = false;
  let running = false;  // the game's functions may be called

  function showMessage(text) {
    failed = true;
    loading.hidden = true;
    fullscreenButton.hidden = true;
    canvas.style.visibility = 'hidden';
    messageText.textContent = text;
    message.hidden = false;
  }

  function hasWebGL2() {
    try {
      return !!document.createElement('canvas').getContext('webgl2');
    } catch (e) {
      return false;
    }
  }

  if (!hasWebGL2()) {
    showMessage('Rotorstorm needs WebGL 2, which this browser does not offer or has ' +
                'switched off. Try a current Chrome, Firefox, Safari or Edge, and check ' +
                'that hardware acceleration is on.');
    return;
  }

  // The page never scrolls, zooms or opens menus under a finger.
  const noDefault = (e) => e.preventDefault();
  document.addEventListener('touchmove', noDefault, { passive: false });
  document.addEventListener('gesturestart', noDefault);
  document.addEventListener('dblclick', noDefault);
  canvas.addEventListener('contextmenu', noDefault);
  canvas.addEventListener('webglcontextlost', (e) => {
    e.preventDefault();
    showMessage('The graphics device was lost. Reload the page to play on.');
  });

  // Browsers keep sound off until the player touches or presses something.
  function unlockAudio() {
    const ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state === 'suspended') ctx.resume();
  }
  for (const type of ['pointerdown', 'touchend', 'keydown'])
    window.addEventListener(type, unlockAudio, { capture: true });

  // Fullscreen, where the browser has it (not on every phone).
  const root = document.documentElement;
  const requestFullscreen = root.requestFullscreen || root.webkitRequestFullscreen;
  function fullscreenNow() {
    return !!(document.fullscreenElement || document.webkitFullscreenElement);
  }
  function updateFullscreenButton() {
    fullscreenButton.hidden = failed || !requestFullscreen || fullscreenNow() || !loading.hidden;
  }
  fullscreenButton.addEventListener('click', () => {
    const p = requestFullscreen.call(root, { navigationUI: 'hide' });
    if (p && p.catch) p.catch(() => {});
    canvas.focus();
  });
  document.addEventListener('fullscreenchange', updateFullscreenButton);
  document.addEventListener('webkitfullscreenchange', updateFullscreenButton);

  // The data folder lives in IndexedDB: read before the game starts,
  // written back when the game says its files changed and when the page
  // goes away.
  let syncing = false, syncAgain = false;
  function syncStore() {
    if (syncing) {
      syncAgain = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, (err) => {
      syncing = false;
      if (err) console.warn('rotorstorm: the saved data could not be written: ' + err);
      if (syncAgain) {
        syncAgain = false;
        syncStore();
      }
    });
  }

  function mountStore() {
    FS.mkdir(STORE_DIR);
    FS.mount(IDBFS, {}, STORE_DIR);
    addRunDependency('store');
    FS.syncfs(true, (err) => {
      // Without IndexedDB (private modes) the game plays with a store in memory.
      if (err) console.warn('rotorstorm: no saved data (' + err + '); playing without it');
      removeRunDependency('store');
    });
  }

  // Hidden, the game pauses and its store is copied back; shown, it goes on.
  function pageHidden(hidden) {
    if (running) Module._rs_web_page_hidden(hidden ? 1 : 0);
  }
  window.addEventListener('pagehide', () => pageHidden(true));
  window.addEventListener('pageshow', () => pageHidden(document.visibilityState === 'hidden'));
  document.addEventListener('visibilitychange', () => pageHidden(document.visibilityState === 'hidden'));

  function progress(fraction, text) {
    barFill.style.width = Math.round(100 * Math.max(0, Math.min(1, fraction))) + '%';
    loadingText.textContent = text;
  }

  // The page's query passes options to the game: "?bot&seed=3" is
  // "--bot --seed 3", "?attract-after=2" "--attract-after 2".
  const args = ['--data-dir', STORE_DIR];
  for (const [key, value] of new URLSearchParams(location.search)) {
    args.push('--' + key);
    if (value !== '') args.push(value);
  }

  window.Module = {
    canvas: canvas,
    arguments: args,
    preRun: [mountStore],
    print: (line) => console.log(line),
    printErr: (line) => {
      lastError = line.replace(/^rotorstorm: (error: )?/, '');
      if (/^rotorstorm: error:/.test(line)) console.error(line);
      else if (/^rotorstorm: warning:/.test(line)) console.warn(line);
      else console.log(line);
    },
    // The data package reports "Downloading data... (done/total)".
    setStatus: (text) => {
      if (failed) return;
      const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text);
      if (m) progress(Number(m[1]) / Number(m[2]), 'Loading ' + Math.round(100 * m[1] / m[2]) + ' %');
      else if (text) progress(1, 'Starting');
    },
    onAbort: (what) => {
      showMessage('Rotorstorm stopped: ' + (lastError || what || 'unknown error') +
                  '. Reload the page to try again.');
    },
    onExit: (status) => {
      if (status === 0) return;
      const why = lastError || 'exit status ' + status;
      console.error('rotorstorm: could not start: ' + why);
      showMessage('Rotorstorm could not start: ' + why + '.');
    },
    onRuntimeInitialized: () => {
      running = true;
    },
    // Called by the game.
    rsSyncStore: syncStore,
    rsFirstFrame: () => {
      loading.hidden = true;
      updateFullscreenButton();
      canvas.focus();
    },
  };

  window.addEventListener('error', (e) => {
    if (!failed && loading.hidden === false) showMessage('Rotorstorm could not start: ' + e.message + '.');
  });

  // A small hook for tests and the curious: the game's state as JSON.
  window.rotorstorm = {
    state: () => (running ? JSON.parse(UTF8ToString(Module._rs_web_state())) : null),
    // True while the store is being copied to IndexedDB.
    saving: () => syncing,
  };

  progress(0, 'Loading');
  const script = document.createElement('script');
  script.src = 'rotorstorm.js';
  script.async = true;
  script.onerror = () => showMessage('Rotorstorm could not be loaded. Check the connection and reload.');
  document.body.appendChild(script);
})();
