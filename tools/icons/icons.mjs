#!/usr/bin/env node
// Draws the editor's pictures as SVG sources on a 16 x 16 grid: the named icons (one folder
// per kind under tools/icons/svg/), the cells of the tool strip and the application icon.
// tools/icons/render turns them into the .ico files, Images/Tools.bmp and the PNGs.
// Shapes sit on whole pixels so that they stay sharp at 16 x 16; letters come from a
// 3 x 5 pixel font below, not from installed fonts, so the output does not depend on them.
//
//   node tools/icons/icons.mjs

import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const HERE = path.dirname(fileURLToPath(import.meta.url));
const OUT = path.join(HERE, 'svg');

// One flat palette for everything.
const C = {
    ink: '#2e3440', grey: '#7b8494', line: '#a9b1bd', paper: '#fafbfc', pale: '#e5e9f0',
    blue: '#2f6fb3', sky: '#cfe1f6', green: '#3b8f4e', mint: '#d5efd9', red: '#c9423a', rose: '#f6d6d3',
    orange: '#e0891c', sand: '#fbe7c6', yellow: '#f2c230', purple: '#7b52b3', lilac: '#e4daf3', teal: '#1f8c8c',
};

// --- primitives -------------------------------------------------------------------------
const r = (x, y, w, h, fill) => `<rect x="${x}" y="${y}" width="${w}" height="${h}" fill="${fill}"/>`;
const box = (x, y, w, h, stroke, fill = 'none') => // 1-pixel frame drawn inside the given cells
    (fill !== 'none' ? r(x, y, w, h, fill) : '') + r(x, y, w, 1, stroke) + r(x, y + h - 1, w, 1, stroke)
    + r(x, y + 1, 1, h - 2, stroke) + r(x + w - 1, y + 1, 1, h - 2, stroke);
const rbox = (x, y, w, h, stroke, fill) => // frame with cut corners
    (fill ? r(x + 1, y + 1, w - 2, h - 2, fill) : '') + r(x + 1, y, w - 2, 1, stroke) + r(x + 1, y + h - 1, w - 2, 1, stroke)
    + r(x, y + 1, 1, h - 2, stroke) + r(x + w - 1, y + 1, 1, h - 2, stroke);
const p = (d, fill) => `<path d="${d}" fill="${fill}"/>`;
const s = (d, stroke, w = 1, extra = '') => `<path d="${d}" fill="none" stroke="${stroke}" stroke-width="${w}"${extra}/>`;
const circle = (cx, cy, rad, fill) => `<circle cx="${cx}" cy="${cy}" r="${rad}" fill="${fill}"/>`;
const ring = (cx, cy, rad, stroke, w = 1) => `<circle cx="${cx}" cy="${cy}" r="${rad}" fill="none" stroke="${stroke}" stroke-width="${w}"/>`;
const hline = (x, y, w, c) => r(x, y, w, 1, c);
const vline = (x, y, h, c) => r(x, y, 1, h, c);

// 3 x 5 pixel font; each glyph is five rows of three bits.
const FONT = {
    A: '010101111101101', B: '110101110101110', C: '011100100100011', D: '110101101101110', E: '111100110100111',
    F: '111100110100100', G: '011100101101011', H: '101101111101101', I: '111010010010111', J: '001001001101010',
    K: '101101110101101', L: '100100100100111', M: '101111111101101', N: '110101101101101', O: '010101101101010',
    P: '110101110100100', Q: '010101101110011', R: '110101110101101', S: '011100010001110', T: '111010010010010',
    U: '101101101101111', V: '101101101101010', W: '101101111111101', X: '101101010101101', Y: '101101010010010',
    Z: '111001010100111', 0: '111101101101111', 1: '010110010010111', 2: '110001010100111', 3: '110001010001110',
    4: '101101111001001', 5: '111100110001110', 6: '011100111101111', 7: '111001010010010', 8: '111101111101111',
    9: '111101111001110', '%': '101001010100101', '#': '101111101111101', '/': '001001010100100', '<': '001010100010001',
    '>': '100010001010100', '.': '000000000000010', '-': '000000111000000', '+': '000010111010000', '!': '010010010000010',
    '?': '110001010000010', '@': '010101111100011',
};
function text(str, x, y, fill, scale = 1)
{
    let out = '';
    [...str.toUpperCase()].forEach((ch, i) => {
        const g = FONT[ch];
        if (!g) throw new Error(`no glyph for ${ch}`);
        for (let k = 0; k < 15; k++) {
            if (g[k] === '1') out += r(x + (i * 4 + (k % 3)) * scale, y + Math.floor(k / 3) * scale, scale, scale, fill);
        }
    });
    return out;
}
const textWidth = (str, scale = 1) => (str.length * 4 - 1) * scale;

// --- recurring pictures -----------------------------------------------------------------
const page = (fill = C.paper, stroke = C.grey) => // a sheet with a folded corner
    p('M3 1h7l3 3v11H3z', stroke) + p('M4 2h5.5v3h2.5v9H4z', fill) + p('M10 1v3h3', C.pale);
const lines = (x, y, w, n, c = C.line, gap = 2) => [...Array(n)].map((_, i) => hline(x, y + i * gap, w - (i === n - 1 && n > 1 ? 2 : 0), c)).join('');
const badge = (label, fill, ink = C.paper) => { // a rounded tag with a short name
    const w = textWidth(label);
    const bw = Math.max(w + 4, 10);
    const x = Math.floor((16 - bw) / 2);
    return rbox(x, 4, bw, 9, fill, fill) + text(label, x + Math.floor((bw - w) / 2), 6, ink);
};
const layout = (part) => { // a page outline with one region picked out
    const regions = {
        header: r(3, 3, 10, 2, C.blue), footer: r(3, 11, 10, 2, C.blue), nav: r(3, 6, 2, 4, C.blue) + r(3, 3, 10, 2, C.pale),
        main: r(6, 6, 7, 4, C.blue), aside: r(11, 6, 2, 4, C.blue), article: r(6, 6, 4, 4, C.blue), section: r(3, 6, 10, 4, C.blue),
        body: r(3, 3, 10, 10, C.sky), html: r(2, 2, 12, 12, C.sky),
    };
    const base = box(1, 1, 14, 14, C.grey, C.paper);
    const rest = part === 'html' || part === 'body' ? '' : r(3, 3, 10, 2, C.pale) + r(3, 6, 2, 4, C.pale) + r(6, 6, 7, 4, C.pale) + r(3, 11, 10, 2, C.pale);
    return base + rest + regions[part];
};
const grid = (hl) => { // a table; hl picks out a part
    let out = box(1, 2, 14, 12, C.grey, C.paper);
    const parts = { thead: r(2, 3, 12, 3, C.sky), th: r(2, 3, 4, 3, C.blue), tr: r(2, 7, 12, 2, C.sky), td: r(6, 7, 4, 2, C.blue),
                    tbody: r(2, 7, 12, 4, C.sky), tfoot: r(2, 11, 12, 2, C.sky), caption: '', table: r(2, 3, 12, 3, C.pale),
                    col: r(6, 3, 4, 10, C.sky), colgroup: r(6, 3, 8, 10, C.sky) };
    out += parts[hl] ?? '';
    out += hline(2, 6, 12, C.grey) + hline(2, 9, 12, C.line) + hline(2, 11, 12, C.line) + vline(6, 3, 10, C.line) + vline(10, 3, 10, C.line);
    if (hl === 'caption') out = r(3, 0, 10, 2, C.blue) + out;
    return out;
};
const glyphB = (fill) => p('M4 2h5.5c2 0 3 1 3 2.8 0 1.1-.6 1.9-1.5 2.2 1.2.3 2 1.2 2 2.5 0 2-1.3 3.5-3.5 3.5H4zm3 2.2v2.4h2c.8 0 1.2-.5 1.2-1.2S9.8 4.2 9 4.2zm0 4.5v2.7h2.4c.9 0 1.4-.5 1.4-1.35S12.3 8.7 11.4 8.7z', fill);
const glyphI = (fill) => p('M7 2h6v2h-2l-2 8h2v2H5v-2h2l2-8H7z', fill);
const glyphU = (fill) => p('M4 1h3v6c0 1.4.7 2 1.5 2S10 8.4 10 7V1h3v6c0 3-2 4.5-4.5 4.5S4 10 4 7z', fill) + r(3, 13, 11, 2, fill);
const glyphS = (fill) => text('S', 5, 3, fill, 2) + r(2, 7, 12, 2, C.red);
const textLines = (align, n = 4) => { // lines of text aligned one way
    const widths = [12, 8, 11, 7, 10];
    let out = '';
    for (let i = 0; i < n; i++) {
        const w = align === 'justify' ? (i === n - 1 ? 7 : 12) : widths[i];
        const x = align === 'left' || align === 'justify' ? 2 : align === 'right' ? 14 - w : Math.floor((16 - w) / 2);
        out += r(x, 2 + i * 3 + (4 - n) * 1.5, w, 2, C.ink);
    }
    return out;
};
const arrow = (d, c = C.green) => p(d, c);
const pointer = (x, y, fill = C.ink, edge = C.paper) => // mouse pointer with its tip at (x, y)
    p(`M${x} ${y}v13.5l3.2-3.2 2.3 4.8 2.2-1-2.3-4.7h4.6z`, edge) + p(`M${x + 1} ${y + 2.4}v8.7l2.5-2.5 2.5 5.2.5-.2-2.5-5.3h3.6z`, fill);
const swatch = (fill) => box(1, 1, 14, 14, C.grey, fill);
const checker = () => { let o = box(1, 1, 14, 14, C.grey, C.paper); for (let y = 0; y < 6; y++) for (let x = 0; x < 6; x++) if ((x + y) % 2) o += r(2 + x * 2, 2 + y * 2, 2, 2, C.pale); return o; };
const globe = (a, b) => circle(8, 8, 7, a) + s('M1.5 8h13M8 1.2v13.6M3 4.2h10M3 11.8h10', b) + `<ellipse cx="8" cy="8" rx="3" ry="6.5" fill="none" stroke="${b}"/>`;
const monitor = (screen) => box(1, 2, 14, 10, C.ink, screen) + r(6, 12, 4, 1, C.grey) + r(4, 13, 8, 2, C.grey);
const cursorText = () => vline(7, 2, 12, C.ink) + hline(5, 2, 5, C.ink) + hline(5, 13, 5, C.ink);

// --- the named icons -----------------------------------------------------------------------
const ICONS = {};
const def = (folder, names, svg) => { for (const n of [].concat(names)) ICONS[`${folder}/${n}`] = svg; };

// Items of the project and the spaces.
def('Items', 'comment', p('M2 2h12v9H8l-3 3v-3H2z', C.grey) + r(3, 3, 10, 7, C.sand) + lines(4, 5, 8, 2, C.orange, 2));
def('Items', 'selector', r(1, 3, 2, 10, C.blue) + r(1, 3, 4, 2, C.blue) + r(1, 11, 4, 2, C.blue) + r(13, 3, 2, 10, C.blue) + r(11, 3, 4, 2, C.blue) + r(11, 11, 4, 2, C.blue) + r(5, 6, 6, 4, C.orange));
def('Items', 'property', r(2, 3, 5, 2, C.blue) + r(2, 7, 5, 2, C.blue) + r(2, 11, 5, 2, C.blue) + circle(8.5, 4, 1, C.ink) + circle(8.5, 8, 1, C.ink) + circle(8.5, 12, 1, C.ink) + r(10, 3, 4, 2, C.orange) + r(10, 7, 3, 2, C.orange) + r(10, 11, 4, 2, C.orange));
def('Items', 'media', monitor(C.sky) + p('M5 5l5 2.5L5 10z', C.blue));
def('Items', 'nothing', box(2, 2, 12, 12, C.line) + s('M4.5 4.5l7 7', C.line, 1.4));
def('Items', 'color', circle(8, 8, 7, C.ink) + p('M8 8V1.3A6.7 6.7 0 0 1 14.2 5.5z', C.red) + p('M8 8l6.2-2.5A6.7 6.7 0 0 1 11.9 13.5z', C.yellow) + p('M8 8l3.9 5.5A6.7 6.7 0 0 1 2.6 12z', C.green) + p('M8 8L2.6 12A6.7 6.7 0 0 1 8 1.3z', C.blue) + circle(8, 8, 2, C.paper));
def('Items', 'transparent', checker() + s('M2.5 13.5l11-11', C.red, 1.4));
def('Items', 'inherit', r(6, 1, 4, 4, C.blue) + r(2, 11, 4, 4, C.sky) + r(10, 11, 4, 4, C.sky) + vline(7.5, 5, 3, C.grey) + hline(4, 7.5, 8, C.grey) + vline(4, 7.5, 3.5, C.grey) + vline(11.5, 7.5, 3.5, C.grey));
def('Items', 'initial', circle(8, 8, 6.5, C.grey) + circle(8, 8, 5.5, C.paper) + p('M8 4v4l3 2', 'none') + s('M8 4.5V8l2.5 2', C.ink, 1.5));
def('Items', 'unset', box(2, 2, 12, 12, C.grey, C.paper) + s('M5 5l6 6M11 5l-6 6', C.red, 1.6));
def('Items', 'none', ring(8, 8, 5.5, C.red, 2) + s('M4.2 11.8l7.6-7.6', C.red, 2));
def('Items', 'auto', text('A', 2, 3, C.blue, 2) + p('M10 4h4l-2 3z', C.green) + p('M10 12h4l-2-3z', C.green));
def('Items', 'important', r(6, 1, 4, 9, C.red) + r(6, 12, 4, 3, C.red));
def('Items', 'rule', r(1, 2, 3, 12, C.grey) + r(1, 2, 5, 2, C.grey) + r(1, 12, 5, 2, C.grey) + lines(6, 5, 8, 3, C.blue, 3));
def('Items', ['at-rule', 'import'], text('@', 2, 3, C.purple, 2) + r(11, 3, 3, 2, C.purple));
def('Items', ['theme', 'group'], r(1, 3, 6, 2, C.orange) + r(1, 4, 14, 10, C.orange) + r(2, 6, 12, 7, C.yellow));

// Browser engines of the previews (the picker lists them by name).
def('Browsers', ['WebEngine', 'Chromium', 'Explorer'], globe(C.blue, C.sky));
def('Browsers', ['Light', 'TextBrowser', 'Mozilla'], globe(C.teal, C.mint));

// Generic font families.
def('Fonts', ['sans-serif', 'ui-sans-serif'], p('M6.6 2h2.8l4.6 12h-2.4l-1.1-3H5.5l-1.1 3H2zm1.4 2.7L6.2 9h3.6z', C.ink));
def('Fonts', ['serif', 'ui-serif'], p('M6.6 2h2.8l4.2 11H15v1h-4.5v-1h1.3l-1-2.7H5.2l-1 2.7h1.4v1H1v-1h1.4zm1.4 2.7L5.7 9.1h4.8z', C.ink));
def('Fonts', ['monospace', 'ui-monospace'], box(1, 2, 14, 12, C.grey, C.ink) + text('0', 3, 5, C.mint) + r(7, 9, 3, 1, C.mint) + text('1', 11, 5, C.mint));
def('Fonts', 'cursive', s('M2 13c3-1 5-5 6-9 .6-2.3-1.6-2.3-2 0-.7 3.5-.5 7 .8 9 1 1.3 2.5 1 3.5-.2.8-1 1.2-2.5 3.7-2.8', C.ink, 1.5));
def('Fonts', 'fantasy', p('M8 1l1.8 4.2 4.5.4-3.4 3 1 4.4L8 10.7 4.1 13l1-4.4-3.4-3 4.5-.4z', C.purple) + circle(8, 7.8, 1.6, C.yellow));
def('Fonts', ['system-ui', 'ui-rounded'], box(1, 2, 14, 12, C.grey, C.paper) + r(2, 3, 12, 2, C.blue) + text('A', 4, 7, C.ink) + text('A', 9, 7, C.grey));
def('Fonts', 'math', p('M3 2h10v3h-1.4l-.6-1.5H6.2L9.6 8l-3.4 4.5H11l.6-1.5H13v3H3v-1.2L7.3 8 3 3.2z', C.ink));
def('Fonts', 'emoji', circle(8, 8, 7, C.orange) + circle(8, 8, 6, C.yellow) + r(5, 5, 2, 2, C.ink) + r(9, 5, 2, 2, C.ink) + s('M4.8 9.5c1.6 2.4 4.8 2.4 6.4 0', C.ink, 1.3));
def('Fonts', 'fangsong', s('M3 4h10M8 2v2M4 7l8 7M12 7l-8 7', C.ink, 1.4));
def('Fonts', ['font', 'fonts', 'font-family'], text('A', 1, 4, C.ink, 2) + text('A', 9, 7, C.blue));
// The kinds of font files on the font page, and its buttons, named by their captions.
def('Fonts', 'TrueType', box(1, 2, 14, 12, C.blue, C.sky) + text('TT', 4, 6, C.blue));
def('Fonts', 'OpenType', box(1, 2, 14, 12, C.green, C.mint) + text('O', 4, 6, C.green) + text('T', 8, 6, C.green));
def('Fonts', 'Raster Font', r(2, 2, 12, 12, C.pale) + text('A', 4, 4, C.ink, 2));
def('Fonts', 'Vector Font', s('M3 14L8 2l5 12M5 10h6', C.purple, 1.6));
def('Fonts', 'Default Fonts', text('A', 1, 2, C.ink, 2) + s('M8.5 11l2 2 4-5', C.green, 1.6));
def('Fonts', 'Font Preview', box(1, 3, 14, 10, C.grey, C.paper) + text('A', 3, 5, C.ink) + text('A', 9, 6, C.blue));


// @media types.
def('Media', ['all'], monitor(C.sky) + text('ALL', 2, 4, C.blue));
def('Media', 'screen', monitor(C.sky) + r(3, 4, 6, 2, C.blue) + r(3, 7, 10, 1, C.grey) + r(3, 9, 8, 1, C.grey));
def('Media', 'print', r(4, 1, 8, 5, C.paper) + box(4, 1, 8, 5, C.grey) + rbox(1, 5, 14, 7, C.ink, C.grey) + r(4, 10, 8, 5, C.paper) + box(4, 10, 8, 5, C.grey) + lines(5, 12, 6, 1, C.line) + r(12, 7, 1, 1, C.green));
def('Media', ['aural', 'speech'], p('M2 6h3l4-4v12l-4-4H2z', C.ink) + s('M11 5c1.3 1.5 1.3 4.5 0 6M12.8 3c2.4 2.8 2.4 7.2 0 10', C.blue, 1.3));
def('Media', 'braille', [[4, 3], [4, 8], [4, 13], [11, 3], [11, 13]].map(([x, y]) => circle(x, y, 1.7, C.ink)).join('') + [[11, 8], [4, 8]].map(([x, y]) => ring(x, y, 1.3, C.grey)).join(''));
def('Media', 'embossed', rbox(1, 3, 14, 10, C.grey, C.pale) + [[4, 6], [7, 6], [4, 9], [10, 9], [12, 6]].map(([x, y]) => circle(x, y, 1.2, C.ink)).join(''));
def('Media', 'handheld', rbox(4, 1, 8, 14, C.ink, C.ink) + r(5, 3, 6, 9, C.sky) + r(7, 13, 2, 1, C.grey));
def('Media', 'projection', r(1, 1, 14, 1, C.grey) + box(2, 2, 12, 8, C.grey, C.paper) + p('M5 4l5 2-5 2z', C.blue) + s('M8 10v5M8 10l-4 5M8 10l4 5', C.grey));
def('Media', 'tty', box(1, 2, 14, 12, C.ink, C.ink) + text('>', 3, 5, C.mint) + r(7, 9, 3, 1, C.mint));
def('Media', 'tv', box(1, 4, 14, 10, C.ink, C.sky) + s('M5 1l3 3 3-3', C.grey, 1.2) + r(3, 6, 7, 6, C.blue) + r(11, 6, 2, 1, C.grey) + r(11, 8, 2, 1, C.grey));

// HTML elements. Short names get a tag badge; the others a picture of what they are.
for (const h of [1, 2, 3, 4, 5, 6]) def('Elements', `h${h}`, rbox(1, 3, 14, 10, C.blue, C.blue) + text(`H${h}`, 3, 4, C.paper, 1) + r(3, 10, 10 - h, 1, C.sky));
for (const h of [1, 2, 3, 4, 5, 6]) ICONS[`Elements/h${h}`] = rbox(0, 2, 16, 12, C.blue, C.blue) + text('H', 2, 3, C.paper, 2) + text(String(h), 10, 5, C.paper, 1) + r(10, 11, 5 - Math.min(4, h - 1), 1, C.sky);
def('Elements', 'p', p('M6.5 2H13v1.6h-1.4V14H10V3.6H8.8V14H7.2V9A3.5 3.5 0 0 1 6.5 2z', C.ink));
def('Elements', 'div', [0, 1, 2, 3, 4, 5, 6].map(i => r(1 + i * 2, 1, 1, 1, C.grey) + r(1 + i * 2, 14, 1, 1, C.grey) + r(1, 1 + i * 2, 1, 1, C.grey) + r(14, 1 + i * 2, 1, 1, C.grey)).join('') + text('DIV', 3, 6, C.blue));
def('Elements', 'span', lines(1, 4, 14, 1, C.line) + hline(1, 11, 14, C.line) + r(4, 6, 8, 3, C.sky) + box(3, 6, 10, 4, C.blue));
def('Elements', 'a', s('M6.8 9.2l2.4-2.4', C.blue, 1.6) + s('M7.5 4.6l1.3-1.3a2.4 2.4 0 0 1 3.4 0l.5.5a2.4 2.4 0 0 1 0 3.4l-1.3 1.3M8.5 11.4l-1.3 1.3a2.4 2.4 0 0 1-3.4 0l-.5-.5a2.4 2.4 0 0 1 0-3.4l1.3-1.3', C.blue, 1.6));
def('Elements', ['link'], s('M6.8 9.2l2.4-2.4', C.grey, 1.6) + s('M7.5 4.6l1.3-1.3a2.4 2.4 0 0 1 3.4 0l.5.5a2.4 2.4 0 0 1 0 3.4l-1.3 1.3M8.5 11.4l-1.3 1.3a2.4 2.4 0 0 1-3.4 0l-.5-.5a2.4 2.4 0 0 1 0-3.4l1.3-1.3', C.grey, 1.6));
def('Elements', ['img', 'picture'], box(1, 2, 14, 12, C.grey, C.sky) + circle(11, 5.5, 1.5, C.yellow) + p('M2 13l4-5 3 3.5 2-2 3 3.5z', C.green));
def('Elements', 'figure', box(1, 1, 14, 10, C.grey, C.sky) + circle(11, 4, 1.5, C.yellow) + p('M2 10l4-4 3 3 2-2 3 3z', C.green) + r(3, 13, 10, 2, C.grey));
def('Elements', 'figcaption', box(1, 1, 14, 8, C.pale) + p('M2 8l4-4 3 3 2-2 3 3z', C.line) + r(2, 11, 12, 3, C.blue));
def('Elements', 'ul', [2, 7, 12].map(y => r(2, y, 2, 2, C.blue) + r(6, y, 8, 2, C.ink)).join(''));
def('Elements', 'ol', [[1, 2], [2, 7], [3, 12]].map(([n, y]) => text(String(n), 1, y - 1, C.blue) + r(6, y, 8, 2, C.ink)).join(''));
def('Elements', ['li', 'menu'], r(1, 2, 2, 2, C.line) + r(5, 2, 9, 2, C.line) + r(0, 6, 16, 4, C.sky) + r(1, 7, 2, 2, C.blue) + r(5, 7, 9, 2, C.ink) + r(1, 12, 2, 2, C.line) + r(5, 12, 9, 2, C.line));
def('Elements', 'dl', r(1, 2, 8, 2, C.ink) + r(4, 5, 10, 1, C.grey) + r(4, 7, 8, 1, C.grey) + r(1, 10, 7, 2, C.ink) + r(4, 13, 10, 1, C.grey));
def('Elements', 'dt', r(0, 1, 16, 4, C.sky) + r(1, 2, 9, 2, C.ink) + r(4, 7, 10, 1, C.line) + r(4, 9, 8, 1, C.line) + r(1, 12, 7, 2, C.line));
def('Elements', 'dd', r(1, 2, 9, 2, C.line) + r(3, 6, 13, 5, C.sky) + r(4, 7, 10, 1, C.ink) + r(4, 9, 8, 1, C.ink) + r(1, 13, 7, 2, C.line));
for (const t of ['table', 'thead', 'tbody', 'tfoot', 'tr', 'td', 'th', 'caption', 'col', 'colgroup']) def('Elements', t, grid(t));
def('Elements', 'form', box(1, 1, 14, 14, C.grey, C.paper) + r(3, 3, 4, 1, C.grey) + box(3, 5, 10, 3, C.line) + rbox(8, 10, 5, 3, C.blue, C.blue));
def('Elements', 'input', box(0, 4, 16, 8, C.grey, C.paper) + vline(3, 6, 4, C.ink) + r(5, 7, 6, 2, C.line));
def('Elements', 'button', rbox(0, 4, 16, 8, C.blue, C.blue) + r(1, 10, 14, 1, '#25599a') + r(4, 7, 8, 2, C.paper));
def('Elements', 'select', box(0, 4, 16, 8, C.grey, C.paper) + r(2, 7, 6, 2, C.ink) + r(10, 5, 5, 6, C.pale) + p('M11 7h3l-1.5 2z', C.ink));
def('Elements', ['option', 'optgroup', 'datalist'], box(1, 1, 14, 14, C.grey, C.paper) + r(3, 3, 9, 2, C.line) + r(2, 6, 12, 4, C.blue) + r(3, 7, 8, 2, C.paper) + r(3, 11, 7, 2, C.line));
def('Elements', 'textarea', box(1, 1, 14, 14, C.grey, C.paper) + lines(3, 3, 10, 4, C.line, 2) + s('M10 14l4-4M12.5 14l1.5-1.5', C.grey));
def('Elements', 'label', p('M1 4h9l4 4-4 4H1z', C.orange) + circle(10, 8, 1.2, C.paper) + r(2, 7, 5, 2, C.paper));
def('Elements', 'fieldset', box(1, 3, 14, 12, C.grey) + r(3, 2, 7, 3, C.paper) + r(3, 2, 7, 3, C.blue) + r(3, 8, 9, 2, C.line) + r(3, 11, 6, 2, C.line));
def('Elements', 'legend', box(1, 3, 14, 12, C.line) + r(2, 1, 10, 5, C.blue) + r(4, 3, 6, 1, C.paper));
def('Elements', ['blockquote', 'q'], p('M2 4h4v4c0 2.5-1.2 4-3.5 4.5L2 11.3C3.2 11 3.8 10 3.8 8H2zm8 0h4v4c0 2.5-1.2 4-3.5 4.5l-.5-1.2c1.2-.3 1.8-1.3 1.8-3.3H10z', C.blue));
def('Elements', 'cite', p('M2 4h4v4c0 2.5-1.2 4-3.5 4.5L2 11.3C3.2 11 3.8 10 3.8 8H2z', C.line) + glyphI(C.ink));
def('Elements', ['pre', 'samp'], box(1, 1, 14, 14, C.grey, C.ink) + r(3, 4, 6, 1, C.mint) + r(5, 7, 7, 1, C.mint) + r(5, 10, 4, 1, C.mint) + r(3, 12, 3, 1, C.mint));
def('Elements', ['code', 'var'], s('M5.5 3.5L1.8 8l3.7 4.5M10.5 3.5L14.2 8l-3.7 4.5', C.blue, 1.7) + s('M9 2.5l-2 11', C.grey, 1.3));
def('Elements', 'kbd', rbox(1, 2, 14, 12, C.grey, C.pale) + r(2, 11, 12, 2, C.line) + text('K', 6, 4, C.ink));
def('Elements', ['strong', 'b'], glyphB(C.ink));
def('Elements', ['em', 'i', 'dfn'], glyphI(C.ink));
def('Elements', 'u', glyphU(C.ink));
def('Elements', ['s', 'del'], glyphS(C.ink));
def('Elements', 'ins', text('+', 1, 1, C.green, 2) + r(7, 9, 8, 2, C.green) + r(1, 13, 14, 1, C.green));
def('Elements', 'mark', r(1, 5, 14, 7, C.yellow) + r(3, 7, 10, 3, C.ink));
def('Elements', 'small', text('A', 1, 1, C.ink, 2) + text('A', 10, 9, C.ink));
def('Elements', 'sub', text('X', 1, 2, C.ink, 2) + text('2', 10, 10, C.blue));
def('Elements', 'sup', text('X', 1, 5, C.ink, 2) + text('2', 10, 1, C.blue));
def('Elements', 'abbr', text('ABR', 2, 5, C.ink) + [0, 2, 4, 6, 8, 10].map(i => r(2 + i, 12, 1, 1, C.blue)).join(''));
def('Elements', ['data'], circle(8, 8, 7, C.grey) + circle(8, 8, 6, C.paper) + r(7.5, 3, 1, 5.5, C.ink) + r(7.5, 7.5, 4, 1, C.ink));
def('Elements', 'br', s('M13 2v6H4', C.ink, 2) + p('M5.5 4.5L1.5 8l4 3.5z', C.ink));
def('Elements', ['hr', 'wbr'], r(1, 3, 14, 1, C.line) + r(0, 7, 16, 2, C.ink) + r(1, 12, 14, 1, C.line));
def('Elements', 'address', p('M8 1a5 5 0 0 1 5 5c0 3.5-5 9-5 9S3 9.5 3 6a5 5 0 0 1 5-5z', C.red) + circle(8, 6, 2, C.paper));
for (const part of ['header', 'footer', 'nav', 'main', 'aside', 'article', 'section', 'body', 'html']) def('Elements', part, layout(part));
def('Elements', ['head', 'title'], box(1, 1, 14, 14, C.grey, C.paper) + r(2, 2, 12, 3, C.blue) + r(3, 3, 6, 1, C.paper));
def('Elements', ['meta', 'base'], circle(8, 8, 7, C.blue) + r(7, 6.5, 2, 5.5, C.paper) + r(7, 3.5, 2, 2, C.paper));
def('Elements', 'style', p('M10.5 1.5l4 4-5 5-4-4z', C.blue) + p('M5 7l4 4-1 1c-1 1-2.5 1.2-3.5.5L2 15l-.5-.5 2.5-2.5c-.7-1-.5-2.5.5-3.5z', C.orange));
def('Elements', ['script', 'noscript', 'template', 'slot'], rbox(1, 2, 14, 12, C.orange, C.sand) + text('JS', 4, 5, C.ink));
def('Elements', ['video', 'track'], box(0, 2, 16, 12, C.ink, C.ink) + [3, 6, 9, 12].map(x => r(x, 3, 2, 1, C.paper) + r(x, 12, 2, 1, C.paper)).join('') + p('M6 5.5l5 2.5-5 2.5z', C.paper));
def('Elements', 'audio', p('M6 2l8-1.5v10a2.2 2 0 1 1-1.6-1.9V3.5L7.6 4.4v8.1A2.2 2 0 1 1 6 10.6z', C.blue));
def('Elements', ['iframe', 'embed', 'object'], box(0, 1, 16, 14, C.grey, C.pale) + r(1, 2, 14, 2, C.line) + box(4, 6, 9, 7, C.blue, C.paper) + r(5, 7, 7, 1, C.sky));
def('Elements', 'canvas', box(1, 1, 14, 14, C.grey, C.paper) + s('M3 12c2-5 4-6 6-4s3 1 4-3', C.purple, 1.6));
def('Elements', 'svg', s('M2.5 13C4 5 12 11 13.5 3', C.ink, 1.3) + r(1, 12, 3, 3, C.blue) + r(12, 2, 3, 3, C.blue) + r(2, 7, 2, 2, C.orange) + s('M3 8l2.5-.7', C.orange));
def('Elements', ['map', 'area'], p('M1 3l4.5-2 5 2L15 1v12l-4.5 2-5-2L1 15z', C.mint) + p('M5.5 1v12M10.5 3v12', C.green) + s('M5.5 1v12M10.5 3v12', C.green));
def('Elements', ['details', 'summary'], p('M2 3h5l-2.5 3.5z', C.ink) + r(8, 3, 7, 2, C.ink) + r(4, 8, 11, 1, C.line) + r(4, 10, 9, 1, C.line) + r(4, 12, 10, 1, C.line));
def('Elements', ['dialog', 'search'], box(1, 2, 14, 12, C.grey, C.paper) + r(2, 3, 12, 2, C.blue) + r(12, 3, 2, 2, C.red) + lines(3, 7, 10, 2, C.line) + rbox(9, 10, 4, 3, C.blue, C.blue));
def('Elements', ['progress', 'meter', 'output'], box(0, 5, 16, 6, C.grey, C.pale) + r(1, 6, 9, 4, C.green));
def('Elements', ['ruby', 'rt', 'rp', 'bdi', 'bdo'], text('A', 1, 6, C.ink, 2) + r(9, 7, 6, 2, C.ink) + text('AB', 1, 0, C.blue));
def('Elements', 'hgroup', r(1, 2, 12, 3, C.blue) + r(1, 7, 9, 2, C.sky) + lines(1, 11, 14, 2, C.line));
def('Elements', 'main', layout('main'));

// Pseudo-classes and pseudo-elements, under the names the selector lookup tries.
def('Pseudo', 'hover', r(2, 2, 10, 7, C.sky) + box(2, 2, 10, 7, C.blue) + pointer(7, 4));
def('Pseudo', 'active', rbox(1, 4, 14, 8, C.blue, '#25599a') + r(2, 5, 12, 1, C.ink) + r(4, 7, 8, 2, C.paper));
def('Pseudo', ['focus', 'focus-visible', 'focus-within'], rbox(0, 3, 16, 10, C.orange, C.sand) + box(2, 5, 12, 6, C.grey, C.paper) + vline(4, 6, 4, C.ink));
def('Pseudo', 'visited', ICONS['Elements/link'] + circle(11.5, 11.5, 4, C.purple) + s('M9.6 11.6l1.4 1.4 2.5-2.8', C.paper, 1.3));
def('Pseudo', ['any-link'], ICONS['Elements/a']);
def('Pseudo', 'first-child', r(1, 1, 14, 4, C.blue) + r(1, 6, 14, 4, C.pale) + r(1, 11, 14, 4, C.pale));
def('Pseudo', 'last-child', r(1, 1, 14, 4, C.pale) + r(1, 6, 14, 4, C.pale) + r(1, 11, 14, 4, C.blue));
def('Pseudo', ['nth-child(odd)', 'nth-child(2n+1)'], [1, 5, 9, 13].map((y, i) => r(1, y, 14, 3, i % 2 ? C.pale : C.blue)).join(''));
def('Pseudo', ['nth-child(even)', 'nth-child(2n)'], [1, 5, 9, 13].map((y, i) => r(1, y, 14, 3, i % 2 ? C.blue : C.pale)).join(''));
def('Pseudo', ['checked'], box(1, 1, 14, 14, C.grey, C.paper) + s('M4 8l3 3 5-6', C.green, 2));
def('Pseudo', ['disabled', 'read-only'], rbox(1, 4, 14, 8, C.line, C.pale) + r(4, 7, 8, 2, C.line));
def('Pseudo', ['enabled', 'read-write'], rbox(1, 4, 14, 8, C.blue, C.paper) + r(4, 7, 8, 2, C.blue));
def('Pseudo', ['invalid', 'user-invalid', 'out-of-range'], box(0, 3, 16, 10, C.red, C.rose) + s('M5 5.5l6 5M11 5.5l-6 5', C.red, 1.6));
def('Pseudo', ['valid', 'user-valid', 'in-range'], box(0, 3, 16, 10, C.green, C.mint) + s('M4.5 8l2.5 2.5 4.5-5', C.green, 1.8));
def('Pseudo', ['required'], box(0, 3, 16, 10, C.grey, C.paper) + text('+', 6, 5.5, C.red));
def('Pseudo', ['target'], ring(8, 8, 6.3, C.red, 1.4) + ring(8, 8, 3.5, C.red, 1.4) + circle(8, 8, 1.3, C.red));
def('Pseudo', ['root'], circle(8, 3, 2.5, C.blue) + s('M8 5.5v3M3.5 12V8.5h9V12', C.grey, 1) + circle(3.5, 13, 2, C.sky) + circle(12.5, 13, 2, C.sky));
def('Pseudo', ['empty'], [0, 1, 2, 3, 4, 5, 6].map(i => r(1 + i * 2, 2, 1, 1, C.grey) + r(1 + i * 2, 13, 1, 1, C.grey) + r(1, 2 + i * 2 - (i === 6 ? 1 : 0), 1, 1, C.grey) + r(14, 2 + i * 2 - (i === 6 ? 1 : 0), 1, 1, C.grey)).join(''));
def('Pseudo', ['before', ':before', '::before'], r(1, 5, 5, 6, C.orange) + r(7, 5, 8, 6, C.pale) + box(7, 5, 8, 6, C.line));
def('Pseudo', ['after', ':after', '::after'], r(1, 5, 8, 6, C.pale) + box(1, 5, 8, 6, C.line) + r(10, 5, 5, 6, C.orange));
def('Pseudo', ['first-letter', ':first-letter', '::first-letter'], text('A', 1, 1, C.red, 2) + lines(9, 2, 6, 3, C.ink, 3) + lines(1, 13, 14, 1, C.ink));
def('Pseudo', ['first-line', ':first-line', '::first-line'], r(1, 2, 14, 2, C.red) + lines(1, 6, 14, 4, C.line, 3));
def('Pseudo', ['selection', '::selection'], lines(1, 3, 14, 1, C.line) + r(3, 6, 11, 4, C.blue) + r(4, 7, 9, 2, C.paper) + lines(1, 12, 12, 1, C.line));
def('Pseudo', ['placeholder', '::placeholder'], box(0, 4, 16, 8, C.grey, C.paper) + r(3, 7, 3, 2, C.line) + r(7, 7, 5, 2, C.line));
def('Pseudo', ['marker', '::marker'], r(1, 2, 4, 4, C.orange) + r(7, 3, 8, 2, C.line) + r(1, 10, 4, 4, C.orange) + r(7, 11, 8, 2, C.line));
def('Pseudo', ['not'], ring(8, 8, 6, C.red, 2) + s('M3.8 12.2l8.4-8.4', C.red, 2));
def('Pseudo', ['lang', 'dir'], globe(C.green, C.mint));

// Value-set roots and common values.
def('Values', ['length', 'length-percentage'], r(0, 5, 16, 6, C.yellow) + box(0, 5, 16, 6, C.orange) + [2, 5, 8, 11, 14].map((x, i) => vline(x, 5, i % 2 ? 2 : 3, C.ink)).join(''));
def('Values', 'percentage', ring(4.5, 4.5, 2.5, C.blue, 2) + ring(11.5, 11.5, 2.5, C.blue, 2) + s('M13 2L3 14', C.blue, 2));
def('Values', ['number', 'integer'], text('12', 1, 3, C.ink, 2));
def('Values', ['alpha-value'], checker() + r(2, 2, 6, 12, C.blue));
def('Values', 'angle', s('M2 13h12M2 13l8-10', C.ink, 1.5) + s('M7 13a5 5 0 0 0-1.8-3.8', C.red, 1.4));
def('Values', ['time', 'easing-function'], circle(8, 8, 7, C.blue) + circle(8, 8, 5.8, C.paper) + r(7.5, 3.5, 1, 5, C.ink) + r(7.5, 7.5, 3.5, 1, C.ink));
def('Values', 'url', ICONS['Elements/a']);
def('Values', 'string', p('M2 3h4v4L4 11H2l1.5-4H2zm7 0h4v4l-2 4H9l1.5-4H9z', C.orange));
def('Values', 'functions', text('F', 1, 3, C.ink, 2) + s('M10 3c-2 2-2 8 0 10M13 3c2 2 2 8 0 10', C.blue, 1.3));
def('Values', 'global', ICONS['Items/inherit']);
def('Values', ['image'], ICONS['Elements/img']);
def('Values', 'ratio', box(1, 3, 14, 10, C.blue, C.sky) + box(1, 3, 8, 10, C.blue));
def('Values', 'resolution', box(1, 1, 14, 14, C.grey, C.paper) + [0, 1, 2, 3, 4, 5, 6].map(y => [0, 1, 2, 3, 4, 5, 6].map(x => ((x + y) % 2 ? '' : r(2 + x * 2, 2 + y * 2, 1, 1, C.ink))).join('')).join(''));

def('Values', 'counter-style', ICONS['Elements/ol']);
def('Values', ['transform-function'], box(1, 5, 8, 8, C.line) + p('M7 1h8v8H7z', C.blue) + s('M4 4c0-2 1-3 3-3', C.grey));
def('Values', 'filter-function', p('M1 2h14l-5.5 6v6l-3-2V8z', C.purple));
def('Values', 'basic-shape', p('M8 1l7 13H1z', C.green) + circle(8, 10, 2.5, C.mint));
def('Values', ['frequency'], s('M1 8c1.5-6 3.5-6 5 0s3.5 6 5 0 2.5-4 4 0', C.blue, 1.5));

// Properties: a picture of what each changes.
const P = (names, svg) => def('Properties', names, svg);
P(['background-color', 'background'], box(1, 1, 14, 14, C.grey, C.sky) + r(4, 5, 8, 2, C.ink) + r(4, 9, 6, 2, C.ink));
P('background-image', ICONS['Elements/img']);
P(['background-repeat'], box(1, 1, 14, 14, C.grey, C.paper) + [[3, 3], [9, 3], [3, 9], [9, 9]].map(([x, y]) => r(x, y, 4, 4, C.blue)).join(''));
P(['background-position', 'object-position'], box(1, 1, 14, 14, C.grey, C.paper) + r(9, 3, 4, 4, C.blue) + s('M8.5 7.5L4 12', C.grey));
P(['font-size'], text('A', 1, 4, C.ink, 2) + text('A', 9, 8, C.ink) + p('M13 1l2 3h-4z', C.green));
P(['font-weight'], glyphB(C.ink));
P(['font-style'], glyphI(C.ink));
P(['font-variant'], text('AB', 1, 3, C.ink, 1) + text('A', 1, 9, C.blue) + text('B', 6, 10, C.blue));
P(['text-align'], textLines('left'));
P(['text-decoration', 'text-decoration-line'], glyphU(C.ink));
P(['text-transform'], text('A', 1, 2, C.ink, 2) + text('A', 10, 8, C.blue) + s('M8 3c3 0 4 2 4 4', C.grey));
P(['text-indent'], r(6, 2, 8, 2, C.ink) + r(2, 6, 12, 2, C.ink) + r(2, 10, 12, 2, C.ink) + p('M1 1.5l3 1.5-3 1.5z', C.green));
P(['line-height'], r(5, 2, 9, 2, C.ink) + r(5, 7, 9, 2, C.ink) + r(5, 12, 9, 2, C.ink) + p('M2 1l2 2.5H0zM2 15l2-2.5H0z', C.green) + vline(2, 3, 10, C.green));
P(['letter-spacing', 'word-spacing'], text('A', 1, 3, C.ink) + text('B', 6, 3, C.ink) + text('C', 11, 3, C.ink) + p('M1 11l3-2v4zM15 11l-3-2v4z', C.green) + hline(3, 11, 10, C.green));
P(['white-space', 'text-wrap'], r(1, 3, 14, 2, C.ink) + s('M10 9h3.5a2 2 0 0 1 0 4H7', C.green, 1.5) + p('M8 11l-3 2 3 2z', C.green) + r(1, 8, 7, 2, C.ink));
P(['vertical-align'], r(1, 7, 14, 2, C.line) + r(6, 2, 4, 12, C.blue));
P(['margin'], box(0, 0, 16, 16, C.orange) + r(1, 1, 14, 14, C.sand) + r(4, 4, 8, 8, C.blue));
P(['padding'], box(2, 2, 12, 12, C.blue, C.mint) + r(5, 5, 6, 6, C.blue));
P(['border', 'border-style', 'border-width'], box(2, 2, 12, 12, C.ink) + box(3, 3, 10, 10, C.ink) + r(4, 4, 8, 8, C.pale));
P(['border-color'], box(2, 2, 12, 12, C.red) + box(3, 3, 10, 10, C.red) + r(4, 4, 8, 8, C.pale));
P(['border-radius'], s('M2 14V8a6 6 0 0 1 6-6h6', C.blue, 2) + r(12, 1, 3, 3, C.orange));
P(['box-shadow', 'text-shadow'], r(4, 4, 11, 11, C.line) + box(1, 1, 11, 11, C.ink, C.paper));
P(['width', 'inline-size'], box(1, 4, 14, 8, C.line) + p('M1 8l3-3v6zM15 8l-3-3v6z', C.blue) + hline(3, 7.5, 10, C.blue));
P(['height', 'block-size'], box(4, 1, 8, 14, C.line) + p('M8 1l3 3H5zM8 15l3-3H5z', C.blue) + vline(7.5, 3, 10, C.blue));
P(['display'], box(1, 1, 14, 14, C.grey, C.paper) + r(3, 3, 10, 4, C.blue) + r(3, 9, 4, 4, C.sky) + r(9, 9, 4, 4, C.sky));
P(['position'], box(1, 1, 14, 14, C.line) + r(7, 3, 6, 6, C.blue) + s('M3 3l4 4', C.grey) + p('M7 7V4.5L4.5 7z', C.grey));
P(['top', 'left', 'right', 'bottom'], box(1, 1, 14, 14, C.line) + r(6, 6, 6, 6, C.blue) + p('M8.5 1v5M1 8.5h5', 'none') + vline(8, 1, 5, C.orange) + hline(1, 8, 5, C.orange));
P(['float'], r(1, 2, 6, 6, C.blue) + r(8, 2, 7, 2, C.ink) + r(8, 6, 7, 2, C.ink) + r(1, 10, 14, 2, C.ink) + r(1, 14, 10, 1, C.ink));
P(['clear'], r(1, 1, 6, 6, C.blue) + r(9, 1, 6, 6, C.sky) + r(1, 9, 14, 2, C.ink) + r(1, 13, 12, 2, C.ink));
P(['z-index'], r(6, 6, 9, 9, C.sky) + box(6, 6, 9, 9, C.blue) + r(1, 1, 9, 9, C.blue) + text('Z', 4, 3, C.paper));
P(['opacity'], ICONS['Values/alpha-value']);
P(['overflow', 'overflow-x', 'overflow-y', 'text-overflow'], box(1, 1, 10, 14, C.grey, C.paper) + r(3, 3, 12, 2, C.ink) + r(3, 7, 12, 2, C.ink) + r(11, 3, 4, 2, C.red) + r(11, 7, 4, 2, C.red) + r(3, 11, 6, 2, C.ink));
P(['visibility'], p('M1 8c2-3.5 4.5-5 7-5s5 1.5 7 5c-2 3.5-4.5 5-7 5s-5-1.5-7-5z', C.ink) + circle(8, 8, 3.2, C.paper) + circle(8, 8, 1.8, C.blue));
P(['cursor'], pointer(4, 1));
P(['list-style', 'list-style-type', 'list-style-position'], ICONS['Elements/ul']);
P(['list-style-image'], [2, 7, 12].map(y => circle(2.5, y + 1, 1.8, C.orange) + r(6, y, 8, 2, C.ink)).join(''));
P(['transform', 'rotate', 'scale', 'translate'], ICONS['Values/transform-function']);
P(['transition', 'transition-duration', 'transition-property', 'transition-timing-function', 'transition-delay'], r(1, 6, 4, 4, C.sky) + r(11, 6, 4, 4, C.blue) + s('M5.5 8h4', C.grey) + p('M9 5.5l2.5 2.5L9 10.5z', C.grey));
P(['animation', 'animation-name', 'animation-duration'], ring(8, 8, 5.5, C.blue, 2) + p('M12 1.5v5h-5z', C.paper) + p('M13.5 1v5h-5z', C.blue) + p('M6.5 5.5l4 2.5-4 2.5z', C.orange));
P(['flex', 'flex-direction', 'flex-wrap', 'flex-flow', 'flex-grow', 'flex-shrink', 'flex-basis'], box(0, 3, 16, 10, C.grey, C.paper) + r(2, 5, 3, 6, C.blue) + r(6, 5, 5, 6, C.blue) + r(12, 5, 2, 6, C.blue));
P(['justify-content', 'align-items', 'align-content', 'place-items', 'place-content', 'justify-items', 'align-self', 'justify-self'], box(0, 3, 16, 10, C.grey, C.paper) + r(2, 5, 3, 6, C.blue) + r(7, 5, 2, 6, C.blue) + r(11, 5, 3, 6, C.blue) + p('M1 1h3l-1.5 1.5zM12 1h3l-1.5 1.5z', C.green));
P(['grid', 'grid-template', 'grid-template-columns', 'grid-template-rows', 'grid-area', 'grid-column', 'grid-row'], [1, 6, 11].map(y => [1, 6, 11].map(x => r(x, y, 4, 4, (x + y) % 10 === 2 ? C.blue : C.sky)).join('')).join(''));
P(['gap', 'row-gap', 'column-gap'], r(1, 1, 6, 14, C.sky) + r(9, 1, 6, 14, C.sky) + r(7, 1, 2, 14, C.orange));
P(['outline', 'outline-style', 'outline-color', 'outline-width', 'outline-offset'], [0, 2, 4, 6, 8, 10, 12, 14].map(i => r(i, 0, 1, 1, C.orange) + r(i + 1, 15, 1, 1, C.orange) + r(0, i + 1, 1, 1, C.orange) + r(15, i, 1, 1, C.orange)).join('') + box(3, 3, 10, 10, C.blue, C.sky));
P(['content', 'quotes'], ICONS['Pseudo/before']);
P(['filter', 'backdrop-filter'], ICONS['Values/filter-function']);
P(['box-sizing'], box(1, 1, 14, 14, C.ink) + box(3, 3, 10, 10, C.blue, C.mint) + p('M13 13l2 2', C.ink));
P(['user-select'], ICONS['Pseudo/selection']);
P(['resize'], box(1, 1, 14, 14, C.grey, C.paper) + s('M6 14l8-8M10 14l4-4', C.ink, 1.2));
P(['table-layout', 'border-collapse', 'border-spacing', 'caption-side', 'empty-cells'], grid('table'));
P(['columns', 'column-count', 'column-width', 'column-rule'], lines(1, 2, 6, 6, C.ink, 2) + lines(9, 2, 6, 6, C.ink, 2) + vline(7.5, 1, 14, C.line));
P(['object-fit', 'aspect-ratio'], ICONS['Values/ratio']);
P(['accent-color', 'caret-color', 'scrollbar-color'], ICONS['Items/color']);
P(['pointer-events', 'touch-action'], pointer(4, 1, C.blue));
P(['will-change', 'contain', 'isolation', 'mix-blend-mode', 'background-blend-mode'], circle(6, 8, 5, C.sky) + circle(10, 8, 5, C.rose) + p('M8 3.7a5 5 0 0 1 0 8.6 5 5 0 0 1 0-8.6z', C.purple));
P(['writing-mode', 'direction', 'text-orientation', 'unicode-bidi'], p('M14 8l-3-3v6z', C.green) + hline(2, 7.5, 9, C.green) + text('AB', 3, 1, C.ink) + text('BA', 3, 10, C.ink));
P(['counter-reset', 'counter-increment', 'counter-set'], ICONS['Elements/ol']);
P(['scroll-behavior', 'scroll-snap-type', 'scroll-snap-align', 'overscroll-behavior', 'scroll-margin', 'scroll-padding'], box(1, 1, 14, 14, C.grey, C.paper) + r(11, 2, 3, 12, C.pale) + r(11, 4, 3, 5, C.blue) + lines(3, 3, 7, 5, C.line, 2));
P(['fill', 'stroke'], ICONS['Elements/svg']);
P(['clip-path', 'mask', 'mask-image', 'shape-outside'], ICONS['Values/basic-shape']);

// Property and value pairs.
const V = (names, svg) => def('Values', names, svg);
for (const a of ['left', 'center', 'right', 'justify']) V([`text-align.${a}`, `text-align-last.${a}`], textLines(a));
V(['text-align.start'], textLines('left'));
V(['text-align.end'], textLines('right'));
V(['font-weight.bold', 'font-weight.bolder', 'font-weight.700', 'bold'], glyphB(C.ink));
V(['font-weight.normal', 'font-weight.400', 'font-style.normal', 'normal'], p('M6.6 2h2.8l4.6 12h-2.4l-1.1-3H5.5l-1.1 3H2zm1.4 2.7L6.2 9h3.6z', C.grey));
V(['font-weight.lighter', 'font-weight.300', 'font-weight.100'], s('M3 14L8 2l5 12M5 10h6', C.ink, 1));
V(['font-style.italic', 'font-style.oblique', 'italic'], glyphI(C.ink));
V(['text-decoration.underline', 'text-decoration-line.underline', 'underline'], glyphU(C.ink));
V(['text-decoration.line-through', 'text-decoration-line.line-through', 'line-through'], glyphS(C.ink));
V(['text-decoration.overline', 'text-decoration-line.overline', 'overline'], r(3, 1, 11, 2, C.ink) + text('O', 5, 5, C.ink, 2));
V(['text-decoration.none'], text('A', 4, 3, C.ink, 2) + s('M3 13.5h10', C.line));
V(['text-transform.uppercase', 'uppercase'], text('AB', 1, 3, C.ink, 2));
V(['text-transform.lowercase', 'lowercase'], p('M3 7.5c0-1.7 1.2-2.5 3-2.5s3 .8 3 2.5V13H7.5v-.8c-.5.6-1.3 1-2.2 1-1.6 0-2.6-.9-2.6-2.3 0-1.6 1.3-2.4 3.3-2.4h1.5v-.7c0-.8-.5-1.2-1.5-1.2s-1.5.4-1.5 1z M7.5 9.7H6c-1 0-1.6.4-1.6 1s.5 1 1.2 1c1 0 1.9-.6 1.9-1.5z', C.ink) + r(10, 2, 1.5, 11, C.ink) + r(13, 5, 1.5, 8, C.ink));
V(['text-transform.capitalize', 'capitalize'], text('A', 1, 3, C.ink, 2) + r(9, 7, 6, 6, C.line));
for (const f of ['left', 'right']) {
    const blk = f === 'left' ? r(1, 2, 6, 6, C.blue) + r(8, 2, 7, 2, C.ink) + r(8, 6, 7, 2, C.ink) : r(9, 2, 6, 6, C.blue) + r(1, 2, 7, 2, C.ink) + r(1, 6, 7, 2, C.ink);
    V([`float.${f}`], blk + r(1, 10, 14, 2, C.ink) + r(1, 14, 10, 1, C.ink));
    V([`clear.${f}`], (f === 'left' ? r(1, 1, 6, 6, C.blue) : r(9, 1, 6, 6, C.blue)) + r(1, 9, 14, 2, C.ink) + r(1, 13, 12, 2, C.ink));
}
V(['float.none'], r(1, 2, 6, 6, C.line) + r(1, 10, 14, 2, C.ink) + r(1, 14, 10, 1, C.ink));
V(['clear.both'], r(1, 1, 6, 6, C.blue) + r(9, 1, 6, 6, C.blue) + r(1, 9, 14, 2, C.ink) + r(1, 13, 12, 2, C.ink));
V(['display.none', 'visibility.hidden', 'hidden'], p('M1 8c2-3.5 4.5-5 7-5s5 1.5 7 5c-2 3.5-4.5 5-7 5s-5-1.5-7-5z', C.line) + circle(8, 8, 2.5, C.paper) + s('M2.5 13.5l11-11', C.red, 1.6));
V(['visibility.visible', 'visible'], ICONS['Properties/visibility']);
V(['display.block'], r(1, 1, 14, 4, C.blue) + r(1, 6, 14, 4, C.sky) + r(1, 11, 14, 4, C.blue));
V(['display.inline'], r(1, 6, 4, 3, C.blue) + r(6, 6, 5, 3, C.sky) + r(12, 6, 3, 3, C.blue) + hline(1, 11, 14, C.line));
V(['display.inline-block'], r(1, 4, 4, 8, C.blue) + r(6, 4, 5, 8, C.sky) + r(12, 4, 3, 8, C.blue) + hline(1, 13, 14, C.line));
V(['display.flex', 'display.inline-flex'], ICONS['Properties/flex']);
V(['display.grid', 'display.inline-grid'], ICONS['Properties/grid']);
V(['display.table', 'display.table-cell'], grid('table'));
V(['display.list-item'], ICONS['Elements/li']);
V(['display.contents'], [0, 1, 2, 3, 4, 5, 6].map(i => r(1 + i * 2, 1, 1, 1, C.grey) + r(1 + i * 2, 14, 1, 1, C.grey)).join('') + r(3, 4, 4, 8, C.blue) + r(9, 4, 4, 8, C.blue));
for (const [v, svg] of Object.entries({
    static: r(1, 1, 14, 4, C.sky) + r(1, 6, 14, 4, C.blue) + r(1, 11, 14, 4, C.sky),
    relative: r(1, 1, 14, 4, C.sky) + box(1, 6, 14, 4, C.line) + r(3, 7, 12, 4, C.blue) + r(1, 11, 14, 4, C.sky),
    absolute: box(1, 1, 14, 14, C.grey) + r(8, 3, 5, 5, C.blue) + lines(3, 10, 10, 2, C.line, 2),
    fixed: box(1, 1, 14, 14, C.grey) + r(2, 2, 12, 3, C.blue) + lines(3, 7, 10, 4, C.line, 2),
    sticky: box(1, 1, 14, 14, C.grey) + r(2, 2, 12, 3, C.orange) + lines(3, 7, 10, 4, C.line, 2) + r(13, 6, 1, 8, C.grey),
})) V([`position.${v}`], svg);
V(['overflow.hidden', 'overflow.clip'], box(1, 1, 14, 14, C.grey, C.paper) + lines(3, 3, 10, 5, C.ink, 2) + r(2, 13, 12, 1, C.red));
V(['overflow.scroll', 'overflow.auto'], ICONS['Properties/scroll-behavior']);
V(['overflow.visible'], ICONS['Properties/overflow']);
for (const [v, y] of Object.entries({ top: 2, middle: 6, bottom: 10, baseline: 8 })) V([`vertical-align.${v}`], r(1, y === 8 ? 11 : 7, 14, 1, C.line) + box(1, 1, 14, 14, C.pale) + r(5, y === 8 ? 7 : y, 6, 4, C.blue));
V(['list-style-type.disc', 'disc'], [2, 7, 12].map(y => circle(3, y + 1, 1.8, C.ink) + r(7, y, 7, 2, C.line)).join(''));
V(['list-style-type.circle', 'circle'], [2, 7, 12].map(y => ring(3, y + 1, 1.5, C.ink) + r(7, y, 7, 2, C.line)).join(''));
V(['list-style-type.square', 'square'], [2, 7, 12].map(y => r(1.5, y - 0.5, 3, 3, C.ink) + r(7, y, 7, 2, C.line)).join(''));
V(['list-style-type.decimal', 'decimal'], [[1, 2], [2, 7], [3, 12]].map(([n, y]) => text(String(n), 1, y - 1, C.ink) + r(6, y, 8, 2, C.line)).join(''));
V(['list-style-type.none'], [2, 7, 12].map(y => r(3, y, 11, 2, C.line)).join(''));
V(['upper-roman', 'list-style-type.upper-roman'], [[ 'I', 1], ['II', 6], ['III', 11]].map(([t, y]) => text(t, 1, y, C.ink)).join('') + [1, 6, 11].map(y => r(13, y + 2, 2, 1, C.line)).join(''));
for (const st of ['solid', 'dashed', 'dotted', 'double', 'groove', 'ridge', 'inset', 'outset']) {
    const pics = {
        solid: r(1, 7, 14, 2, C.ink), dashed: [1, 6, 11].map(x => r(x, 7, 4, 2, C.ink)).join(''),
        dotted: [1, 4, 7, 10, 13].map(x => r(x, 7, 2, 2, C.ink)).join(''), double: r(1, 5, 14, 2, C.ink) + r(1, 9, 14, 2, C.ink),
        groove: r(1, 5, 14, 3, C.grey) + r(1, 8, 14, 3, C.pale), ridge: r(1, 5, 14, 3, C.pale) + r(1, 8, 14, 3, C.grey),
        inset: r(1, 1, 14, 2, C.grey) + r(1, 1, 2, 14, C.grey) + r(1, 13, 14, 2, C.pale) + r(13, 3, 2, 12, C.pale),
        outset: r(1, 1, 14, 2, C.pale) + r(1, 1, 2, 14, C.pale) + r(1, 13, 14, 2, C.grey) + r(13, 3, 2, 12, C.grey),
    };
    V(st, (st === 'inset' || st === 'outset' ? r(3, 3, 10, 10, C.paper) : '') + pics[st]);
}
V(['cursor.pointer', 'pointer'], p('M6 1.5a1.3 1.3 0 0 1 2.6 0V7l4.4.9c.8.2 1.3.9 1.2 1.7L13.5 15H6.2L3 10.5c-.5-.7-.3-1.6.4-2 .6-.3 1.3-.2 1.7.3L6 10z', C.ink) + p('M7 1.5a.3.3 0 0 1 .6 0v6.3l4.9 1c.3.1.5.3.5.7L12.6 14H6.7L3.8 9.9c-.2-.2-.1-.5.1-.6.2-.1.4-.1.6.1L7 12.4z', C.paper));
V(['cursor.text'], cursorText());
V(['cursor.move', 'move'], s('M8 1v14M1 8h14', C.ink, 1.5) + p('M8 0l3 3H5zM8 16l3-3H5zM0 8l3-3v6zM16 8l-3-3v6z', C.ink));
V(['cursor.wait', 'cursor.progress', 'wait'], ICONS['Values/time']);
V(['cursor.not-allowed', 'not-allowed'], ICONS['Items/none']);
V(['cursor.help', 'help'], circle(8, 8, 7, C.blue) + text('?', 5, 3, C.paper, 2));
V(['white-space.nowrap', 'nowrap'], r(1, 7, 10, 2, C.ink) + r(11, 7, 4, 2, C.red));
V(['white-space.pre'], ICONS['Elements/pre']);
V(['currentcolor'], text('A', 3, 0, C.ink, 2) + r(1, 12, 14, 3, C.ink));

// --- tool strip -------------------------------------------------------------------------------
// Cell n is tool image n; the dialogs name some of these by number (2 delete, 4 cut, 5 copy,
// 6 paste, 11 clear, 43 clean-up options). The top-left two pixels of cell 0 stay empty: the
// strip's loader takes them as its transparent colours.
const cross = (c = C.red) => s('M4 4l8 8M12 4l-8 8', c, 2.2);
const plusBadge = () => circle(12, 12, 3.5, C.green) + r(10, 11.3, 4, 1.4, C.paper) + r(11.3, 10, 1.4, 4, C.paper);
const folder = (fill = C.yellow) => p('M1 3h5l1.5 1.5H15v10H1z', C.orange) + r(2, 6, 12, 7.5, fill);
const disk = () => rbox(1, 1, 14, 14, C.blue, C.blue) + r(4, 2, 8, 5, C.paper) + r(9, 3, 2, 3, C.blue) + r(4, 10, 8, 4, C.sky);
const scissors = () => ring(4.5, 12, 2.3, C.ink, 1.4) + ring(11.5, 12, 2.3, C.ink, 1.4) + s('M5.8 10.2L11 1.5M10.2 10.2L5 1.5', C.grey, 1.4);
const sheets = () => box(5, 1, 9, 11, C.grey, C.paper) + lines(7, 4, 5, 3, C.line) + box(2, 4, 9, 11, C.grey, C.paper) + lines(4, 7, 5, 3, C.line);
const clipboard = () => rbox(2, 2, 12, 13, C.orange, C.sand) + r(5, 1, 6, 3, C.grey) + box(5, 6, 8, 9, C.grey, C.paper) + lines(6, 8, 5, 3, C.line);
const reload = (c = C.green) => s('M13 8a5 5 0 1 1-1.5-3.6', c, 2) + p('M9.5 1.5h5v5z', c);
const magnifier = () => ring(6.5, 6.5, 4.5, C.ink, 2) + s('M10 10l4.5 4.5', C.ink, 2.5) + circle(6.5, 6.5, 3.5, C.sky);
const up = (c = C.blue) => p('M8 2l6 7h-3.5v5h-5V9H2z', c);
const gear = () => circle(8, 8, 6, C.grey) + [0, 45, 90, 135].map(a => `<rect x="6.5" y="0.5" width="3" height="15" fill="${C.grey}" transform="rotate(${a} 8 8)"/>`).join('') + circle(8, 8, 2.5, C.paper);
const eye = () => ICONS['Properties/visibility'];
const TOOLS = [
    ['new-file', page() + plusBadge()],
    ['open', folder() + p('M4 8h11l-2 6.5H1.5z', C.yellow)],
    ['delete', cross()],
    ['save', disk()],
    ['cut', scissors()],
    ['copy', sheets()],
    ['paste', clipboard()],
    ['add-selector', ICONS['Items/selector'] + plusBadge()],
    ['add-property', ICONS['Items/property'] + plusBadge()],
    ['add-comment', ICONS['Items/comment'] + plusBadge()],
    ['add-media', ICONS['Items/media'] + plusBadge()],
    ['clear-project', page(C.paper) + s('M4 8l8 6M12 8l-8 6', C.red, 2)],
    ['reload', reload()],
    ['save-all', box(5, 0, 11, 11, C.blue, C.sky) + disk()],
    ['reload-from-bak', page() + reload(C.orange)],
    ['add-file', page() + plusBadge()],
    ['add-directory', folder() + plusBadge()],
    ['replace-directory', folder() + s('M5 10h6', C.blue, 1.5) + p('M10 7.5l3 2.5-3 2.5z', C.blue)],
    ['replace-file', page() + s('M5 10h4', C.blue, 1.5) + p('M8 7.5l3 2.5-3 2.5z', C.blue)],
    ['find', magnifier()],
    ['find-next', magnifier() + p('M11 11l4 2.5-4 2.5z', C.green)],
    ['move-up', up()],
    ['move-down', `<g transform="rotate(180 8 8)">${up()}</g>`],
    ['sort', text('A', 1, 1, C.ink) + text('Z', 1, 10, C.ink) + p('M11 1v10H8.5l4 4.5 4-4.5H14V1z', C.blue)],
    ['expand', box(2, 2, 12, 12, C.grey, C.paper) + r(4, 7, 8, 2, C.ink) + r(7, 4, 2, 8, C.ink)],
    ['collapse', box(2, 2, 12, 12, C.grey, C.paper) + r(4, 7, 8, 2, C.ink)],
    ['edit', p('M11 1.5l3.5 3.5-8.5 8.5L1.5 15l1-4.5z', C.orange) + p('M11 1.5l3.5 3.5-1.5 1.5L9.5 3z', C.red) + p('M2.5 10.5l3 3L1.5 15z', C.ink)],
    ['important', ICONS['Items/important']],
    ['add-value', r(2, 5, 9, 6, C.orange) + plusBadge()],
    ['compact-mode', lines(1, 3, 14, 1, C.ink) + r(1, 7, 14, 2, C.blue) + lines(1, 12, 14, 1, C.ink)],
    ['indent', p('M1 5l3 3-3 3z', C.blue) + lines(6, 2, 9, 1, C.ink) + lines(6, 6, 9, 3, C.ink, 2) + lines(1, 13, 14, 1, C.ink)],
    ['wrap', ICONS['Properties/white-space']],
    ['selector-preview', box(1, 2, 14, 12, C.grey, C.paper) + r(2, 9, 12, 4, C.sky) + text('A', 4, 3, C.blue)],
    ['view-document', page() + eye().replace(/<path/, '<path transform="translate(0 3) scale(.6)"')],
    ['reload-preview', globe(C.blue, C.sky) + reload(C.green).replace(/<path/g, '<path transform="translate(6 6) scale(.6)"')],
    ['options', gear()],
    ['about', circle(8, 8, 7, C.blue) + r(7, 7, 2, 5, C.paper) + r(7, 4, 2, 2, C.paper)],
    ['help', ICONS['Values/help']],
    ['toolbars', box(1, 2, 14, 12, C.grey, C.paper) + r(2, 3, 12, 3, C.sky) + r(3, 4, 2, 1, C.blue) + r(6, 4, 2, 1, C.blue) + r(9, 4, 2, 1, C.blue)],
    ['dropper', p('M12.5 1.5a2 2 0 0 1 2 2c0 .5-.2 1-.6 1.4l-2 2 .8.8-1.4 1.4-.8-.8-5.5 5.5H2.5V11.3L8 5.8l-.8-.8 1.4-1.4.8.8 2-2c.4-.4.9-.6 1.4-.6z', C.ink) + p('M3.5 11.7L8.7 6.5l.8.8-5.2 5.2H3.5z', C.red)],
    ['tidy', ICONS['Elements/code'] + r(10, 11, 5, 4, C.green)],
    ['html-export', page() + text('<>', 4, 7, C.blue)],
    ['save-theme', ICONS['Items/theme'] + r(9, 9, 6, 6, C.blue) + r(10, 10, 4, 2, C.paper)],
    ['clean-up-options', p('M9 1h2v6H9z', C.orange) + p('M4 7h12v2H4z', C.grey) + p('M4 9h12l-1 6H5z', C.yellow) + r(6, 11, 1, 4, C.orange) + r(9, 11, 1, 4, C.orange) + r(12, 11, 1, 4, C.orange) + r(1, 13, 2, 2, C.line)],
    ['exit', box(2, 1, 8, 14, C.grey, C.pale) + r(6, 7.5, 8, 1, C.red) + p('M12 5l3.5 3.5L12 12z', C.red)],
    ['undo', s('M4 6h6a4 4 0 0 1 0 8H6', C.blue, 2) + p('M5 2v8L1 6z', C.blue)],
    ['redo', s('M12 6H6a4 4 0 0 0 0 8h4', C.blue, 2) + p('M11 2v8l4-4z', C.blue)],
    ['add-import', ICONS['Items/import'] + plusBadge()],
];

// --- application icon ---------------------------------------------------------------------
const APP = `<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">
<rect x="16" y="16" width="224" height="224" rx="44" fill="${C.blue}"/>
<rect x="16" y="150" width="224" height="90" rx="0" fill="#25599a"/>
<rect x="16" y="196" width="224" height="44" rx="44" fill="#25599a"/>
<path d="M96 64 L52 128 L96 192" fill="none" stroke="${C.paper}" stroke-width="22" stroke-linecap="round" stroke-linejoin="round"/>
<path d="M160 64 L204 128 L160 192" fill="none" stroke="${C.paper}" stroke-width="22" stroke-linecap="round" stroke-linejoin="round"/>
<circle cx="128" cy="100" r="18" fill="${C.yellow}"/>
<circle cx="128" cy="156" r="18" fill="${C.yellow}"/>
</svg>
`;

// --- output ---------------------------------------------------------------------------------
const wrap = body => `<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">${body}</svg>\n`;

function main()
{
    fs.rmSync(OUT, { recursive: true, force: true });
    const lower = new Map();
    const dups = [];
    for (const [key, body] of Object.entries(ICONS).sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0))) {
        const name = key.split('/')[1].toLowerCase();
        if (lower.has(name)) { dups.push(`${name}: ${lower.get(name)} and ${key}`); continue; }
        lower.set(name, key);
        const file = path.join(OUT, 'Icons', `${key}.svg`);
        fs.mkdirSync(path.dirname(file), { recursive: true });
        fs.writeFileSync(file, wrap(body));
    }
    if (dups.length) throw new Error(`icon names twice: ${dups.join("; ")}`);
    TOOLS.forEach(([name, body], i) => {
        const file = path.join(OUT, 'Tools', `${String(i).padStart(2, '0')}-${name}.svg`);
        fs.mkdirSync(path.dirname(file), { recursive: true });
        fs.writeFileSync(file, wrap(body));
    });
    fs.writeFileSync(path.join(OUT, 'vemora.svg'), APP);
    console.log(`wrote ${lower.size} icons, ${TOOLS.length} tool cells and the application icon under tools/icons/svg`);
}

main();
