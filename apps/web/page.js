// The page side of the browser build: the game's options from the address, the loading bar, the
// store's saved copy in IndexedDB (one tab owns it at a time), and what a phone's browser gives
// a game (back button, audio after the first tap, fullscreen and portrait where allowed).
//
// ?autoplay=tap&seed=7 runs as `--autoplay tap --seed 7` would on the desktop.
var Module = typeof Module !== 'undefined' ? Module : {};
(function () {
  var query = new URLSearchParams(window.location.search);
  var args = [];
  query.forEach(function (value, key) {
    args.push('--' + key);
    if (value !== '') args.push(value);
  });
  Module.arguments = args;
  var scripted = query.has('autoplay');

  // --- loading bar -----------------------------------------------------------------------
  var fill = document.getElementById('fill');
  var status = document.getElementById('status');
  var loading = document.getElementById('loading');
  Module.canvas = document.getElementById('canvas');
  Module.setStatus = function (text) {
    var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
    if (m && fill) fill.style.width = (100 * Number(m[1]) / Number(m[2])).toFixed(1) + '%';
    if (status && text) status.textContent = text.replace(/\(.*\)/, '').trim() || 'Loading…';
  };
  Module.onRuntimeInitialized = function () {
    if (loading) loading.style.display = 'none';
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
        Module.printErr('saving the store failed: ' + err);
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
    var loaded = function () {
      Module.removeRunDependency('store');
    };
    var mount = function () {
      Module.brStoreOwner = true;
      FS.mkdir('/data');
      FS.mount(IDBFS, {}, '/data');
      FS.syncfs(true, function (err) {
        if (err) console.warn('loading the store failed: ' + err);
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
  // Back button: one history entry of our own, put back each time it is used.
  history.pushState({ game: 1 }, '');
  window.addEventListener('popstate', function () {
    if (Module._br_web_back) Module._br_web_back();
    history.pushState({ game: 1 }, '');
  });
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

  var firstTap = true;
  var onFirstTap = function () {
    // Browsers start audio only after a gesture.
    if (Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state !== 'running') {
      Module.SDL2.audioContext.resume();
    }
    if (!firstTap) return;
    firstTap = false;
    var coarse = window.matchMedia && window.matchMedia('(pointer: coarse)').matches;
    var el = document.documentElement;
    if (coarse && !scripted && el.requestFullscreen) {
      el.requestFullscreen({ navigationUI: 'hide' }).then(function () {
        if (screen.orientation && screen.orientation.lock) {
          return screen.orientation.lock('portrait');
        }
        return undefined;
      }).catch(function () {});
    }
  };
  ['touchstart', 'mousedown', 'keydown'].forEach(function (type) {
    window.addEventListener(type, onFirstTap, { capture: true, passive: true });
  });
})();
