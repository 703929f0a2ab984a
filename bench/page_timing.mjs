// What the page's benchmarks share: their clock, their medians, and a
// browser of each engine installed, ready to open the page.
import {engines} from './engines.mjs';

export function seconds_since(start) { return Number(process.hrtime.bigint() - start) / 1e9; }

export function median(values)
{
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.floor(sorted.length / 2)];
}

export const seconds = (times) => times.map((t) => t.toFixed(3)).join(' ');

// The engines whose browsers the build found, by name.
export const installed_engines = ['chromium', 'firefox', 'webkitgtk'].filter((name) => process.env[name.toUpperCase()]);

// A browser of the engine named, and a context in it that takes downloads.
export async function open_browser(name)
{
    const engine = engines[name];
    const browser = await engine.launch();
    const context = await browser.newContext({acceptDownloads: true});
    await engine.prepare(context);
    return {engine, browser, context};
}
