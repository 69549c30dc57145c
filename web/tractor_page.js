// The page's side of the game, run before the game starts.
//
//   index.html                 the game; saved progress in IndexedDB
//   index.html?data=NAME       the game on a separate saved-progress store
//   index.html?script=URL      a scenario script (same origin only), played
//                              as `tractor script` plays it, lines to the console
//
// It loads the saved progress from IndexedDB before the game's main() runs,
// copies each change back at once, shows the download's progress, and does
// what a phone's browser needs: landscape, full screen, touch, tilt, sound
// unlocked by the first touch, the page hidden as the app paused.
(function () {
  'use strict';
  var query = new URLSearchParams(location.search);
  var loading = document.getElementById('loading');
  var errorBox = document.getElementById('error');

  function fatal(text) {
    console.error(text);
    if (errorBox) {
      errorBox.textContent = text;
      errorBox.style.display = 'block';
    }
  }

  // --------------------------------------------------------- the arguments
  // A store's name becomes a folder name: plain letters, digits, - and _.
  var dataName = query.get('data');
  if (dataName !== null && !/^[A-Za-z0-9_-]{1,64}$/.test(dataName)) {
    fatal('tractor: ?data= takes 1 to 64 letters, digits, "-" or "_"');
    dataName = null;
    Module.tractorRefused = true;
  }
  var scriptParam = query.get('script');
  var scriptUrl = null;
  if (scriptParam !== null) {
    try {
      scriptUrl = new URL(scriptParam, location.href);
    } catch (e) {
      scriptUrl = null;
    }
    // A script drives the whole game: only one this site serves itself.
    if (!scriptUrl || scriptUrl.origin !== location.origin) {
      fatal('tractor: ?script= must name a file on this site');
      scriptUrl = null;
      Module.tractorRefused = true;
    }
  }
  var folder = dataName !== null ? '/data/' + dataName : (scriptParam !== null ? null : '/data/tractor');
  var args = [];
  if (scriptParam !== null) args.push('script', '/script.scn');
  if (folder) args.push('--data', folder);
  var scene = query.get('scene');
  if (scene !== null && /^[0-3]$/.test(scene)) args.push('--scene', scene);
  Module.arguments = args;
  if (Module.tractorRefused) Module.noInitialRun = true;

  // A script's run ends with its exit code; tests read it here.
  Module.tractorScriptDone = function (code) {
    Module.tractorExitCode = code;
    if (loading) loading.style.display = 'none';
  };

  // --------------------------------------------------- the download's bar
  Module.setStatus = function (text) {
    if (!loading) return;
    var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
    var fill = loading.querySelector('.fill');
    if (m && fill) fill.style.width = (100 * Number(m[1]) / Math.max(1, Number(m[2]))) + '%';
    var what = loading.querySelector('.what');
    if (what && text) what.textContent = text.replace(/\s*\(.*\)$/, '');
  };

  // ------------------------------------------------------- saved progress
  // The game's files live in memory (MEMFS); /data is mirrored to IndexedDB.
  // Each change is copied over at once, one copy at a time (a change during
  // a copy makes another afterwards). Until its copy lands, each saved value
  // is also kept in localStorage, which the browser writes synchronously and
  // keeps when the tab is closed at once; the next visit writes those values
  // back (engine::durable::restorePending).
  var journalKey = 'tractor-unsaved:' + (folder || '');
  function readJournal() {
    try {
      return JSON.parse(localStorage.getItem(journalKey) || '{}') || {};
    } catch (e) {
      return {};
    }
  }
  var store = {
    journal: {},
    generation: 0,
    syncing: false,
    again: false,
    copies: [], // ms from a change to its copy landing in IndexedDB
    changedAt: 0,
    saveJournal: function () {
      try {
        if (Object.keys(store.journal).length) localStorage.setItem(journalKey, JSON.stringify(store.journal));
        else localStorage.removeItem(journalKey);
      } catch (e) {
        // No localStorage (some private modes): IndexedDB alone keeps the values.
      }
    },
    wrote: function (key, text) {
      if (!folder || folder.indexOf('/data/') !== 0) return;
      store.journal[key] = [++store.generation, text];
      store.saveJournal();
      store.changed();
    },
    changed: function () {
      if (!folder || folder.indexOf('/data/') !== 0) return;
      if (!store.changedAt) store.changedAt = performance.now();
      if (store.syncing) {
        store.again = true;
        return;
      }
      store.copy();
    },
    copy: function () {
      store.syncing = true;
      var upTo = store.generation;
      var since = store.changedAt;
      store.changedAt = 0;
      FS.syncfs(false, function (err) {
        store.syncing = false;
        if (err) {
          console.error('Saved progress could not be copied to IndexedDB: ' + err);
        } else {
          store.copies.push(performance.now() - since);
          for (var k in store.journal) if (store.journal[k][0] <= upTo) delete store.journal[k];
          store.saveJournal();
        }
        if (store.again) {
          store.again = false;
          store.changedAt = store.changedAt || performance.now();
          store.copy();
        }
      });
    },
    pending: function () {
      var lines = [];
      var old = readJournal();
      for (var k in old) lines.push(k + '\t' + old[k][1]);
      return lines.join('\n');
    },
    idle: function () {
      return !store.syncing && !store.again && Object.keys(store.journal).length === 0;
    }
  };
  Module.tractorStore = store;

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir('/data');
    FS.mount(IDBFS, {}, '/data');
    addRunDependency('tractor-data');
    FS.syncfs(true, function (err) {
      if (err) console.error('Saved progress could not be read from IndexedDB: ' + err);
      if (folder) {
        try {
          FS.mkdir(folder);
        } catch (e) {
          // there already
        }
      }
      removeRunDependency('tractor-data');
    });
    if (scriptParam !== null && Module.tractorRefused) {
      console.log('runner: cannot read ' + scriptParam);
      Module.tractorScriptDone(2);
    } else if (scriptParam !== null) {
      addRunDependency('tractor-script');
      var failed = function (why) {
        console.log('runner: cannot read ' + scriptParam + (why ? ' (' + why + ')' : ''));
        Module.tractorScriptDone(2);
      };
      if (!scriptUrl) {
        failed('not on this site');
        return;
      }
      fetch(scriptUrl.href, { credentials: 'same-origin' }).then(function (r) {
        if (!r.ok) throw new Error('HTTP ' + r.status);
        return r.text();
      }).then(function (text) {
        FS.writeFile('/script.scn', text);
        removeRunDependency('tractor-script');
      }, function (e) {
        failed(String(e && e.message || e));
      });
    }
  });

  // ------------------------------------------------------ figures, frames
  // Times in ms from navigation; a benchmark and the tests read them.
  var figures = { frames: 0, frameMs: [], engineMs: [], firstFrame: 0, sceneShown: {} };
  Module.tractorFigures = figures;
  Module.tractorFrame = function (frameMs, engineMs, scene) {
    if (!figures.firstFrame) {
      figures.firstFrame = performance.now();
      if (loading) loading.style.display = 'none';
    }
    figures.frames++;
    if (figures.frameMs.length < 20000) {
      figures.frameMs.push(frameMs);
      figures.engineMs.push(engineMs);
    }
    if (!(scene in figures.sceneShown)) figures.sceneShown[scene] = performance.now();
  };

  // ------------------------------------------------------ the phone's page
  var canvas = Module.canvas;
  var safe = document.getElementById('safe');
  function reportInsets() {
    if (!safe || !canvas || !Module._tractor_set_insets || !canvas.clientWidth) return;
    var cs = getComputedStyle(safe);
    var k = canvas.width / canvas.clientWidth;
    Module._tractor_set_insets(parseFloat(cs.paddingLeft) * k, parseFloat(cs.paddingRight) * k,
                               parseFloat(cs.paddingTop) * k, parseFloat(cs.paddingBottom) * k);
  }
  window.addEventListener('resize', function () { setTimeout(reportInsets, 50); });
  Module.postRun = Module.postRun || [];
  Module.postRun.push(function () { setTimeout(reportInsets, 100); });

  // Tilt: the device's gravity turned into the screen's axes, in g, the way
  // the game reads an accelerometer (upright in landscape: 0, -1, 0).
  function onMotion(e) {
    var g = e.accelerationIncludingGravity;
    if (!g || g.x === null || !Module._tractor_set_tilt) return;
    var angle = (screen.orientation && screen.orientation.angle) || window.orientation || 0;
    var a = angle * Math.PI / 180;
    var sx = g.x * Math.cos(a) - g.y * Math.sin(a);
    var sy = g.x * Math.sin(a) + g.y * Math.cos(a);
    Module._tractor_set_tilt(-sx / 9.81, -sy / 9.81, -g.z / 9.81);
  }
  var motionOn = false;
  function startMotion() {
    if (motionOn || typeof DeviceMotionEvent === 'undefined') return;
    motionOn = true;
    // iOS asks the player first, and only from a touch.
    if (typeof DeviceMotionEvent.requestPermission === 'function') {
      DeviceMotionEvent.requestPermission().then(function (state) {
        if (state === 'granted') window.addEventListener('devicemotion', onMotion);
      }, function () {});
    } else {
      window.addEventListener('devicemotion', onMotion);
    }
  }

  // The first touch may do what browsers keep for a person's gesture: sound,
  // full screen with the landscape lock, the motion permission.
  var unlocked = false;
  function firstGesture() {
    if (unlocked) return;
    unlocked = true;
    startMotion();
    var sdl = Module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state === 'suspended') sdl.audioContext.resume();
    var touchy = window.matchMedia && window.matchMedia('(pointer: coarse)').matches;
    if (touchy && document.documentElement.requestFullscreen && !document.fullscreenElement) {
      document.documentElement.requestFullscreen({ navigationUI: 'hide' }).then(function () {
        if (screen.orientation && screen.orientation.lock) return screen.orientation.lock('landscape');
      }).catch(function () {
        // Not allowed here (desktop, iOS): the portrait notice still asks.
      });
    }
  }
  ['touchend', 'pointerup', 'keydown'].forEach(function (t) {
    window.addEventListener(t, firstGesture, { capture: true, passive: true });
  });
  // No page scroll, zoom or text selection from a drag on the game.
  ['touchstart', 'touchmove', 'gesturestart'].forEach(function (t) {
    document.addEventListener(t, function (e) {
      if (e.target === canvas) e.preventDefault();
    }, { passive: false });
  });

  // The page hidden (another tab, the phone's home screen) is the app paused.
  function visibility() {
    if (Module._tractor_page_hidden) Module._tractor_page_hidden(document.hidden ? 1 : 0);
    if (document.hidden && Module.tractorStore) Module.tractorStore.changed();
  }
  document.addEventListener('visibilitychange', visibility);
  window.addEventListener('pagehide', function () {
    if (Module.tractorStore && !Module.tractorStore.idle()) Module.tractorStore.changed();
  });
})();
