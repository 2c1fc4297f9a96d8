#!/usr/bin/env python3
"""The browser build in headless Chromium at a phone's size (360x740 CSS pixels, 2x, touch), with
a phone's autoplay rule: sound only after a gesture.

Usage: browser_test.py WEB_BUILD_DIR [NATIVE_SUMMARY_JSON [TEST_NAME...]]
Serves WEB_BUILD_DIR/site with scripts/web-serve on a free localhost port, drives Debian's
chromium through chromedriver, and writes screenshots to $BR_WEB_SHOTS (default
WEB_BUILD_DIR/shots). With NATIVE_SUMMARY_JSON (the
desktop build's `--headless --autoplay --seed 7` line) the browser's seeded race must end the same.
"""
import importlib.machinery
import importlib.util
import base64
import json
import os
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time
import unittest

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.actions import interaction
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.actions.pointer_input import PointerInput

BUILD = None
NATIVE = None
# The desktop build, which makes the file the browser imports and takes back the one it exports.
DESKTOP = os.environ.get('BR_DESKTOP_GAME', os.path.join(
    os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))), 'build',
    'balloon_race'))
SHOTS = None
# A phone's viewport: 360x740 CSS pixels. The touch race renders at a phone's 2 device pixels per
# CSS pixel; the other races at 1 (a software GL renders each frame).
WIDTH, HEIGHT = 360, 740
# Wall-clock bounds of waiting (the race itself runs in fixed frames): generous for a loaded CI.
LOAD_TIMEOUT = 120
# Taps on a setting in the test that kills the browser: each is one write to the store.
FLIPS = 25
RACE_TIMEOUT = 600
# No wait for a condition gives up sooner than this: a busy machine may stall a page for seconds.
MIN_WAIT = 60


class WaitedTooLong(AssertionError):
    pass


def wait_until(check, bound, what, pause):
    """Calls check() until it gives a true value, and returns that value; raises WaitedTooLong
    naming `what` after max(bound, MIN_WAIT) seconds. pause() blocks until something may have
    changed (a page's next frame). Nothing is timed: the bound only keeps a broken run from
    hanging."""
    end = time.monotonic() + max(bound, MIN_WAIT)
    while True:
        v = check()
        if v:
            return v
        if time.monotonic() > end:
            raise WaitedTooLong(what)
        pause()


def platform_refreshes(hz, fps):
    """What the game's RefreshesPerFrame gives (engine/platform/frame_pacing.cpp)."""
    n = max(1, int(hz / fps + 0.5))
    return n + 1 if hz / n > fps * 1.05 else n


def load_server():
    """scripts/web-serve: the server play-web runs (precompressed files, cache headers)."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'scripts',
                        'web-serve')
    loader = importlib.machinery.SourceFileLoader('web_serve', path)
    module = importlib.util.module_from_spec(importlib.util.spec_from_loader('web_serve', loader))
    loader.exec_module(module)
    return module


web_serve = load_server()


def serve(directory):
    return web_serve.start(directory)


def browser(profile, ratio, size=(WIDTH, HEIGHT)):
    o = webdriver.ChromeOptions()
    for a in ('--headless=new', '--no-sandbox', '--disable-dev-shm-usage', '--mute-audio',
              '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
              '--autoplay-policy=document-user-activation-required',
              '--user-data-dir=' + profile):
        o.add_argument(a)
    o.add_experimental_option('mobileEmulation', {'deviceMetrics': {
        'width': size[0], 'height': size[1], 'pixelRatio': ratio, 'touch': True}})
    return webdriver.Chrome(service=Service('/usr/bin/chromedriver'), options=o)


def children_of(pid):
    """Every live descendant of pid, read from /proc."""
    parents = {}
    for entry in os.listdir('/proc'):
        if not entry.isdigit():
            continue
        try:
            with open('/proc/%s/stat' % entry) as f:
                stat = f.read()
        except OSError:
            continue
        # The name may hold spaces and parentheses: the fields after the last ')' are plain.
        parents.setdefault(int(stat[stat.rindex(')') + 2:].split()[1]), []).append(int(entry))
    out, todo = [], [pid]
    while todo:
        for child in parents.get(todo.pop(), []):
            out.append(child)
            todo.append(child)
    return out


def kill_browser(driver):
    """SIGKILLs the Chromium that chromedriver started, with every process under it (no clean
    quit: nothing gets to flush), then stops chromedriver."""
    tree = children_of(driver.service.process.pid)
    if not tree:
        raise AssertionError('no browser process under chromedriver')
    for pid in tree:
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    # Each process's pidfd turns readable when it has ended (a zombie has).
    fds = []
    for pid in tree:
        try:
            fds.append(os.pidfd_open(pid))
        except ProcessLookupError:
            pass
    try:
        end = time.monotonic() + MIN_WAIT
        left = list(fds)
        while left:
            ready, _, _ = select.select(left, [], [], max(0.0, end - time.monotonic()))
            if not ready:
                raise AssertionError('the browser outlived SIGKILL')
            left = [fd for fd in left if fd not in ready]
    finally:
        for fd in fds:
            os.close(fd)
    driver.service.stop()
    driver.command_executor.close()


class Page:
    """One tab of the game: waits on what the page reports, taps where a player would."""

    def __init__(self, driver, base):
        self.d = driver
        self.base = base

    def open(self, query=''):
        self.d.get(self.base + query)

    def js(self, script):
        return self.d.execute_script(script)

    def log(self):
        return self.js('return window.brLog || []') or []

    def next_frame(self):
        """Until the page's next animation frame (at once in a hidden tab, which draws none)."""
        self.d.execute_async_script(
            'var done = arguments[arguments.length - 1];'
            'if (document.hidden) done(); else requestAnimationFrame(function () { done(); });')

    def frames(self):
        return self.js("return Module.ccall('br_web_frames', 'number', [], [])")

    def wait(self, script, timeout, what):
        def check():
            v = self.js(script)
            if v:
                return v
            errors = [l for l in self.log() if l.startswith('error:') or 'Aborted' in l]
            if errors:
                raise AssertionError(what + ': the game stopped: ' + '\n'.join(errors))
            return None

        try:
            return wait_until(check, timeout, what, self.next_frame)
        except WaitedTooLong:
            raise AssertionError('%s did not happen in %ds; log: %s'
                                 % (what, max(timeout, MIN_WAIT), self.log()[-15:])) from None

    def wait_home(self):
        return self.wait('return window.brHomeMs', LOAD_TIMEOUT, 'the home screen')

    def wait_summary(self, timeout=RACE_TIMEOUT):
        s = self.wait('return window.brSummary', timeout, 'the end of the run')
        self.wait_saved()
        return s

    def wait_saved(self):
        """Until every write the game asked to save is acknowledged by IndexedDB (the game asks
        before it reports the end of its run)."""
        self.wait('return !window.brSavePending()', 30, 'saving the store')
        self.check_no_save_errors()

    def check_no_save_errors(self):
        errors = self.js('return window.brSaveErrors')
        if errors:
            raise AssertionError('%d saves failed; log: %s' % (errors, self.log()[-15:]))

    def locate(self, name):
        text = self.js("return Module.ccall('br_web_locate', 'string', ['string'], [arguments[0]])"
                       .replace('arguments[0]', json.dumps(name)))
        return json.loads(text) if text else None

    def tap(self, x, y):
        finger = PointerInput(interaction.POINTER_TOUCH, 'finger')
        actions = ActionBuilder(self.d, mouse=finger)
        actions.pointer_action.move_to_location(int(x), int(y)).pointer_down().pause(0.1) \
            .pointer_up()
        actions.perform()

    def tap_button(self, name):
        where = self.wait("return Module.ccall('br_web_locate', 'string', ['string'], [%s])"
                          % json.dumps(name), 30, 'button ' + name)
        x, y = json.loads(where)
        self.tap(x, y)

    def frames(self):
        return self.js("return Module.ccall('br_web_frames', 'number', [], [])")

    def wait_frames(self, count, what):
        """Until the game has run `count` more frames."""
        start = self.frames()
        self.wait('return Module.ccall("br_web_frames", "number", [], []) >= %d' % (start + count),
                  60, what)

    def colours(self):
        """Distinct colours (4 bits a channel) in a screenshot of the page: a drawn screen has
        hundreds, a lost context's blank canvas one or two."""
        png = self.d.get_screenshot_as_base64()
        return self.d.execute_async_script("""
            var done = arguments[arguments.length - 1];
            var im = new Image();
            im.onload = function () {
              var c = document.createElement('canvas');
              c.width = im.width; c.height = im.height;
              var g = c.getContext('2d');
              g.drawImage(im, 0, 0);
              var d = g.getImageData(0, 0, c.width, c.height).data, seen = {};
              for (var i = 0; i < d.length; i += 16) {
                seen[(d[i] >> 4) << 8 | (d[i + 1] >> 4) << 4 | (d[i + 2] >> 4)] = 1;
              }
              done(Object.keys(seen).length);
            };
            im.src = 'data:image/png;base64,' + arguments[0];""", png)

    def shot(self, name):
        if SHOTS:
            self.d.save_screenshot(os.path.join(SHOTS, name + '.png'))


class BrowserGame(unittest.TestCase):
    RATIO = {'test_back_button_is_the_back_key': 2.0,
             'test_touch_race_then_reload_keeps_progress': 2.0,
             'test_first_tap_gives_sound_and_asks_for_full_screen': 2.0,
             'test_sizes_and_time_to_the_home_screen': 2.0,
             'test_render_scale_on_a_large_phone': 2.625,
             'test_a_smaller_scene_leaves_the_ui_sharp': 2.625}
    SIZE = {'test_render_scale_on_a_large_phone': (412, 915),
            'test_a_smaller_scene_leaves_the_ui_sharp': (412, 915)}

    def setUp(self):
        self.server = serve(BUILD)
        self.base = 'http://127.0.0.1:%d/' % self.server.server_address[1]
        self.profile = tempfile.mkdtemp(prefix='br-web-profile-')
        self.ratio = self.RATIO.get(self._testMethodName, 1.0)
        self.size = self.SIZE.get(self._testMethodName, (WIDTH, HEIGHT))
        self.driver = browser(self.profile, self.ratio, self.size)
        self.page = Page(self.driver, self.base)

    def tearDown(self):
        if self.driver:
            self.driver.quit()
        self.server.shutdown()
        self.server.server_close()
        shutil.rmtree(self.profile, ignore_errors=True)

    def assertCanvasFillsThePhone(self):
        """The canvas covers the viewport at the device's pixel ratio capped at 2, whatever the
        scene's scale (slow frames draw the 3D scene smaller, never the canvas)."""
        size = self.page.js('var c = document.getElementById("canvas"); '
                            'var r = c.getBoundingClientRect(); '
                            'return [c.width, c.height, r.width, r.height, devicePixelRatio]')
        w, h = self.size
        k = min(self.ratio, 2.0)
        self.assertEqual(size[2:], [w, h, self.ratio])
        # A scale read back from the canvas's width may round the height the other way.
        self.assertLessEqual(abs(size[0] - w * k), 1.0, size)
        self.assertLessEqual(abs(size[1] - h * k), 1.5, size)

    def test_touch_race_then_reload_keeps_progress(self):
        p = self.page
        p.open('?autoplay=tap&seed=7')
        home_ms = p.wait_home()
        self.assertTrue(p.js('return Module.brStoreOwner'))
        self.assertCanvasFillsThePhone()
        p.shot('home')
        before = p.js('return window.brSummary')
        self.assertIsNone(before, 'the run ended before PLAY was tapped')
        p.tap_button('BT_Play')
        # Into the race, counted in the game's frames: past the countdown whatever the frame rate.
        tapped = p.frames()
        p.wait("return Module.ccall('br_web_frames', 'number', [], []) >= %d" % (tapped + 240),
               RACE_TIMEOUT, 'the race under way')
        p.shot('race')
        p.wait("return Module.ccall('br_web_locate', 'string', ['string'], ['ScoreBord_Can'])",
               RACE_TIMEOUT, 'the results screen')
        p.shot('results')
        s = p.wait_summary()
        self.assertEqual(s['result'], 'win', s)
        self.assertEqual(s['level'], 2, s)
        self.assertTrue(s['store_persistent'], s)
        self.assertGreater(s['diamonds'], 500, s)
        print('home_ms %.0f (from the page load %.0f), last save %.1f ms, race %s'
              % (home_ms, p.js('return window.brHomePageMs'), p.js('return window.brLastSaveMs'),
                 json.dumps(s)), file=sys.stderr)

        # A reload reads the saved copy: the level advanced and the diamonds were kept.
        p.open('?seconds=2')
        again = p.wait_summary(LOAD_TIMEOUT)
        self.assertEqual(again['level'], s['level'], again)
        self.assertEqual(again['diamonds'], s['diamonds'], again)

    def test_seeded_race_ends_as_on_the_desktop(self):
        if not NATIVE:
            self.skipTest('no desktop summary given')
        p = self.page
        p.open('?autoplay&seed=7')
        s = p.wait_summary()
        for key in ('frames', 'result', 'place', 'reward', 'multiplier', 'level', 'diamonds',
                    'revives', 'fails'):
            self.assertEqual(s.get(key), NATIVE.get(key), key + ': browser %s, desktop %s'
                             % (json.dumps(s), json.dumps(NATIVE)))

    def restart_browser(self):
        """SIGKILLs this test's browser and starts another on the same profile."""
        kill_browser(self.driver)
        self.driver = None
        self.driver = browser(self.profile, self.ratio, self.size)
        self.page = Page(self.driver, self.base)
        return self.page

    def test_progress_survives_the_browser_killed(self):
        # A race won: the level advanced and diamonds were earned.
        p = self.page
        p.open('?autoplay&seed=7')
        race = p.wait_summary()
        self.assertEqual((race['result'], race['level']), ('win', 2), race)
        self.assertTrue(race['store_persistent'], race)
        self.assertGreater(p.js('return window.brSaves'), 0)
        windows = p.js('return window.brSaveWindows')

        # Killed once its saves were acknowledged; then a player flips a setting many times
        # (each flip one write, many of them landing while a save runs).
        p = self.restart_browser()
        p.open('?seconds=%d' % RACE_TIMEOUT)
        p.wait_home()
        p.tap_button('BT_Setting')
        p.wait("return Module.ccall('br_web_locate', 'string', ['string'], ['BT_Vibrate'])", 10,
               'the settings dialog')
        time.sleep(1)  # its pop-in
        for _ in range(FLIPS):
            p.tap_button('BT_Vibrate')
        # The player quits as a player does: the dialog closed, the back key, YES.
        p.tap_button('BT_Setting_Close')
        p.wait("return !Module.ccall('br_web_locate', 'string', ['string'], ['BT_Vibrate'])", 10,
               'the settings dialog closing')
        self.driver.back()
        p.tap_button('BT_Quit_YES')
        flipped = p.wait_summary(LOAD_TIMEOUT)
        self.assertNotEqual(flipped['vibrate'], race['vibrate'], 'an odd number of flips')
        self.assertEqual((flipped['level'], flipped['diamonds']),
                         (race['level'], race['diamonds']), 'lost with the first kill')
        self.assertGreater(p.js('return window.brSaves'), 1)
        windows += p.js('return window.brSaveWindows')

        p = self.restart_browser()
        p.open('?seconds=2')
        again = p.wait_summary(LOAD_TIMEOUT)
        self.assertTrue(again['store_persistent'], again)
        for key in ('level', 'diamonds', 'vibrate'):
            self.assertEqual(again[key], flipped[key], key + ' lost with the second kill')
        self.assertGreater(len(windows), FLIPS // 2)
        files = p.js("return FS.readdir('/data').filter(n => n[0] !== '.')"
                     ".map(n => n + ' ' + FS.stat('/data/' + n).size)")
        print('%d writes acknowledged by IndexedDB after: median %.1f ms, max %.1f ms (%s)'
              % (len(windows), statistics.median(windows), max(windows), ', '.join(files)),
              file=sys.stderr)

    def test_the_address_cannot_point_a_file_at_the_saved_progress(self):
        # A link naming the store's file for a trace (or a screenshot, a recording) would write
        # over the player's progress: the page drops it and the run goes on.
        p = self.page
        p.open('?seconds=3&BR_FRAME_TRACE=/data/settings.db&BR_RENDER_SCALE=0.75')
        s = p.wait_summary(LOAD_TIMEOUT)
        self.assertEqual(p.js('return window.brIgnored'), ['BR_FRAME_TRACE'])
        self.assertEqual(s['render_scale'], 0.75, s)
        head = p.js("return Array.from(FS.readFile('/data/settings.db').slice(0, 15))")
        self.assertEqual(bytes(head), b'SQLite format 3', head)

    def test_second_tab_plays_on_an_in_memory_store(self):
        p = self.page
        p.open('?seconds=60')
        p.wait_home()
        self.assertTrue(p.js('return Module.brStoreOwner'))
        self.driver.switch_to.new_window('tab')
        second = Page(self.driver, self.base)
        second.open('?seconds=12')
        s = second.wait_summary(LOAD_TIMEOUT)
        self.assertFalse(second.js('return Module.brStoreOwner'))
        self.assertFalse(s['store_persistent'], s)
        self.assertTrue(any('another tab' in l for l in second.log()), second.log())

    def test_name_field_takes_the_phone_keyboard(self):
        p = self.page
        p.open('?seconds=20&store-json')
        p.wait_home()
        p.tap(*p.locate('Player_Name_Input'))
        p.wait('return document.activeElement === document.getElementById("type")', 10,
               'the page\'s text box over the name field')
        box = self.driver.find_element(By.ID, 'type')
        box.send_keys('Ann')
        box.send_keys('\n')
        p.wait('return document.getElementById("type").style.display === "none"', 10,
               'the text box closing on the done key')
        s = p.wait_summary(LOAD_TIMEOUT)
        self.assertIn('Ann', s['store'].values(), s['store'])

    def test_progress_carried_from_the_desktop_and_back(self):
        """EXPORT on the desktop, IMPORT in the browser from its file picker, EXPORT there as a
        download, and --import-save on the desktop again: the level, the diamonds, the items and
        the upgrades come through both ways."""
        work = tempfile.mkdtemp(prefix='br-web-carry-')
        try:
            def game(*args):
                out = subprocess.run([DESKTOP] + list(args), capture_output=True, text=True,
                                     env=dict(os.environ, SDL_AUDIODRIVER='dummy'), timeout=600)
                self.assertEqual(out.returncode, 0, out.stderr[-2000:])
                return json.loads(out.stdout.strip().splitlines()[-1])

            desk = os.path.join(work, 'desk')
            game('--headless', '--autoplay', '--level', '3', '--seed', '7', '--data-dir', desk)
            game('--headless', '--seconds', '30', '--data-dir', desk, '--press',
                 'BT_Shop,Main_Button_Select_1,BT_Unlock_Random,BT_Upgrades_From_Shop,'
                 'BT_UPG_Ballons')
            have = game('--headless', '--seconds', '1', '--store-json', '--data-dir', desk)['store']
            self.assertEqual(have['GAME_LEVEL'], 4, have)
            self.assertEqual(have['UPG_BALLOON_LVL'], 2, have)
            self.assertEqual(sum(have['BAT_%d_BUY' % n] for n in range(1, 11)), 2, have)
            carried = os.path.join(work, 'carried.txt')
            game('--export-save', carried, '--data-dir', desk)

            p = self.page
            p.open('?seconds=60&store-json')
            p.wait_home()
            p.tap_button('BT_Setting')
            p.wait("return Module.ccall('br_web_locate', 'string', ['string'], "
                   "['BT_Import_Save'])", 10, 'the settings dialog')
            time.sleep(1)  # its pop-in
            p.tap_button('BT_Import_Save')
            p.wait("return document.getElementById('br-pick')", 10, 'the file picker')
            self.driver.find_element(By.ID, 'br-pick').send_keys(carried)
            p.wait("return (window.brLog || []).some(l => l.indexOf('Imported ') >= 0)", 30,
                   'the import')
            time.sleep(2)  # the play scene starts again with what was taken
            p.tap_button('BT_Setting')
            p.wait("return Module.ccall('br_web_locate', 'string', ['string'], "
                   "['BT_Export_Save'])", 10, 'the settings dialog again')
            time.sleep(1)
            p.tap_button('BT_Export_Save')
            offered = p.wait('return window.brOffered', 10, 'the download')
            self.assertEqual(offered['name'], 'balloon-race-save.txt')
            web = p.wait_summary(LOAD_TIMEOUT)['store']
            for key in ('GAME_LEVEL', 'DISPLAY_LVL_NUMBER', 'TOTAL_DIAMOND', 'UPG_BALLOON_LVL',
                        'UPG_BALLOON', 'UPG_BALLOON_POWER') + tuple(
                            '%s_%d_BUY' % (c, n) for c in ('BAT', 'BALL', 'SKIN')
                            for n in range(1, 11)):
                self.assertEqual(web.get(key), have.get(key), key)

            back = os.path.join(work, 'back.txt')
            with open(back, 'w') as f:
                f.write(offered['text'])
            fresh = os.path.join(work, 'fresh')
            game('--import-save', back, '--data-dir', fresh)
            again = game('--headless', '--seconds', '1', '--store-json', '--data-dir', fresh)
            for key, value in web.items():
                if key != 'SELECTED_ENVIRONMENT':  # each start of the play scene moves it on
                    self.assertEqual(again['store'].get(key), value, key)
        finally:
            shutil.rmtree(work, ignore_errors=True)

    def test_first_tap_gives_sound_and_asks_for_full_screen(self):
        p = self.page
        p.open('?seconds=120')
        p.wait_home()
        # A phone's rule: no sound before a gesture.
        self.assertNotEqual(p.js('return Module.SDL2.audioContext.state'), 'running')
        self.assertEqual(p.js('return window.brFullscreenAsks'), 0)
        # A tap on the home screen where no button is (the sky).
        p.tap(WIDTH // 2, 40)
        p.wait('return Module.SDL2.audioContext.state === "running"', 10,
               'sound after the first tap')
        p.wait('return window.brFullscreenAsks >= 1', 10, 'a full-screen request on the first tap')
        refused = p.js('return window.brFullscreenRefusals || 0')
        if refused:
            # Refused: the next tap asks again.
            p.tap(WIDTH // 2, 40)
            p.wait('return window.brFullscreenAsks >= 2', 10, 'full screen asked again')
        print('full screen: %d asked, %d refused, now %s'
              % (p.js('return window.brFullscreenAsks'), refused,
                 p.js('return !!document.fullscreenElement')), file=sys.stderr)

    def test_lost_context_comes_back_drawn_and_a_race_runs_on(self):
        p = self.page
        p.open('?autoplay=tap&seed=7')
        p.wait_home()
        p.wait_frames(10, 'frames on the home screen')
        drawn = p.colours()
        self.assertGreater(drawn, 40, 'the home screen is not drawn')
        p.js('window.brLoseContext = document.getElementById("canvas").getContext("webgl2")'
             '.getExtension("WEBGL_lose_context"); window.brLoseContext.loseContext()')
        p.wait('return Module.brContextLosses === 1', 10, 'the game hearing of the lost context')
        frames = p.frames()
        time.sleep(1)
        self.assertEqual(p.frames(), frames, 'frames ran with no context')
        self.assertLess(p.colours(), 8, 'a lost context still shows a picture')
        p.js('window.brLoseContext.restoreContext()')
        p.wait('return Module.brContextRestores === 1', 10, 'the context coming back')
        p.wait_frames(10, 'frames after the context came back')
        again = p.colours()
        p.shot('context-restored')
        self.assertGreater(again, drawn // 2, 'the home screen after the context came back')
        # And a race starts and runs on it.
        p.tap_button('BT_Play')
        p.wait("return Module.ccall('br_web_locate', 'string', ['string'], ['BT_Pause'])",
               LOAD_TIMEOUT, 'the race')
        p.wait_frames(120, 'the race running')
        p.shot('context-restored-race')
        self.assertGreater(p.colours(), 40, 'the race is not drawn')
        errors = [l for l in p.log() if 'GL_INVALID' in l or 'WebGL: ' in l]
        self.assertFalse(errors, errors)

    def test_hidden_tab_is_silent(self):
        p = self.page
        p.open('?seconds=300')
        p.wait_home()
        p.tap(WIDTH // 2, 40)
        p.wait('return Module.SDL2.audioContext.state === "running"', 10, 'sound after a tap')
        # Counts the audio callbacks and the ones that were not silence, and what the callbacks
        # did while the tab was hidden.
        p.js("""
            var node = Module.SDL2.audio.scriptProcessorNode;
            var inner = node.onaudioprocess;
            window.brAudio = {calls: 0, loud: 0};
            node.onaudioprocess = function (e) {
              inner(e);
              brAudio.calls++;
              for (var c = 0; c < e.outputBuffer.numberOfChannels; c++) {
                var d = e.outputBuffer.getChannelData(c);
                for (var i = 0; i < d.length; i++) {
                  if (d[i] !== 0) { brAudio.loud++; return; }
                }
              }
            };
            document.addEventListener('visibilitychange', function () {
              var a = {calls: brAudio.calls, loud: brAudio.loud, at: performance.now()};
              if (document.visibilityState === 'hidden') brAudio.hiddenAt = a;
              else brAudio.shownAt = a;
            });""")
        p.wait('return window.brAudio.loud > 5', 20, 'music on the home screen')
        first = self.driver.current_window_handle
        self.driver.switch_to.new_window('tab')
        self.driver.get('about:blank')
        time.sleep(5)
        self.driver.close()
        self.driver.switch_to.window(first)
        p.wait('return window.brAudio.shownAt', 10, 'the tab shown again')
        a = p.js('return window.brAudio')
        self.assertIn('hiddenAt', a, 'the tab was never hidden')
        calls = a['shownAt']['calls'] - a['hiddenAt']['calls']
        loud = a['shownAt']['loud'] - a['hiddenAt']['loud']
        print('hidden %.1f s: %d audio callbacks, %d not silent (visible before: %d, %d)'
              % ((a['shownAt']['at'] - a['hiddenAt']['at']) / 1000, calls, loud,
                 a['hiddenAt']['calls'], a['hiddenAt']['loud']), file=sys.stderr)
        self.assertEqual(loud, 0, 'sound while the tab was hidden')
        # The sound comes back with the tab.
        p.wait('return Module.SDL2.audioContext.state === "running"', 10, 'sound back')

    def test_back_during_loading_is_dropped_and_the_entry_kept(self):
        self.server.handler.delays = {'.wasm': 3.0}
        try:
            p = self.page
            p.open('?seconds=60')
            self.assertIsNone(p.js('return window.brHomeMs'))
            p.shot('loading')
            self.driver.back()
            p.wait_home()
        finally:
            self.server.handler.delays = {}
        self.assertTrue(p.js('return location.href').startswith(self.base))
        errors = [l for l in p.log() if l.startswith('error:')]
        self.assertFalse(errors, errors)
        # The entry is still there: the back button on the home screen is the game's back key.
        self.driver.back()
        p.wait("return Module.ccall('br_web_locate', 'string', ['string'], ['Quit_Dialog'])",
               10, 'the quit dialog after the back button')
        self.assertTrue(p.js('return location.href').startswith(self.base))

    def fps_over(self, p, seconds):
        f0, t0 = p.frames(), time.monotonic()
        time.sleep(seconds)
        return (p.frames() - f0) / (time.monotonic() - t0)

    def test_frame_rate_setting_and_a_still_screen_are_honoured(self):
        p = self.page
        p.open('?autoplay=tap&seed=7')
        p.wait_home()
        p.tap_button('BT_Setting')
        p.wait("return Module.ccall('br_web_locate', 'string', ['string'], ['BT_FrameRate'])", 10,
               'the settings dialog')
        time.sleep(1)  # its pop-in
        p.tap_button('BT_FrameRate')
        p.wait_frames(5, 'the switch taking the tap')
        p.tap_button('BT_Setting_Close')
        p.wait("return !Module.ccall('br_web_locate', 'string', ['string'], ['BT_Setting_Close'])",
               10, 'the settings dialog closing')
        p.tap_button('BT_Play')
        time.sleep(3)
        race = self.fps_over(p, 5)
        refreshes, hz, target = self.pacing(p)
        print('30 FPS setting: %.1f fps in a race, a frame every %d refreshes of %.0f Hz'
              % (race, refreshes, hz), file=sys.stderr)
        # (A machine too slow for 30 frames has its display's rate, measured, as the aim.)
        self.assertLessEqual(target, 30, 'the setting did not reach the pacing')
        if hz > 33:
            self.assertEqual(target, 30)
        self.assertLessEqual(race, 32)
        self.assertGreater(race, 0)
        self.assertLessEqual(abs(refreshes - platform_refreshes(hz, 30)), 1, (refreshes, hz))

    def pacing(self, p):
        return json.loads(p.js("return Module.ccall('br_web_pacing', 'string', [], [])"))

    def test_still_home_screen_redraws_slowly(self):
        p = self.page
        p.open('?seconds=120')
        p.wait_home()
        time.sleep(4)  # the still screen slows down a while after the last input
        still = self.fps_over(p, 3)
        refreshes, hz, target = self.pacing(p)
        self.assertLessEqual(target, 10)
        # A tap wakes it at once: the next frame comes at the next refresh.
        p.tap(WIDTH // 2, 40)
        woken = self.pacing(p)[0]
        print('home screen at rest: %.1f fps, a frame every %d refreshes of %.0f Hz; after a '
              'tap every %d' % (still, refreshes, hz, woken), file=sys.stderr)
        self.assertLessEqual(still, 12)
        # (The rate is measured as it goes: at a rounding edge one more or less.)
        self.assertLessEqual(abs(refreshes - platform_refreshes(hz, 10)), 1, (refreshes, hz))
        if hz >= 20:
            self.assertGreaterEqual(refreshes, 2)
        self.assertEqual(woken, 1)

    def test_offline_after_a_first_load_plays_and_keeps_progress(self):
        p = self.page
        # Progress made on the first load (a level stored as a hand edit would), and saved.
        p.open('?level=5&seconds=3')
        race = p.wait_summary(LOAD_TIMEOUT)
        self.assertTrue(race['store_persistent'], race)
        p.wait('return navigator.serviceWorker.controller || window.brServiceWorker', 30,
               'the service worker')
        p.wait("return navigator.serviceWorker.ready.then("
               "r => !!r.active && r.active.state === 'activated')", 30,
               'the service worker active')
        # What the manifest names is there, and the page points at it.
        manifest = p.js('return fetch("manifest.webmanifest").then(r => r.json())')
        self.assertEqual(manifest['display'], 'fullscreen')
        self.assertEqual(manifest['orientation'], 'portrait')
        sizes = sorted(i['sizes'] for i in manifest['icons'])
        self.assertIn('192x192', sizes)
        self.assertIn('512x512', sizes)
        for href in p.js('return Array.from(document.querySelectorAll("link[rel=manifest],'
                         'link[rel=icon],link[rel=apple-touch-icon]")).map(l => l.href)'):
            status = p.js('return fetch(%s).then(r => r.status)' % json.dumps(href))
            self.assertEqual(status, 200, href)
        # No network at all: the server answers nothing, on open connections too, and is gone.
        self.server.handler.offline = True
        self.server.shutdown()
        self.server.server_close()
        p.open('?seconds=2')
        again = p.wait_summary(LOAD_TIMEOUT)
        self.assertEqual((again['level'], again['diamonds']), (race['level'], race['diamonds']),
                         again)
        self.assertTrue(again['store_persistent'], again)
        # The server starts again for tearDown.
        self.server = serve(BUILD)

    def test_a_new_deploy_replaces_the_cached_one(self):
        p = self.page
        p.open('?seconds=2')
        p.wait_summary(LOAD_TIMEOUT)
        first = p.js('return window.brVersion')
        p.wait("return navigator.serviceWorker.ready.then("
               "r => !!r.active && r.active.state === 'activated')", 30,
               'the service worker active')
        # The next deploy: the same files under another version, served from another folder.
        deploy = tempfile.mkdtemp(prefix='br-web-deploy-')
        try:
            shutil.rmtree(deploy)
            shutil.copytree(BUILD, deploy)
            second = 'f' + first[1:] if first[0] != 'f' else 'e' + first[1:]
            for name in ('index.html', 'sw.js'):
                path = os.path.join(deploy, name)
                with open(path, encoding='utf-8') as f:
                    text = f.read().replace(first, second)
                with open(path, 'w', encoding='utf-8') as f:
                    f.write(text)
                for ext in ('.br', '.gz'):
                    if os.path.exists(path + ext):
                        os.remove(path + ext)
            self.server.handler.directory = deploy
            p.open('?seconds=2')
            p.wait_summary(LOAD_TIMEOUT)
            self.assertEqual(p.js('return window.brVersion'), second, 'the page of the new deploy')
            p.wait("return caches.keys().then(k => k.length === 1 && k[0] === %s)"
                   % json.dumps('balloon-race-' + second), 60,
                   'the new deploy cached and the old one dropped')
        finally:
            self.server.handler.directory = BUILD
            shutil.rmtree(deploy, ignore_errors=True)

    def test_sizes_and_time_to_the_home_screen(self):
        """Prints what a phone downloads (raw, gzip, brotli, as the server sends it) and how long
        the page takes to its home screen; checks the server's encodings and caching."""
        rows = []
        for name in sorted(os.listdir(BUILD)):
            if name.endswith(('.br', '.gz')) or name == 'sw.js':
                continue
            path = os.path.join(BUILD, name)
            sizes = [os.path.getsize(path)]
            for ext in ('.gz', '.br'):
                sizes.append(os.path.getsize(path + ext) if os.path.exists(path + ext)
                             else sizes[0])
            rows.append((name, sizes))
        total = [sum(r[1][i] for r in rows) for i in range(3)]
        for name, (raw, gz, br) in rows:
            print('%-26s %9d raw %9d gzip %9d brotli' % (name, raw, gz, br), file=sys.stderr)
        print('%-26s %9d raw %9d gzip %9d brotli' % ('in all', *total), file=sys.stderr)
        p = self.page
        p.open('?seconds=20')
        p.wait_home()
        sent = p.js("""return performance.getEntriesByType('resource').concat(
                           performance.getEntriesByType('navigation')).map(
                           e => [e.name.split('/').pop(), e.transferSize, e.decodedBodySize])""")
        print('sent: %s' % json.dumps(sent), file=sys.stderr)
        print('home screen %.0f ms after the page started (%.0f ms of run time)'
              % (p.js('return window.brHomePageMs'), p.js('return window.brHomeMs')),
              file=sys.stderr)
        wasm = [n for n, _ in rows if n.endswith('.wasm')][0]
        headers = p.js("""return fetch(%s).then(r => [r.headers.get('Content-Encoding'),
                          r.headers.get('Cache-Control'), r.headers.get('Content-Type')])"""
                       % json.dumps(wasm))
        self.assertEqual(headers[0], 'br')
        self.assertIn('immutable', headers[1])
        self.assertEqual(headers[2], 'application/wasm')
        page = p.js("""return fetch('./').then(r => r.headers.get('Cache-Control'))""")
        self.assertEqual(page, 'no-cache')

    def test_render_scale_on_a_large_phone(self):
        """412x915 at 2.625: the canvas keeps the capped ratio of 2 while slow frames lower only
        the scene's scale; prints the race's frame rate and where the scale ended."""
        p = self.page
        p.open('?autoplay=tap&seed=7&seconds=16')
        p.wait_home()
        self.assertCanvasFillsThePhone()
        p.tap_button('BT_Play')
        p.wait("return Module.ccall('br_web_locate', 'string', ['string'], ['BT_Pause'])",
               LOAD_TIMEOUT, 'the race')
        fps = self.fps_over(p, 4)
        p.shot('large-phone-race')
        self.assertCanvasFillsThePhone()
        s = p.wait_summary()
        print('412x915 at 2.625: race %.1f fps, canvas %.2f px a CSS px, scene scale %.3f at the '
              'end' % (fps, s['canvas_scale'], s['render_scale']), file=sys.stderr)
        self.assertEqual(s['canvas_scale'], 2.0, s)
        self.assertLessEqual(s['render_scale'], 1.0, s)
        self.assertGreaterEqual(s['render_scale'], 0.5, s)

    def screenshot_at(self, query):
        """The game's own screenshot of a run (fixed frames, so the same picture every time) as
        base64 PNG, with the run's summary."""
        p = self.page
        p.open('?screenshot=/shot.png&at=4' + query)
        s = p.wait_summary(LOAD_TIMEOUT)
        png = p.js("""var b = FS.readFile('/shot.png'), out = '';
                      for (var i = 0; i < b.length; i += 0x8000)
                        out += String.fromCharCode.apply(null, b.subarray(i, i + 0x8000));
                      return btoa(out);""")
        if SHOTS:
            name = 'scene-scale-%s.png' % (query.split('=')[-1] if query else '1')
            with open(os.path.join(SHOTS, name), 'wb') as f:
                f.write(base64.b64decode(png))
        return png, s

    def test_a_smaller_scene_leaves_the_ui_sharp(self):
        """The same frame of the home screen at the scene's full scale and at half: the canvas
        keeps its pixels in both, the 3D scene behind is softer at half (the runner, standing in
        the middle of the screen), and the UI over it (the PLAY button's face and letters) is
        drawn the same, pixel for pixel."""
        p = self.page
        p.open('?seconds=60')
        p.wait_home()
        self.assertCanvasFillsThePhone()
        button = json.loads(p.wait("return Module.ccall('br_web_locate', 'string', ['string'], "
                                   "['BT_Play'])", 30, 'the PLAY button'))
        full, s_full = self.screenshot_at('')
        half, s_half = self.screenshot_at('&BR_RENDER_SCALE=0.5')
        self.assertEqual((s_full['render_scale'], s_half['render_scale']), (1.0, 0.5))
        self.assertEqual((s_full['canvas_scale'], s_half['canvas_scale']), (2.0, 2.0))
        k = min(self.ratio, 2.0)
        # A box inside the button's face, in canvas pixels.
        box = [int((button[0] - 40) * k), int((button[1] - 12) * k), int(80 * k), int(24 * k)]
        m = self.driver.execute_async_script("""
            var done = arguments[arguments.length - 1], box = arguments[2];
            var pixels = function (b64) {
              var bin = atob(b64), bytes = new Uint8Array(bin.length);
              for (var i = 0; i < bin.length; ++i) bytes[i] = bin.charCodeAt(i);
              return createImageBitmap(new Blob([bytes], {type: 'image/png'})).then(function (im) {
                var c = new OffscreenCanvas(im.width, im.height), g = c.getContext('2d');
                g.drawImage(im, 0, 0);
                return g.getImageData(0, 0, im.width, im.height);
              });
            };
            // Squared differences between neighbours (how sharp: a stretched edge spreads its
            // step over more pixels, in smaller steps) and differences from the other picture,
            // over a rectangle.
            var measure = function (a, b, x0, y0, w, h) {
              var sharpA = 0, sharpB = 0, diff = 0, n = 0, W = a.width;
              for (var y = y0; y < y0 + h - 1; ++y) {
                for (var x = x0; x < x0 + w - 1; ++x) {
                  var i = (y * W + x) * 4;
                  for (var c = 0; c < 3; ++c) {
                    var ax = a.data[i + c] - a.data[i + 4 + c], ay = a.data[i + c] - a.data[i + 4 * W + c];
                    var bx = b.data[i + c] - b.data[i + 4 + c], by = b.data[i + c] - b.data[i + 4 * W + c];
                    sharpA += ax * ax + ay * ay;
                    sharpB += bx * bx + by * by;
                    diff += Math.abs(a.data[i + c] - b.data[i + c]);
                    ++n;
                  }
                }
              }
              return {sharpness: sharpB / Math.max(1, sharpA), diff: diff / Math.max(1, n)};
            };
            Promise.all([pixels(arguments[0]), pixels(arguments[1])]).then(function (ims) {
              var a = ims[0], b = ims[1];
              done({size: [a.width, a.height, b.width, b.height],
                    button: measure(a, b, box[0], box[1], box[2], box[3]),
                    runner: measure(a, b, Math.round(a.width * 0.35), Math.round(a.height * 0.4),
                                    Math.round(a.width * 0.3), Math.round(a.height * 0.22)),
                    whole: measure(a, b, 0, 0, a.width, a.height)});
            }, function (e) { done({error: String(e)}); });""", full, half, box)
        print('scene at half: sharpness (of full) and difference a channel: whole picture %.3f '
              '%.2f, the runner %.3f %.2f, the PLAY button %.3f %.2f'
              % tuple(m[k][q] for k in ('whole', 'runner', 'button')
                      for q in ('sharpness', 'diff')), file=sys.stderr)
        self.assertNotIn('error', m)
        w, h = self.size
        self.assertEqual(m['size'], [int(w * k), int(h * k)] * 2)
        # The scene did get smaller (stretched: softer edges)...
        self.assertLess(m['runner']['sharpness'], 0.8, m)
        self.assertGreater(m['runner']['diff'], 1.0, m)
        self.assertLess(m['whole']['sharpness'], 0.98, m)
        # ... and the UI over it did not.
        self.assertGreater(m['button']['sharpness'], 0.97, m)
        self.assertLess(m['button']['diff'], 1.0, m)

    def test_back_button_is_the_back_key(self):
        p = self.page
        p.open('?seconds=60')
        p.wait_home()
        self.assertCanvasFillsThePhone()
        self.assertIsNone(p.locate('Quit_Dialog'))
        self.driver.back()
        p.wait("return Module.ccall('br_web_locate', 'string', ['string'], ['Quit_Dialog'])",
               10, 'the quit dialog after the back button')
        # The page keeps its own history entry: a second back still reaches the game.
        self.assertTrue(p.js('return location.href').startswith(self.base))


if __name__ == '__main__':
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    BUILD = os.path.join(os.path.abspath(sys.argv[1]), 'site')
    if len(sys.argv) > 2 and sys.argv[2]:
        NATIVE = json.loads(sys.argv[2])
    SHOTS = os.environ.get('BR_WEB_SHOTS', os.path.join(os.path.abspath(sys.argv[1]), 'shots'))
    os.makedirs(SHOTS, exist_ok=True)
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
