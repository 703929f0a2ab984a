// The modules under web/ import down or across, never up: a module in a
// folder imports nothing from a folder above it (web/page/x.mjs may import
// ../why/y.mjs, not ../main.mjs), and the imports form no loop.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {test} from 'node:test';

const web = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../../../web');

// Every specifier a module's text imports or re-exports from, static or dynamic.
function specifiers(text)
{
    const found = [];
    const patterns = [
        /(?:^|[\n;])\s*(?:import|export)\s[^;'"]*?\bfrom\s*['"]([^'"]+)['"]/g,
        /(?:^|[\n;])\s*import\s*['"]([^'"]+)['"]/g,
        /\bimport\(\s*['"]([^'"]+)['"]\s*\)/g,
    ];
    for (const pattern of patterns) {
        for (const [, specifier] of text.matchAll(pattern))
            found.push(specifier);
    }
    return found;
}

// The modules as {name: [names it imports]}, each named by its path under web/.
function imports_of(modules)
{
    const graph = {};
    for (const [name, text] of Object.entries(modules)) {
        graph[name] = specifiers(text).map((specifier) =>
            specifier.startsWith('.') ? path.posix.join(path.posix.dirname(name), specifier) : specifier);
    }
    return graph;
}

// What breaks the rules, in words: an import of nothing under web/, of a
// module not there, or from a folder above the importer's.
function floors_climbed(graph)
{
    const faults = [];
    for (const [name, targets] of Object.entries(graph)) {
        const folder = path.posix.dirname(name);
        for (const target of targets) {
            const target_folder = path.posix.dirname(target);
            if (target.startsWith('..') || !target.endsWith('.mjs') || !(target in graph))
                faults.push(`${name} imports ${target}, which is no module under web/`);
            else if (target_folder !== folder && (target_folder === '.' || folder.startsWith(target_folder + '/')))
                faults.push(`${name} imports ${target}, from a folder above its own`);
        }
    }
    return faults;
}

// The first loop of imports found, as the modules along it, or null.
function first_loop(graph)
{
    const state = new Map();  // a module being walked, or walked
    const trail = [];
    const walk = (name) => {
        if (state.get(name) === 'done' || !(name in graph))
            return null;
        if (state.get(name) === 'walking')
            return [...trail.slice(trail.indexOf(name)), name];
        state.set(name, 'walking');
        trail.push(name);
        for (const target of graph[name]) {
            const loop = walk(target);
            if (loop)
                return loop;
        }
        trail.pop();
        state.set(name, 'done');
        return null;
    };
    for (const name of Object.keys(graph)) {
        const loop = walk(name);
        if (loop)
            return loop;
    }
    return null;
}

function modules_under(folder, prefix = '')
{
    const modules = {};
    for (const entry of fs.readdirSync(folder, {withFileTypes: true})) {
        const name = prefix + entry.name;
        if (entry.isDirectory())
            Object.assign(modules, modules_under(path.join(folder, entry.name), name + '/'));
        else if (entry.name.endsWith('.mjs'))
            modules[name] = fs.readFileSync(path.join(folder, entry.name), 'utf8');
    }
    return modules;
}

test('the checks find an import up a floor, of a module not there, and a loop; across and down are fine', () => {
    const fine = {
        'main.mjs': "import {a} from './page/a.mjs';\nimport {b} from './why/b.mjs';\n",
        'page/a.mjs': "import {\n    c,\n} from '../why/c.mjs';\nexport const a = 'from here';\n",
        'why/b.mjs': "export {c} from './c.mjs';\n",
        'why/c.mjs': 'export const c = 1;\n',
    };
    assert.deepEqual(floors_climbed(imports_of(fine)), []);
    assert.equal(first_loop(imports_of(fine)), null);
    for (const [name, text, fault] of [
        ['page/a.mjs', "import {x} from '../main.mjs';", 'page/a.mjs imports main.mjs, from a folder above its own'],
        ['page/deep/d.mjs', "import '../a.mjs';", 'page/deep/d.mjs imports page/a.mjs, from a folder above its own'],
        ['why/c.mjs', "const m = import('../page/gone.mjs');", 'why/c.mjs imports page/gone.mjs, which is no module under web/'],
        ['main.mjs', "import x from '../tests/x.mjs';", 'main.mjs imports ../tests/x.mjs, which is no module under web/'],
    ])
        assert.deepEqual(floors_climbed(imports_of({...fine, [name]: text})), [fault], name);
    assert.deepEqual(first_loop(imports_of({...fine, 'why/c.mjs': "import {b} from './b.mjs';"})),
                     ['why/c.mjs', 'why/b.mjs', 'why/c.mjs']);
    assert.deepEqual(first_loop(imports_of({...fine, 'why/c.mjs': "export * from '../page/a.mjs';"})),
                     ['page/a.mjs', 'why/c.mjs', 'page/a.mjs']);
});

test('no module under web/ imports from a folder above its own, and none loops', () => {
    const modules = modules_under(web);
    assert.ok('main.mjs' in modules && 'worker/worker.mjs' in modules, 'the modules are found');
    const graph = imports_of(modules);
    assert.deepEqual(floors_climbed(graph), []);
    assert.equal(first_loop(graph), null);
    // Every module but the two the build starts from is imported by some other.
    const imported = new Set(Object.values(graph).flat());
    assert.deepEqual(Object.keys(graph).filter((name) => !imported.has(name)).sort(), ['main.mjs', 'worker/worker.mjs']);
});
