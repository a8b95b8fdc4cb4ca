// The page around the game: loading progress, messages when the game cannot
// run, the fullscreen button, the game's sound output, the store in
// IndexedDB, pausing when the page is hidden, the screen's safe area,
// density and touch, the back gesture, the screen kept awake in play, and
// the offline copy (sw.js). The game itself is rotorstorm.js and .wasm.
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

  // The game's sound: one context, and a player of the frames the game
  // mixes each animation frame (mono, at the context's rate), kept a
  // little more than a frame or two ahead of the sound card. The player is
  // an AudioWorklet (sound-worklet.js), or where the page has none (plain
  // http to another machine) a script processor with the same queue.
  const sound = {
    context: null,
    node: null,        // the player
    kind: 'none',      // 'worklet', 'script' or 'none'
    post: null,        // hands a chunk (or 'clear') to the player, once it is ready
    written: 0,        // frames handed over since `since`
    since: 0,          // context time the count starts from
    interval: 1 / 60,  // seconds between the game's turns, smoothed
    lastTurn: 0,
    paused: false,     // the game is away (hidden): no sound, gestures or not
    unlocked: false,   // the context ran once: it may resume without a gesture

    open() {
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return 0;
      if (!this.context) {
        try {
          this.context = new Context({ latencyHint: 'interactive' });
        } catch (e) {
          console.warn('rotorstorm: no sound (' + e.message + ')');
          return 0;
        }
        this.context.addEventListener('statechange', () => {
          if (this.context.state === 'running') this.unlocked = true;
        });
        this.startPlayer();
      }
      this.close();
      return this.context.sampleRate;
    },
    async startPlayer() {
      const ctx = this.context;
      let node = null;
      try {
        if (!ctx.audioWorklet || !window.AudioWorkletNode) throw new Error('no AudioWorklet');
        await ctx.audioWorklet.addModule('sound-worklet.js');
        node = new AudioWorkletNode(ctx, 'rotorstorm-sound', { numberOfInputs: 0, outputChannelCount: [2] });
        this.post = (chunk) => node.port.postMessage(chunk, chunk === 'clear' ? [] : [chunk.buffer]);
        this.kind = 'worklet';
      } catch (e) {
        await new Promise((done, fail) => {
          const script = document.createElement('script');
          script.src = 'sound-worklet.js';
          script.onload = done;
          script.onerror = () => fail(new Error('sound-worklet.js did not load'));
          document.head.appendChild(script);
        }).catch((why) => console.warn('rotorstorm: no sound (' + why.message + ')'));
        if (!window.RotorstormFrameQueue) return;
        const queue = new RotorstormFrameQueue();
        node = ctx.createScriptProcessor(1024, 0, 2);
        node.onaudioprocess = (ev) => {
          const out = ev.outputBuffer;
          queue.read([out.getChannelData(0), out.getChannelData(1)]);
        };
        this.post = (chunk) => queue.take(chunk);
        this.kind = 'script';
      }
      node.connect(ctx.destination);
      this.node = node;
    },
    // Frames ahead of the sound card: handed over minus played.
    ahead() {
      const played = (this.context.currentTime - this.since) * this.context.sampleRate;
      if (played > this.written) {  // it ran dry: count afresh from now
        this.since = this.context.currentTime;
        this.written = 0;
      }
      return this.written - Math.max(0, played);
    },
    // Frames the game should mix this turn (none before the player is ready).
    wanted() {
      const now = performance.now() / 1000;
      const turn = now - this.lastTurn;
      this.lastTurn = now;
      if (turn > 0 && turn < 1) this.interval += (turn - this.interval) * 0.1;
      if (!this.post || this.context.state !== 'running') return 0;
      const seconds = Math.min(0.3, Math.max(0.05, 2.5 * this.interval + 0.02));
      return Math.max(0, Math.round(seconds * this.context.sampleRate - this.ahead()));
    },
    queue(chunk) {
      this.written += chunk.length;
      this.post(chunk);
    },
    close() {
      if (this.post) this.post('clear');
      this.written = 0;
      this.since = this.context ? this.context.currentTime : 0;
    },
    pause(paused) {
      this.paused = paused;
      if (!this.context) return;
      if (paused) this.context.suspend();
      else if (this.unlocked) this.context.resume();
    },
    // Browsers keep sound off until the player touches or presses something.
    unlock() {
      if (this.context && !this.paused && this.context.state === 'suspended') this.context.resume();
    },
    state() {
      return { state: this.context ? this.context.state : 'none', kind: this.kind };
    },
  };
  for (const type of ['pointerdown', 'touchend', 'keydown'])
    window.addEventListener(type, () => sound.unlock(), { capture: true });

  // Fullscreen, where the browser has it (not on every phone).
  const root = document.documentElement;
  const requestFullscreen = root.requestFullscreen || root.webkitRequestFullscreen;
  function fullscreenNow() {
    return !!(document.fullscreenElement || document.webkitFullscreenElement);
  }
  // An installed copy started full screen has nothing to offer.
  const startedFullscreen = matchMedia('(display-mode: fullscreen)');
  function updateFullscreenButton() {
    fullscreenButton.hidden = failed || !requestFullscreen || fullscreenNow() || startedFullscreen.matches ||
                              !loading.hidden;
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

  // Hidden, the game pauses (its sound too) and its store is copied back;
  // shown again in the middle of play, it opens its pause menu.
  function pageHidden(hidden) {
    if (running) Module._rs_web_page_hidden(hidden ? 1 : 0);
    if (!hidden) keepAwake(playing);
  }
  window.addEventListener('pagehide', () => pageHidden(true));
  window.addEventListener('pageshow', () => pageHidden(document.visibilityState === 'hidden'));
  document.addEventListener('visibilitychange', () => pageHidden(document.visibilityState === 'hidden'));

  // The screen as the game lays out for it: the safe area (the notch, the
  // rounded corners, the gesture bar: CSS env(safe-area-inset-*)) and the
  // density in drawable pixels, and whether a finger is the pointer. Told
  // when the game starts and again at once on every resize or turn.
  const insets = document.createElement('div');
  insets.style.cssText = 'position:fixed;visibility:hidden;pointer-events:none;' +
    'padding:env(safe-area-inset-top) env(safe-area-inset-right) env(safe-area-inset-bottom) env(safe-area-inset-left)';
  document.body.appendChild(insets);
  const coarse = matchMedia('(pointer: coarse)');
  function reportScreen() {
    if (!running) return;
    const css = getComputedStyle(insets), ratio = window.devicePixelRatio || 1;
    const px = (v) => (parseFloat(v) || 0) * ratio;
    Module._rs_web_screen(160 * ratio, px(css.paddingLeft), px(css.paddingRight), px(css.paddingBottom),
                          px(css.paddingTop), coarse.matches ? 1 : 0);
  }
  window.addEventListener('resize', reportScreen);
  window.addEventListener('orientationchange', reportScreen);
  if (window.visualViewport) visualViewport.addEventListener('resize', reportScreen);
  if (screen.orientation) screen.orientation.addEventListener('change', reportScreen);
  coarse.addEventListener('change', reportScreen);

  // The back gesture: while the game is away from its title (a replay, a
  // panel, play) the page keeps a history entry of its own, and going back
  // from it is the game's back key.
  let trapped = false;
  function awayFromHome(away) {
    if (away && !trapped) {
      history.pushState({ rotorstorm: 'away' }, '');
      trapped = true;
    }
  }
  window.addEventListener('popstate', () => {
    trapped = false;
    if (running && Module._rs_web_back()) awayFromHome(true);
  });

  // The screen stays on while a run is played or watched.
  let playing = false, wakeLock = null, asking = false;
  async function keepAwake(on) {
    playing = on;
    if (!('wakeLock' in navigator)) return;
    if (on && !wakeLock && !asking && document.visibilityState === 'visible') {
      asking = true;
      try {
        const lock = await navigator.wakeLock.request('screen');
        lock.addEventListener('release', () => { if (wakeLock === lock) wakeLock = null; });
        wakeLock = lock;
        if (!playing) lock.release();
      } catch (e) {
        // Refused (battery saver, no permission): the screen may dim.
      }
      asking = false;
    } else if (!on && wakeLock) {
      wakeLock.release();
    }
  }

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
    rsScreen: reportScreen,
    rsSound: sound,
    rsAway: awayFromHome,
    rsPlaying: keepAwake,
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
    // The sound output: its context's state and its player.
    sound: () => sound.state(),
    // Whether the screen is being kept awake.
    awake: () => !!wakeLock,
  };

  // The offline copy: sw.js keeps the files of this version. An update it
  // fetched on an earlier visit takes over before the game loads (so a page
  // never mixes two versions), and the page starts again from it.
  async function takeUpdate() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return false;
    const reg = await navigator.serviceWorker.getRegistration().catch(() => null);
    if (!reg || !reg.waiting || !navigator.serviceWorker.controller) return false;
    const changed = new Promise((done) => navigator.serviceWorker.addEventListener('controllerchange', done));
    reg.waiting.postMessage('take-over');
    await Promise.race([changed, new Promise((done) => setTimeout(done, 3000))]);
    location.reload();
    return true;
  }
  function keepOffline() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
    navigator.serviceWorker.register('sw.js').catch((e) =>
      console.warn('rotorstorm: no offline copy (' + e.message + ')'));
  }

  function loadGame() {
    progress(0, 'Loading');
    const script = document.createElement('script');
    script.src = 'rotorstorm.js';
    script.async = true;
    script.onerror = () => showMessage('Rotorstorm could not be loaded. Check the connection and reload.');
    document.body.appendChild(script);
    keepOffline();
  }
  takeUpdate().then((reloading) => { if (!reloading) loadGame(); }, loadGame);
})();
