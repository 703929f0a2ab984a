// What differs between the browser engines that Playwright drives, in one
// place, for the page's tests and its benchmark; and what is waited for in
// any of them.
import {spawn} from 'node:child_process';
import fs from 'node:fs';

import {chromium, firefox} from 'playwright-core';

import * as webdriver from './webdriver.mjs';

export const launch_options = {
    executablePath: process.env.CHROMIUM,
    args: ['--disable-gpu', '--disable-quic', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--no-first-run'],
};

// The file the page hands to its download link, kept where the test reads
// it; the link is followed only where that costs nothing.
function capture_handed_blob({follow})
{
    const make = URL.createObjectURL;
    URL.createObjectURL = (blob) => {
        window.last_blob = blob;
        return make.call(URL, blob);
    };
    const click = HTMLAnchorElement.prototype.click;
    HTMLAnchorElement.prototype.click = function () {
        window.handed = {blob: window.last_blob, name: this.download};
        if (follow)
            click.call(this);
    };
}

async function download_handed_blob(on, selector)
{
    await on.evaluate(() => { window.handed = null; });
    await on.click(selector);
    await on.waitForFunction(() => window.handed);
    const {name, base64} = await on.evaluate(async () => {
        const bytes = new Uint8Array(await window.handed.blob.arrayBuffer());
        let text = '';
        for (let at = 0; at < bytes.length; at += 0x8000)
            text += String.fromCharCode(...bytes.subarray(at, at + 0x8000));
        return {name: window.handed.name, base64: btoa(text)};
    });
    return {name, bytes: Buffer.from(base64, 'base64')};
}

// WebKitGTK's browser needs a display: an Xvfb of its own, on the first
// free display, which it names when ready.
async function launch_webkitgtk()
{
    const xvfb = spawn(process.env.XVFB, ['-displayfd', '3', '-nolisten', 'tcp', '-screen', '0', '1280x1024x24'],
                       {stdio: ['ignore', 'ignore', 'ignore', 'pipe']});
    const display = await new Promise((named, failed) => {
        let said = '';
        xvfb.stdio[3].on('data', (bytes) => {
            said += bytes;
            if (said.includes('\n'))
                named(':' + said.trim());
        });
        xvfb.on('exit', () => failed(new Error('Xvfb did not start')));
    });
    try {
        const browser = await webdriver.launch(process.env.WEBKITGTK_DRIVER, {
            'webkitgtk:browserOptions': {binary: process.env.MINIBROWSER, args: ['--automation']},
        }, {...process.env, DISPLAY: display});
        return {...browser, close: () => browser.close().finally(() => xvfb.kill())};
    } catch (error) {
        xvfb.kill();
        throw error;
    }
}

// The echo and the lines as read draw their rows for the size of their
// box in the frame after the box changes: once the window has changed
// size, a person sees the page when the rows are no larger than their box.
export const lists_fit = (page) => page.waitForFunction(() => ['echo', 'read'].every((list) => {
    const view = document.getElementById(list);
    const rows = document.getElementById(list + '-rows');
    return rows.offsetWidth <= view.clientWidth && rows.offsetHeight <= view.clientHeight;
}));

// Chromium lets a tab start ten downloads from the first of a burst; one
// more within a second of that first is dropped without a word (as
// measured: the eleventh of a quick burst is lost; the twelfth, a second
// on, comes, and starts a new count). They are counted here from when each
// is seen, just after the browser counted it, and an eleventh waits until
// that second is over.
const bursts = new WeakMap();
const burst_limit = 10;

async function chromium_download(on, selector)
{
    const burst = bursts.get(on) ?? {start: 0, count: 0};
    while (burst.count >= burst_limit && performance.now() <= burst.start + 1000)
        await new Promise((wake) => setTimeout(wake, burst.start + 1001 - performance.now()));
    const [download] = await Promise.all([on.waitForEvent('download'), on.click(selector)]);
    if (burst.count === 0 || burst.count >= burst_limit)
        Object.assign(burst, {start: performance.now(), count: 0});
    ++burst.count;
    bursts.set(on, burst);
    return {name: download.suggestedFilename(), bytes: fs.readFileSync(await download.path())};
}

// Chromium opens the page from disk and its downloads are seen. Playwright sees no download in
// Firefox, driven over WebDriver BiDi, nor any request for file://: there
// the page is served from 127.0.0.1, and the file the page hands to its
// download link is read back. WebKitGTK is driven over WebDriver, through
// webdriver.mjs; it reads the file handed over as Firefox does.
export const engines = {
    chromium: {
        launch: () => chromium.launch(launch_options),
        // Chromium takes the colour scheme for each page.
        page_options: (scheme) => ({colorScheme: scheme}),
        served: false,
        scripts_first: true,
        async prepare() {},
        download: chromium_download,
    },
    firefox: {
        // Over WebDriver BiDi, Firefox takes the colour scheme only as a
        // setting of the browser.
        launch: (scheme = 'light', prefs = {}) => firefox.launch({
            channel: 'moz-firefox',
            executablePath: process.env.FIREFOX,
            firefoxUserPrefs: {'layout.css.prefers-color-scheme.content-override': scheme === 'dark' ? 0 : 1, ...prefs},
        }),
        page_options: () => ({}),
        served: true,
        scripts_first: true,
        prepare: (context) => context.addInitScript(capture_handed_blob, {follow: true}),
        download: download_handed_blob,
    },
    webkitgtk: {
        launch: launch_webkitgtk,
        page_options: () => ({}),
        served: false,
        // Its init scripts run once the page has loaded, and MiniBrowser's
        // window is no narrower than 447 pixels.
        scripts_first: false,
        narrowest_window: 447,
        // MiniBrowser puts a bar above the page for each download, until
        // the page has no height left.
        prepare: (context) => context.addInitScript(capture_handed_blob, {follow: false}),
        download: download_handed_blob,
    },
};
