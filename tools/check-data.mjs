#!/usr/bin/env node
// Checks the shipped data folder without network and without the editor: the byte layout of
// every theme, index and value set, the value-set links, the property coverage against the
// committed mdn-data, the toolbar files against the icons, the page templates and the icons'
// file headers. Prints one line per fault and "N passed, N failed" at the end.
//
//   node tools/check-data.mjs

import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { SPACES, parseTheme, parseIndex, CRLF } from './themes/themefile.mjs';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const DATA = path.join(ROOT, 'data');
const results = [];
function check(name, fn)
{
    try { fn(); results.push([name, null]); } catch (e) { results.push([name, e.message]); }
}
const read = f => fs.readFileSync(f, 'latin1');
const walk = n => [n, ...n.children.flatMap(walk)];
const items = root => root.children.flatMap(walk);

// --- themes -----------------------------------------------------------------------------
const themes = {};
for (const [space, spec] of Object.entries(SPACES)) {
    const dir = path.join(DATA, 'Themes', spec.folder);
    check(`${space}: index and theme files read back`, () => {
        const listed = parseIndex(space, read(path.join(dir, spec.index)), `${spec.folder}/${spec.index}`);
        const onDisk = fs.readdirSync(dir).filter(f => f.endsWith('.xml')).map(f => f.slice(0, -4)).sort();
        const missing = listed.filter(n => !onDisk.includes(n));
        const unlisted = onDisk.filter(n => !listed.includes(n));
        if (missing.length) throw new Error(`listed without a file: ${missing.join(', ')}`);
        if (unlisted.length) throw new Error(`files not in the index: ${unlisted.join(', ')}`);
        if (new Set(listed).size !== listed.length) throw new Error('a theme is listed twice');
        themes[space] = {};
        for (const n of listed) {
            const root = parseTheme(space, read(path.join(dir, `${n}.xml`)), `${spec.folder}/${n}.xml`);
            if (root.name !== n) throw new Error(`${n}.xml names itself ${root.name}`);
            if (!root.children.length) throw new Error(`${n}.xml is empty`);
            themes[space][n] = root;
        }
    });
}

check('every values link names a value set, and no chain of sets loops', () => {
    const sets = themes.values ?? {};
    const linksOf = root => items(root).filter(n => n.values).map(n => n.values);
    const bad = [];
    for (const space of ['properties', 'values']) {
        for (const [t, root] of Object.entries(themes[space] ?? {})) {
            for (const n of items(root)) {
                if (n.values && !sets[n.values]) bad.push(`${t}:${n.line} -> ${n.values}`);
            }
        }
    }
    if (bad.length) throw new Error(`unresolved links: ${bad.slice(0, 10).join('; ')}`);
    const state = {};
    const visit = (s, trail) => {
        if (state[s] === 'done') return;
        if (state[s] === 'open') throw new Error(`value sets link in a loop: ${[...trail, s].join(' -> ')}`);
        state[s] = 'open';
        for (const l of linksOf(sets[s])) visit(l, [...trail, s]);
        state[s] = 'done';
    };
    for (const s of Object.keys(sets)) visit(s, []);
});

check('every current mdn-data property is an entry of exactly one property theme', () => {
    const props = JSON.parse(fs.readFileSync(path.join(ROOT, 'tools/mdn-data/css/properties.json'), 'utf8'));
    const count = new Map();
    for (const [t, root] of Object.entries(themes.properties ?? {})) {
        for (const n of items(root)) {
            if (n.tag !== 'property' && n.tag !== 'parameter') continue;
            count.set(n.name, [...(count.get(n.name) ?? []), t]);
        }
    }
    const faults = [];
    for (const name of Object.keys(props)) {
        if (name === '--*') continue; // the pattern of custom property names, not a name
        const where = count.get(name) ?? [];
        if (where.length !== 1) faults.push(`${name}: ${where.length ? where.join(', ') : 'missing'}`);
    }
    for (const name of count.keys()) if (!props[name]) faults.push(`${name}: not an mdn-data property`);
    if (faults.length) throw new Error(faults.slice(0, 20).join('; '));
});

check('selector themes hold selectors only inside groups', () => {
    for (const [t, root] of Object.entries(themes.selectors ?? {})) {
        for (const n of items(root)) {
            if (n.tag === 'selector' && n.children.length) throw new Error(`${t}:${n.line} selector with children`);
            if (!n.name.trim() || n.name !== n.name.trim()) throw new Error(`${t}:${n.line} blank or padded name`);
        }
    }
});

// --- icons --------------------------------------------------------------------------------
const icons = new Map(); // lower-case name -> relative path
check('icons: every .ico is a single 16x16 32-bit image in a subfolder of Icons', () => {
    const dir = path.join(DATA, 'Icons');
    const bad = [];
    for (const f of fs.readdirSync(dir)) {
        if (f.toLowerCase().endsWith('.ico')) bad.push(`${f}: lies directly in Icons and is never read`);
    }
    const visit = sub => {
        for (const e of fs.readdirSync(path.join(dir, sub), { withFileTypes: true })) {
            const rel = path.join(sub, e.name);
            if (e.isDirectory()) { visit(rel); continue; }
            if (!e.name.toLowerCase().endsWith('.ico')) continue;
            const b = fs.readFileSync(path.join(dir, rel));
            const ok = b.length > 22 && b.readUInt16LE(0) === 0 && b.readUInt16LE(2) === 1 && b.readUInt16LE(4) === 1
                && b[6] === 16 && b[7] === 16 && b.readUInt32LE(18) === 22
                && b.readUInt32LE(14) === b.length - 22 && b.readUInt32LE(22) === 40
                && b.readInt32LE(26) === 16 && b.readInt32LE(30) === 32 && b.readUInt16LE(36) === 32;
            if (!ok) bad.push(`${rel}: not a 16x16 32-bit icon`);
            const key = e.name.slice(0, -4).toLowerCase();
            if (icons.has(key)) bad.push(`${rel}: same name as ${icons.get(key)}`);
            icons.set(key, rel);
        }
    };
    for (const e of fs.readdirSync(dir, { withFileTypes: true })) if (e.isDirectory()) visit(e.name);
    if (bad.length) throw new Error(bad.slice(0, 10).join('; '));
    for (const need of ['comment', 'selector', 'property', 'media', 'color', 'transparent', 'inherit', 'nothing']) {
        if (!icons.has(need)) throw new Error(`no icon named ${need}`);
    }
});

// --- toolbars -------------------------------------------------------------------------------
function toolbarLines(file)
{
    const text = read(path.join(DATA, 'Toolbars', file));
    if (!text.endsWith(CRLF) || /\r(?!\n)|(?<!\r)\n/.test(text.slice(0, -2))) throw new Error(`${file}: lines must end with CR LF`);
    return text.slice(0, -2).split(CRLF).map(l => l.trim());
}

check('Toolbars/Selectors.txt: every button finds its icon', () => {
    for (const line of toolbarLines('Selectors.txt')) {
        if (!line) continue;
        const caption = line.split('|')[0];
        if (!caption.trim() || caption !== caption.trim()) throw new Error(`bad caption in "${line}"`);
        // The lookup falls back to the "selector" icon, so what matters is a specific one.
        let t = caption.toLowerCase();
        if (t.includes(',')) t = t.slice(0, t.indexOf(','));
        const cut = t.includes('.') ? t.indexOf('.') : t.indexOf(':');
        const tries = [caption.toLowerCase(), t, ...(cut >= 0 ? [t.slice(cut + 1), t.slice(0, cut)] : [])];
        if (!tries.some(n => icons.has(n))) throw new Error(`no icon of its own for "${caption}"`);
    }
});

check('Toolbars/Properties.txt: every button finds its icon', () => {
    for (const line of toolbarLines('Properties.txt')) {
        if (!line) continue;
        const caption = line.split('|')[0];
        const colon = caption.indexOf(':');
        const name = (colon < 0 ? caption : caption.slice(0, colon)).trim().toLowerCase();
        const value = colon < 0 ? '' : caption.slice(colon + 1).trim().toLowerCase();
        const tries = [`${name}.${value}`, value, name];
        // The editor draws a swatch for a colour value; the basic colour names are the ones
        // every colour reader knows.
        const basic = ['black', 'silver', 'gray', 'white', 'maroon', 'red', 'purple', 'fuchsia', 'green', 'lime',
                       'olive', 'yellow', 'navy', 'blue', 'teal', 'aqua'];
        if (basic.includes(value)) continue;
        if (!tries.some(n => n && icons.has(n))) throw new Error(`no icon for "${caption}": the button would not be made`);
    }
});

// --- pages and templates --------------------------------------------------------------------
check('preview pages carry the style element the preview replaces', () => {
    for (const f of ['Style.html', 'Selector.html']) {
        const t = read(path.join(DATA, 'Preview', f));
        if (!/<style id="vemora-preview">\s*<\/style>/.test(t)) throw new Error(`${f}: no empty style element "vemora-preview"`);
        const first = t.search(/<style[\s>]/i);
        if (first !== t.indexOf('<style id="vemora-preview">')) throw new Error(`${f}: the preview style is not the first style element`);
        if (!/<body[\s>][\s\S]*<\/body>/.test(t)) throw new Error(`${f}: no body`);
    }
    // The surrounding text is styled from a linked sheet, so that the preview style is both
    // the first style element and the second style sheet of the page.
    const sel = read(path.join(DATA, 'Preview', 'Selector.html'));
    const link = sel.indexOf('<link rel="stylesheet" href="Selector.css">');
    if (link < 0 || link > sel.indexOf('<style')) throw new Error('Selector.html: Selector.css is not linked before the style element');
    if (!read(path.join(DATA, 'Preview', 'Selector.css')).includes('.sur')) throw new Error('Selector.css does not style .sur');
});

check('Tags samples hold the sample text marker and no surround class', () => {
    const dir = path.join(DATA, 'Tags');
    const files = fs.readdirSync(dir).filter(f => f.endsWith('.html'));
    if (!files.length) throw new Error('no Tags samples');
    for (const f of files) {
        const t = read(path.join(dir, f));
        if (!t.includes('&t')) throw new Error(`${f}: no &t marker`);
        const tag = f.slice(0, -5);
        if (!new RegExp(`<${tag}[\\s>]`, 'i').test(t)) throw new Error(`${f}: does not contain a ${tag} element`);
        // The surrounding block and text are a div and a span: a sample for either would
        // style them too.
        if (['div', 'span'].includes(tag)) throw new Error(`${f}: would restyle the surrounding text`);
    }
});

check('templates exist for every kind of new file', () => {
    for (const ext of ['css', 'html', 'xhtml', 'xml', 'svg']) {
        if (!fs.existsSync(path.join(DATA, 'Templates', `template.${ext}`))) throw new Error(`template.${ext} missing`);
    }
});

check('Images/Tools.bmp is a strip of 16x16 cells', () => {
    const b = fs.readFileSync(path.join(DATA, 'Images', 'Tools.bmp'));
    if (b.toString('latin1', 0, 2) !== 'BM') throw new Error('not a BMP');
    const w = b.readInt32LE(18), h = Math.abs(b.readInt32LE(22));
    if (w % 16 || h % 16 || (w / 16) * (h / 16) < 44) throw new Error(`size ${w}x${h}: fewer than 44 cells`);
});

// --- report ---------------------------------------------------------------------------------
let failed = 0;
for (const [name, err] of results) {
    if (err) { failed++; console.log(`FAIL ${name}\n     ${err}`); } else console.log(`ok   ${name}`);
}
console.log(`${results.length - failed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
