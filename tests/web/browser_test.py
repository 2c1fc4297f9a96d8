#!/usr/bin/env python3
"""The browser build in headless Chromium at a phone's size (360x740 CSS pixels, 2x, touch).

Usage: browser_test.py WEB_BUILD_DIR [NATIVE_SUMMARY_JSON [TEST_NAME...]]
Serves WEB_BUILD_DIR on a free localhost port, drives Debian's chromium through chromedriver, and
writes screenshots to $BR_WEB_SHOTS (default WEB_BUILD_DIR/shots). With NATIVE_SUMMARY_JSON (the
desktop build's `--headless --autoplay --seed 7` line) the browser's seeded race must end the same.
"""
import functools
import http.server
import json
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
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


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def serve(directory):
    handler = functools.partial(QuietHandler, directory=directory)
    server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def browser(profile, ratio):
    o = webdriver.ChromeOptions()
    for a in ('--headless=new', '--no-sandbox', '--disable-dev-shm-usage', '--mute-audio',
              '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
              '--autoplay-policy=no-user-gesture-required', '--user-data-dir=' + profile):
        o.add_argument(a)
    o.add_experimental_option('mobileEmulation', {'deviceMetrics': {
        'width': WIDTH, 'height': HEIGHT, 'pixelRatio': ratio, 'touch': True}})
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
    end = time.monotonic() + 30
    while any(os.path.exists('/proc/%d' % pid) and not zombie(pid) for pid in tree):
        if time.monotonic() > end:
            raise AssertionError('the browser outlived SIGKILL')
        time.sleep(0.1)
    driver.service.stop()
    driver.command_executor.close()


def zombie(pid):
    try:
        with open('/proc/%d/stat' % pid) as f:
            stat = f.read()
    except OSError:
        return True
    return stat[stat.rindex(')') + 2] == 'Z'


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

    def wait(self, script, timeout, what):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            v = self.js(script)
            if v:
                return v
            errors = [l for l in self.log() if l.startswith('error:') or 'Aborted' in l]
            if errors:
                raise AssertionError(what + ': the game stopped: ' + '\n'.join(errors))
            time.sleep(0.25)
        raise AssertionError(what + ' did not happen in %ds; log: %s' % (timeout, self.log()[-15:]))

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

    def shot(self, name):
        if SHOTS:
            self.d.save_screenshot(os.path.join(SHOTS, name + '.png'))


class BrowserGame(unittest.TestCase):
    RATIO = {'test_back_button_is_the_back_key': 2.0,
             'test_touch_race_then_reload_keeps_progress': 2.0}

    def setUp(self):
        self.server = serve(BUILD)
        self.base = 'http://127.0.0.1:%d/' % self.server.server_address[1]
        self.profile = tempfile.mkdtemp(prefix='br-web-profile-')
        self.ratio = self.RATIO.get(self._testMethodName, 1.0)
        self.driver = browser(self.profile, self.ratio)
        self.page = Page(self.driver, self.base)

    def tearDown(self):
        if self.driver:
            self.driver.quit()
        self.server.shutdown()
        self.server.server_close()
        shutil.rmtree(self.profile, ignore_errors=True)

    def assertCanvasFillsThePhone(self):
        """The canvas covers the viewport and draws at the device's pixel ratio."""
        size = self.page.js('var c = document.getElementById("canvas"); '
                            'var r = c.getBoundingClientRect(); '
                            'return [c.width, c.height, r.width, r.height, devicePixelRatio]')
        self.assertEqual(size, [int(WIDTH * self.ratio), int(HEIGHT * self.ratio), WIDTH, HEIGHT,
                                self.ratio])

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
        time.sleep(12)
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
        self.driver = browser(self.profile, self.ratio)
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
    BUILD = os.path.abspath(sys.argv[1])
    if len(sys.argv) > 2 and sys.argv[2]:
        NATIVE = json.loads(sys.argv[2])
    SHOTS = os.environ.get('BR_WEB_SHOTS', os.path.join(BUILD, 'shots'))
    os.makedirs(SHOTS, exist_ok=True)
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
