// The few calls of Playwright's pages that the page's tests make, over a
// W3C WebDriver, for the engines that Playwright cannot drive (WebKitGTK).
// A session is one browser, its windows the pages. What WebDriver cannot
// do is done in the page: its console is not seen, so errors and policy
// violations are listened for there; what it fetched is read from its
// resource timing; an init script runs when a page has loaded, which is in
// time for scripts that wrap what the page calls later.
import {spawn} from 'node:child_process';
import net from 'node:net';

async function free_port()
{
    const server = net.createServer();
    await new Promise((listening) => server.listen(0, '127.0.0.1', listening));
    const {port} = server.address();
    await new Promise((closed) => server.close(closed));
    return port;
}

const sleep = (ms) => new Promise((wake) => setTimeout(wake, ms));

async function until(condition, what, timeout)
{
    for (const deadline = Date.now() + timeout; ;) {
        const value = await condition();
        if (value)
            return value;
        if (Date.now() > deadline)
            throw new Error(`timed out after ${timeout} ms waiting for ${what}`);
        await sleep(50);
    }
}

// Starts the driver (with the environment env) and one session with the
// capabilities given. What the driver and its browser last said is kept,
// to be told with a failure of theirs: a driver that cannot listen on its
// port, a browser that crashed.
export async function launch(driver_program, capabilities, env = process.env)
{
    const port = await free_port();
    const base = `http://127.0.0.1:${port}`;
    const driver = spawn(driver_program, ['--port=' + port], {stdio: ['ignore', 'pipe', 'pipe'], env});
    let said = '';
    const hear = (bytes) => { said = (said + bytes).slice(-4000); };
    driver.stdout.on('data', hear);
    driver.stderr.on('data', hear);
    const ended = () => driver.exitCode !== null || driver.signalCode !== null;
    const words = () => said.trim() ? `; the driver and its browser last said: ${said.trim()}` : '';
    const call = async (method, where, body) => {
        const response = await fetch(base + where, {
            method, headers: {'content-type': 'application/json'}, body: body && JSON.stringify(body),
        }).catch((error) => {
            throw new Error(`${method} ${where}: ${error.cause || error}${ended() ? ', the driver has ended' : ''}${words()}`);
        });
        const {value} = await response.json();
        if (value && value.error)
            throw new Error(`${method} ${where}: ${value.error}: ${value.message}${words()}`);
        return value;
    };
    let session;
    try {
        await until(() => {
            if (ended())
                throw new Error(`the WebDriver ended as it started${words()}`);
            return call('GET', '/status').then(() => true, () => false);
        }, 'the WebDriver to start', 30000);
        const {sessionId} = await call('POST', '/session', {capabilities: {alwaysMatch: capabilities}});
        session = (where, method = 'POST', body = {}) =>
            call(method, `/session/${sessionId}${where}`, method === 'POST' ? body : undefined);
        await session('/timeouts', 'POST', {script: 600000, pageLoad: 120000});
    } catch (error) {
        driver.kill();
        throw error;
    }
    return {
        newContext: async ({viewport} = {}) => new_context(session, await session('/window', 'GET'), viewport),
        async close() {
            await session('', 'DELETE').catch(() => {});
            driver.kill();
        },
    };
}

// Listens in the page for what its console would have shown.
function listen_in_page()
{
    if (window.webdriver_errors)
        return;
    window.webdriver_errors = [];
    const error = console.error;
    console.error = (...what) => {
        window.webdriver_errors.push(what.join(' '));
        error.apply(console, what);
    };
    addEventListener('error', (event) => window.webdriver_errors.push(event.message));
    addEventListener('unhandledrejection', (event) => window.webdriver_errors.push(String(event.reason)));
    addEventListener('securitypolicyviolation', (event) =>
        window.webdriver_errors.push('policy violated: ' + event.violatedDirective + ' ' + event.blockedURI));
}

function new_context(session, first_window, viewport)
{
    const init_scripts = [];
    const listeners = {request: [], console: [], pageerror: []};
    let timeout = 30000;
    let active = null;
    const pages = [];

    function new_page(handle)
    {
        const page = {};
        const own_scripts = [];
        const in_window = async () => {
            if (active !== handle) {
                await session('/window', 'POST', {handle});
                active = handle;
            }
        };
        const run = async (script, ...args) => {
            await in_window();
            return session('/execute/sync', 'POST', {script, args});
        };
        // fn(arg) in the page, awaited there.
        const evaluate = async (fn, arg) => {
            await in_window();
            const {value, error} = await session('/execute/async', 'POST', {
                script: `const done = arguments[arguments.length - 1];
                         Promise.resolve().then(() => (${fn})(arguments[0]))
                             .then((value) => done({value}), (error) => done({error: String(error && error.stack || error)}));`,
                args: [arg === undefined ? null : arg],
            });
            if (error)
                throw new Error(error);
            return value;
        };
        // What the page has fetched and said since the last look, handed to
        // the listeners; its own address comes each time.
        const gather = async () => {
            const {fetched, errors} = await run(`const fetched = performance.getEntries()
                    .filter((entry) => 'initiatorType' in entry).map((entry) => entry.name);
                performance.clearResourceTimings();
                return {fetched, errors: (window.webdriver_errors || []).splice(0)};`)
                .catch(() => ({fetched: [], errors: []}));
            for (const url of fetched)
                listeners.request.forEach((listener) => listener({url: () => url}));
            for (const text of errors)
                listeners.pageerror.forEach((listener) => listener(new Error(text)));
        };
        const element = async (selector) => {
            await in_window();
            return Object.values(await session('/element', 'POST', {using: 'css selector', value: selector}))[0];
        };
        const matching = (selector, has_text) => run(`
            const [selector, source, flags, text] = arguments;
            return [...document.querySelectorAll(selector)].some((element) => {
                const seen = element.getClientRects().length > 0 && getComputedStyle(element).visibility !== 'hidden';
                const content = element.textContent;
                return seen && (source !== null ? new RegExp(source, flags).test(content) : text === null || content.includes(text));
            });`, selector, has_text instanceof RegExp ? has_text.source : null,
            has_text instanceof RegExp ? has_text.flags : '', typeof has_text === 'string' ? has_text : null);
        const locator = (selector, {hasText} = {}) => ({
            waitFor: ({timeout: limit = timeout} = {}) =>
                until(() => matching(selector, hasText), selector, limit),
            first: () => locator(selector, {hasText}),
        });
        Object.assign(page, {
            async goto(url) {
                await gather();
                await in_window();
                await session('/url', 'POST', {url});
                await run(`(${listen_in_page})()`);
                for (const script of [...init_scripts, ...own_scripts])
                    await run(script);
            },
            // Several files are sent as one text, a line each.
            async setInputFiles(selector, files) {
                await session(`/element/${await element(selector)}/value`, 'POST', {text: [files].flat().join('\n')});
            },
            evaluate,
            $eval: (selector, fn) => evaluate(`() => (${fn})(document.querySelector(${JSON.stringify(selector)}))`),
            // Typing through the driver loses line ends: the value is set, as input would.
            fill: (selector, text) => run(`const box = document.querySelector(arguments[0]);
                box.value = arguments[1];
                box.dispatchEvent(new Event('input', {bubbles: true}));`, selector, text),
            async click(selector) {
                await session(`/element/${await element(selector)}/click`);
            },
            locator,
            textContent: (selector) => run('return document.querySelector(arguments[0]).textContent', selector),
            isDisabled: (selector) => run('return document.querySelector(arguments[0]).disabled', selector),
            isVisible: (selector) => matching(selector),
            waitForFunction: (fn, arg, {timeout: limit = timeout} = {}) =>
                until(() => evaluate(fn, arg), 'a condition in the page', limit),
            waitForTimeout: sleep,
            // The window is made as large as the viewport asked for and its
            // frame. The driver answers once the window has its new size;
            // the page has it a moment later, longer on a busy machine.
            async setViewportSize({width, height}) {
                const size = () => run('return [innerWidth, innerHeight]');
                const [inner_width, inner_height] = await size();
                if (inner_width === width && inner_height === height)
                    return;
                const rect = await session('/window/rect', 'GET');
                await session('/window/rect', 'POST', {
                    width: rect.width + width - inner_width, height: rect.height + height - inner_height});
                await until(async () => {
                    const [now_width, now_height] = await size();
                    return now_width === width && now_height === height;
                }, `the page to be ${width} × ${height} pixels`, timeout);
            },
            async addInitScript(fn, arg) {
                own_scripts.push(`(${fn})(${JSON.stringify(arg)})`);
            },
            // The keys the tests press, as WebDriver names them.
            keyboard: {
                async press(key) {
                    const value = {Tab: '\uE004', Enter: '\uE007', Space: '\uE00D'}[key];
                    await in_window();
                    await session('/actions', 'POST', {actions: [{type: 'key', id: 'keyboard', actions: [
                        {type: 'keyDown', value}, {type: 'keyUp', value}]}]});
                },
            },
            context: () => context,
            on: (what, listener) => listeners[what].push(listener),
            async close() {
                await gather();
                await in_window();
                await session('/window', 'DELETE');
                active = null;
                pages.splice(pages.indexOf(page), 1);
                // A new window is opened from one that is open.
                if (pages.length > 0)
                    await pages[0].evaluate('() => 0');
            },
            gather,
        });
        pages.push(page);
        return page;
    }

    let first_taken = false;
    const context = {
        setDefaultTimeout: (ms) => { timeout = ms; },
        addInitScript: (fn, arg) => { init_scripts.push(`(${fn})(${JSON.stringify(arg)})`); },
        on: (what, listener) => listeners[what].push(listener),
        async newPage() {
            let handle = first_window;
            if (first_taken)
                ({handle} = await session('/window/new', 'POST', {type: 'window'}));
            first_taken = true;
            const page = new_page(handle);
            if (viewport)
                await page.setViewportSize(viewport);
            return page;
        },
        // The errors of every page so far, before the test looks at them.
        async settle() {
            for (const page of pages)
                await page.gather();
        },
    };
    return context;
}
