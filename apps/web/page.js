// The page side of the browser build: the game's options from the address, the loading bar, the
// store's saved copy in IndexedDB (one tab owns it at a time), and what a phone's browser gives
// a game (back button, audio after the first tap, fullscreen and portrait where allowed, sound
// off in a hidden tab, the storage kept once there is progress).
//
// ?autoplay=tap&seed=7 runs as `--autoplay tap --seed 7` would on the desktop; a name in capitals
// that starts with BR_ is the game's environment instead (?BR_RENDER_SCALE=0.5 fixes the scene's
// scale as that variable does on the desktop).
var Module = typeof Module !== 'undefined' ? Module : {};
// Whether a value from the address, read as a path of the page's file system, is in the store's
// folder (/data, kept in IndexedDB) or is that folder. Options and variables that name a file
// (a screenshot, a trace, a recording) are taken from the address, and a link that pointed one at
// the store would write over the player's progress.
function brNamesTheStore(value) {
  var parts = [];
  String(value).split('/').forEach(function (p) {
    if (p === '' || p === '.') return;
    if (p === '..') {
      parts.pop();
    } else {
      parts.push(p);
    }
  });
  return parts.length > 0 && parts[0] === 'data';
}
(function () {
  var query = new URLSearchParams(window.location.search);
  var args = [], environment = {};
  window.brIgnored = [];
  query.forEach(function (value, key) {
    if (brNamesTheStore(value)) {
      window.brIgnored.push(key);
      console.warn('ignored from the address: ' + key + '=' + value + ' names the saved progress');
      return;
    }
    if (/^BR_[A-Z0-9_]+$/.test(key)) {
      environment[key] = value;
      return;
    }
    args.push('--' + key);
    if (value !== '') args.push(value);
  });
  Module.arguments = args;
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    Object.keys(environment).forEach(function (key) { ENV[key] = environment[key]; });
  });
  var scripted = query.has('autoplay');

  // --- loading bar -----------------------------------------------------------------------
    var status = document.getElementById('status');
  var loading = document.getElementById('loading');
  Module.canvas = document.getElementById('canvas');
  // The bar is the page's (index.html counts every byte); the runtime only names its steps.
  Module.setStatus = function (text) {
    if (status && text) status.textContent = text.replace(/\(.*\)/, '').trim() || 'Loading…';
  };
  Module.brFailed = function (message) {
    if (loading) loading.style.display = 'flex';
    if (status) status.textContent = message;
  };
  window.addEventListener('error', function (e) {
    if (window.brLog) window.brLog.push('error: ' + (e.error && e.error.stack ? e.error.stack : e.message));
    Module.brFailed('The game stopped: ' + (e.message || 'error'));
  });

  // --- what the game reports ---------------------------------------------------------------
  window.brLog = [];
  Module.print = function (line) {
    console.log(line);
    window.brLog.push(line);
  };
  Module.printErr = function (line) {
    console.warn(line);
    window.brLog.push(line);
  };
  Module.brHomeShown = function (ms) {
    window.brHomeMs = ms;
    // From the start of the page's load, download included.
    window.brHomePageMs = performance.now();
  };
  Module.brFinished = function (json) {
    document.getElementById('summary').textContent = json;
    window.brSummary = JSON.parse(json);
  };

  // --- the store: SQLite's file in a folder kept in IndexedDB ------------------------------
  // A save copies the folder's changed files into IndexedDB in one transaction. One runs at a
  // time; requests made during a save are served by the next one, started when it ends. A request
  // is acknowledged when the first save that started after it has finished: window.brSaves counts
  // finished saves, window.brSaveWindows keeps each request's milliseconds from the write (the
  // game passes how long ago in its frame that was) to the acknowledgement.
  window.brSaves = 0;
  window.brSaveErrors = 0;
  window.brSaveWindows = [];
  var saving = false, waiting = [], retryMs = 100;
  var stamp = 0;
  // IndexedDB gets only the files whose modification time moved since the last save, and those
  // times are whole milliseconds: a write in the millisecond in which the last save read its file
  // would never be copied. So each save first gives every file a time past any the saved copy
  // holds, and copies them all (the store's file of a few kilobytes, and its log, which every
  // write changes anyway).
  var moveTimes = function (dir) {
    FS.readdir(dir).forEach(function (name) {
      if (name === '.' || name === '..') return;
      var path = dir + '/' + name;
      if (FS.isDir(FS.stat(path).mode)) {
        moveTimes(path);
      } else {
        FS.utime(path, stamp, stamp);
      }
    });
  };
  // What went wrong, in words: the file system's errors carry an errno and no text, IndexedDB's
  // a name and a message.
  var describe = function (err) {
    if (err && err.errno !== undefined) return 'file system error ' + err.errno;
    if (err && (err.name || err.message)) return [err.name, err.message].filter(Boolean).join(': ');
    return String(err);
  };
  var startSave = function () {
    saving = true;
    var covered = waiting;
    waiting = [];
    var t0 = performance.now();
    stamp = Math.max(Date.now(), stamp) + 1;
    moveTimes('/data');
    FS.syncfs(false, function (err) {
      saving = false;
      var now = performance.now();
      window.brLastSaveMs = now - t0;
      if (err) {
        // Not acknowledged: tried again, with these writes and any that came meanwhile, after a
        // pause that grows while it keeps failing.
        Module.printErr('saving the store failed: ' + describe(err));
        window.brSaveErrors++;
        waiting = covered.concat(waiting);
        saving = true;
        setTimeout(startSave, retryMs);
        retryMs = Math.min(retryMs * 2, 5000);
        return;
      }
      retryMs = 100;
      covered.forEach(function (t) {
        if (t !== null) window.brSaveWindows.push(now - t);
      });
      window.brSaves++;
      if (waiting.length) startSave();
    });
  };
  // msSinceWrite: how long ago the game's write was; undefined for a save without one (the tab
  // hidden, the store closed at the end of a run), which is left out of the windows.
  Module.brSaveStore = function (msSinceWrite) {
    if (!Module.brStoreOwner) return;
    waiting.push(msSinceWrite === undefined ? null : performance.now() - msSinceWrite);
    if (!saving) startSave();
  };
  window.brSavePending = function () {
    return saving || waiting.length > 0;
  };
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') Module.brSaveStore();
  });
  window.addEventListener('pagehide', function () {
    Module.brSaveStore();
  });

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    Module.addRunDependency('store');
    if (window.brLoadBar) window.brLoadBar(0.97);
    var loaded = function () {
      if (window.brLoadBar) window.brLoadBar(1);
      Module.removeRunDependency('store');
    };
    var mount = function () {
      Module.brStoreOwner = true;
      FS.mkdir('/data');
      FS.mount(IDBFS, {}, '/data');
      FS.syncfs(true, function (err) {
        if (err) console.warn('loading the store failed: ' + describe(err));
        loaded();
      });
    };
    if (!navigator.locks) {
      mount();
      return;
    }
    // The lock is held for the tab's life: the promise never settles.
    navigator.locks.request('balloon-race-store', { ifAvailable: true }, function (lock) {
      if (!lock) {
        Module.brStoreOwner = false;
        loaded();
        return undefined;
      }
      mount();
      return new Promise(function () {});
    });
  });

  // --- export and import -----------------------------------------------------------------
  // The settings panel's EXPORT hands the game's save file to the player as a download; its
  // IMPORT opens a file picker and writes the chosen file where the game reads it.
  Module.brOfferFile = function (path, name) {
    var text = FS.readFile(path, { encoding: 'utf8' });
    window.brOffered = { name: name, text: text };
    var url = URL.createObjectURL(new Blob([text], { type: 'text/plain' }));
    var a = document.createElement('a');
    a.href = url;
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function () { URL.revokeObjectURL(url); }, 10000);
  };
  Module.brPickFile = function (path) {
    var old = document.getElementById('br-pick');
    if (old) old.remove();
    var input = document.createElement('input');
    input.type = 'file';
    input.id = 'br-pick';
    input.accept = '.txt,text/plain';
    // Out of sight but present, so the picker it opens belongs to the page.
    input.style.cssText = 'position:fixed;left:0;top:0;width:1px;height:1px;opacity:0';
    input.addEventListener('change', function () {
      var file = input.files && input.files[0];
      input.remove();
      if (!file) return;
      file.arrayBuffer().then(function (bytes) {
        FS.writeFile(path, new Uint8Array(bytes));
        Module._br_file_picked();
      });
    });
    document.body.appendChild(input);
    input.click();
  };

  // --- the phone's browser ---------------------------------------------------------------
  // The game's exports exist once the runtime is up; until then (the download, the store's
  // load) the page's own handlers call nothing of the game's.
  var running = false;
  var game = function (name) {
    var f = running && Module['_' + name];
    return typeof f === 'function' ? f : null;
  };
  Module.onRuntimeInitialized = function () {
    running = true;
    if (loading) loading.style.display = 'none';
    if (document.visibilityState === 'hidden') game('br_web_visibility')(1);
  };

  // Back button: the page keeps its history entry (index.html) and hands each use here; a back
  // before the game runs is the back key of nothing yet and is dropped.
  window.brBack = function () {
    var back = game('br_web_back');
    if (back) back();
  };

  // A hidden tab: sound off and the race paused now, from the page's own event (the frame loop
  // does not run in a hidden tab); both come back with the tab.
  var audioContext = function () {
    return Module.SDL2 && Module.SDL2.audioContext;
  };
  window.brAudioSuspends = 0;
  document.addEventListener('visibilitychange', function () {
    var hidden = document.visibilityState === 'hidden';
    var ctx = audioContext();
    if (ctx) {
      if (hidden && ctx.state === 'running') {
        window.brAudioSuspends++;
        ctx.suspend();
      } else if (!hidden && ctx.state === 'suspended' && gestured) {
        ctx.resume();
      }
    }
    var f = game('br_web_visibility');
    if (f) f(hidden ? 1 : 0);
  });

  // Offline play and updates: the deployed site's service worker (scripts/web-site writes it;
  // a plain build has none). A new deploy's worker takes over at once and the next load is
  // the new game.
  if ('serviceWorker' in navigator && window.brVersion) {
    // The game's files are in by now: the worker's own download does not slow the game's.
    navigator.serviceWorker.register('sw.js').then(function (reg) {
      window.brServiceWorker = reg.scope;
    }, function (err) {
      Module.printErr('no offline play: ' + err);
    });
  }

  // Asked once the player has progress worth keeping (the game says when).
  Module.brKeepStorage = function () {
    if (!navigator.storage || !navigator.storage.persist) return;
    navigator.storage.persist().then(function (kept) {
      window.brStoragePersisted = kept;
    }, function () {
      window.brStoragePersisted = false;
    });
  };
  // A phone shows its keyboard only for a real text box: while the game edits a field, an
  // invisible one lies over it and hands each change to the game, which draws the text.
  var box = document.getElementById('type');
  Module.brShowKeyboard = function (text, x, y, w, h, limit) {
    if (!box) return;
    box.value = text;
    box.maxLength = limit > 0 ? limit : 524288;
    box.style.left = x + 'px';
    box.style.top = y + 'px';
    box.style.width = w + 'px';
    box.style.height = h + 'px';
    box.style.display = 'block';
    box.focus();
  };
  Module.brHideKeyboard = function () {
    if (!box) return;
    box.style.display = 'none';
    box.blur();
  };
  if (box) {
    box.addEventListener('input', function () {
      Module.ccall('br_web_set_text', null, ['string'], [box.value]);
    });
    var done = function () {
      if (box.style.display === 'none') return;
      box.style.display = 'none';
      Module.ccall('br_web_end_edit', null, [], []);
    };
    // Keys typed here are the box's: the game's own key handling must not see them twice.
    ['keydown', 'keyup', 'keypress'].forEach(function (type) {
      box.addEventListener(type, function (e) {
        e.stopPropagation();
        if (type === 'keydown' && e.key === 'Enter') done();
      });
    });
    box.addEventListener('blur', done);
  }

  // The first gesture: only the end of a touch or click (touchend, pointerup, click, a key)
  // lets a page start audio and ask for full screen; a start of a touch does not. What is
  // refused is asked again at the next gesture.
  var gestured = false;
  var fullscreenDone = false, fullscreenAsking = false;
  window.brFullscreenAsks = 0;
  var coarse = window.matchMedia && window.matchMedia('(pointer: coarse)').matches;
  var askFullscreen = function () {
    var el = document.documentElement;
    if (fullscreenDone || fullscreenAsking || !coarse || scripted || !el.requestFullscreen) return;
    if (document.fullscreenElement) {
      fullscreenDone = true;
      return;
    }
    fullscreenAsking = true;
    window.brFullscreenAsks++;
    el.requestFullscreen({ navigationUI: 'hide' }).then(function () {
      fullscreenDone = true;
      fullscreenAsking = false;
      if (screen.orientation && screen.orientation.lock) {
        return screen.orientation.lock('portrait').catch(function () {});
      }
      return undefined;
    }, function (err) {
      fullscreenAsking = false;
      window.brFullscreenRefusals = (window.brFullscreenRefusals || 0) + 1;
      Module.printErr('full screen refused (asked again at the next tap): ' + err);
    });
  };
  var onGesture = function () {
    gestured = true;
    var ctx = audioContext();
    if (ctx && ctx.state !== 'running' && document.visibilityState !== 'hidden') {
      ctx.resume().then(function () {
        window.brAudioRunning = true;
      }, function () {});
    }
    askFullscreen();
  };
  ['touchend', 'pointerup', 'click', 'keyup'].forEach(function (type) {
    window.addEventListener(type, onGesture, { capture: true, passive: true });
  });
  // A touch or key wakes a screen drawn slowly at rest at once.
  var wake = function () {
    var f = game('br_web_wake');
    if (f) f();
  };
  ['pointerdown', 'touchstart', 'keydown', 'wheel'].forEach(function (type) {
    window.addEventListener(type, wake, { capture: true, passive: true });
  });
})();
