// What differs between the browser engines that Playwright drives, in one
// place, for the page's tests and its benchmark.
import fs from 'node:fs';

import {chromium, firefox} from 'playwright-core';

export const launch_options = {
    executablePath: process.env.CHROMIUM,
    args: ['--disable-gpu', '--disable-quic', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--no-first-run'],
};

// Chromium opens the page from disk and its downloads are seen. Playwright sees no download in
// Firefox, driven over WebDriver BiDi, nor any request for file://: there
// the page is served from 127.0.0.1, and the file the page hands to its
// download link is read back.
export const engines = {
    chromium: {
        launch: () => chromium.launch(launch_options),
        // Chromium takes the colour scheme for each page.
        page_options: (scheme) => ({colorScheme: scheme}),
        served: false,
        async prepare() {},
        async download(on, selector) {
            const [download] = await Promise.all([on.waitForEvent('download'), on.click(selector)]);
            return {name: download.suggestedFilename(), bytes: fs.readFileSync(await download.path())};
        },
    },
    firefox: {
        // Over WebDriver BiDi, Firefox takes the colour scheme only as a
        // setting of the browser.
        launch: (scheme = 'light') => firefox.launch({
            channel: 'moz-firefox',
            executablePath: process.env.FIREFOX,
            firefoxUserPrefs: {'layout.css.prefers-color-scheme.content-override': scheme === 'dark' ? 0 : 1},
        }),
        page_options: () => ({}),
        served: true,
        prepare: (context) => context.addInitScript(() => {
            const make = URL.createObjectURL;
            URL.createObjectURL = (blob) => {
                window.last_blob = blob;
                return make.call(URL, blob);
            };
            const click = HTMLAnchorElement.prototype.click;
            HTMLAnchorElement.prototype.click = function () {
                window.handed = {blob: window.last_blob, name: this.download};
                return click.call(this);
            };
        }),
        async download(on, selector) {
            await on.evaluate(() => { window.handed = null; });
            await on.click(selector);
            await on.waitForFunction(() => window.handed, null, {timeout: 60000});
            const {name, base64} = await on.evaluate(async () => {
                const bytes = new Uint8Array(await window.handed.blob.arrayBuffer());
                let text = '';
                for (let at = 0; at < bytes.length; at += 0x8000)
                    text += String.fromCharCode(...bytes.subarray(at, at + 0x8000));
                return {name: window.handed.name, base64: btoa(text)};
            });
            return {name, bytes: Buffer.from(base64, 'base64')};
        },
    },
};
