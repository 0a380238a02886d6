#!/usr/bin/env node
// Writes the knowledge themes of the data folder (data/Themes) from the committed copy of
// mdn-data in tools/mdn-data. Same input, same bytes: nothing here depends on time, locale
// or the order a directory is listed in.
//
//   node tools/themes/generate.mjs           write the files
//   node tools/themes/generate.mjs --check   fail when a committed file differs from what
//                                            this run would write (or is not written by it)

import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { node, themeText, indexText, SPACES } from './themefile.mjs';
import { buildValueSets, VALUE_SET_ORDER, GLOBAL_KEYWORDS } from './valuesets.mjs';
import { pickList } from './grammar.mjs';
import { buildSelectorThemes } from './selectors.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
export const ROOT = path.resolve(here, '..', '..');
const MDN = path.join(ROOT, 'tools', 'mdn-data', 'css');

export function loadMdn()
{
    const read = f => JSON.parse(fs.readFileSync(path.join(MDN, f), 'utf8'));
    return { properties: read('properties.json'), syntaxes: read('syntaxes.json'), selectors: read('selectors.json'),
             types: read('types.json'), units: read('units.json'), atRules: read('at-rules.json') };
}

// Not a property name but the pattern of every custom property ("--name").
export const NOT_A_PROPERTY = ['--*'];

export function isCurrent(p) { return p.status === 'standard' || p.status === 'experimental'; }

// Theme of each mdn-data group and the label of its group inside the theme.
const THEMES = [
    ['Box model', { 'CSS Box Model': 'Margin and padding', 'CSS Box Sizing': 'Size' }],
    ['Display and overflow', { 'CSS Display': 'Display', 'CSS Overflow': 'Overflow', 'CSS Containment': 'Containment',
                               'CSS Conditional Rules': 'Containers' }],
    ['Positioning', { 'CSS Positioned Layout': 'Position', 'CSS Anchor Positioning': 'Anchors' }],
    ['Flexbox and alignment', { 'CSS Flexible Box Layout': 'Flexbox', 'CSS Box Alignment': 'Alignment' }],
    ['Grid', { 'CSS Grid Layout': 'Grid' }],
    ['Columns and pages', { 'CSS Multi-column Layout': 'Columns', 'CSS Fragmentation': 'Breaks',
                            'CSS Paged Media': 'Pages' }],
    ['Fonts', { 'CSS Fonts': 'Fonts' }],
    ['Text', { 'CSS Text': 'Text', 'CSS Text Decoration': 'Decoration', 'CSS Inline': 'Lines and baselines',
               'CSS Rhythmic Sizing': 'Lines and baselines', 'CSS Writing Modes': 'Writing modes', 'CSS Ruby': 'Ruby',
               'CSS Mobile Text Size Adjustment': 'Text', 'WebKit Extensions': 'WebKit compatibility' }],
    ['Backgrounds and borders', { 'CSS Backgrounds and Borders': null }],
    ['Color and effects', { 'CSS Color': 'Color', 'Compositing and Blending': 'Blending', 'Filter Effects': 'Filters' }],
    ['Images and masks', { 'CSS Images': 'Images', 'CSS Masking': 'Masks and clipping', 'CSS Shapes': 'Shapes' }],
    ['Transforms', { 'CSS Transforms': 'Transforms', 'Motion Path': 'Motion path' }],
    ['Transitions and animations', { 'CSS Transitions': 'Transitions', 'CSS Animations': 'Animations',
                                     'Scroll-driven Animations': 'Scroll-driven animations',
                                     'CSS View Transitions': 'View transitions', 'CSS Will Change': 'Transitions' }],
    ['Lists and tables', { 'CSS Lists and Counters': 'Lists and counters', 'CSS Generated Content': 'Generated content',
                           'CSS Table': 'Tables' }],
    ['User interface', { 'CSS Basic User Interface': 'Interface', 'Pointer Events': 'Interface',
                         'CSS Scrollbars Styling': 'Scrollbars' }],
    ['Scrolling', { 'CSS Scroll Snap': 'Scroll snap', 'CSS Overscroll Behavior': 'Overscroll',
                    'CSS Scroll Anchoring': 'Anchoring' }],
    ['Logical properties', { 'CSS Logical Properties and Values': null }],
    ['SVG and MathML', { 'Scalable Vector Graphics': 'SVG', 'MathML': 'MathML' }],
    ['Cascade and values', { 'CSS Cascading and Inheritance': 'Cascade', 'CSS Values and Units': 'Values',
                             'CSS Viewport': 'Viewport', 'CSS Speech': 'Speech',
                             'CSS Custom Properties for Cascading Variables': 'Cascade' }],
];
export const OTHER_THEME = 'Obsolete and non-standard';

// Groups that describe a side of a property rather than where a user looks for it.
const WEAK_GROUPS = ['CSS Anchor Positioning', 'Scalable Vector Graphics', 'MathML', 'CSS Logical Properties and Values',
                     'WebKit Extensions'];
const PROPERTY_GROUP = { 'column-height': 'CSS Multi-column Layout', 'column-width': 'CSS Multi-column Layout',
                         'column-wrap': 'CSS Multi-column Layout' };

function homeGroup(name, p)
{
    return PROPERTY_GROUP[name] ?? p.groups.find(g => !WEAK_GROUPS.includes(g)) ?? p.groups[0];
}

function prefixLabel(theme, name)
{
    if (theme === 'Backgrounds and borders') {
        if (name.startsWith('background')) return 'Backgrounds';
        if (name.startsWith('border-image')) return 'Border images';
        if (/radius$/.test(name)) return 'Rounded corners';
        if (name.startsWith('border')) return 'Borders';
        return 'Shadows and corner shapes';
    }
    const first = name.split('-')[0];
    const labels = { margin: 'Margins', padding: 'Paddings', border: 'Borders', inset: 'Insets', scroll: 'Scrolling',
                     overflow: 'Overflow', overscroll: 'Scrolling', contain: 'Size', block: 'Size', inline: 'Size',
                     min: 'Size', max: 'Size' };
    return labels[first] ?? 'Other';
}

// Values the grammar only implies (a number range) but users pick all the time.
const EXTRA_VALUES = { 'font-weight': ['100', '200', '300', '400', '500', '600', '700', '800', '900'] };

function propertyEntry(name, mdn, firstOf)
{
    const pick = pickList(name, mdn);
    pick.keywords.push(...(EXTRA_VALUES[name] ?? []));
    if (!pick.keywords.length && !pick.functions.length && pick.links.length === 1) {
        return node('property', name, [], pick.links[0]);
    }
    const children = [...pick.keywords, ...pick.functions].map(k => node('value', k));
    for (const l of pick.links) children.push(node('value', firstOf(l), [], l));
    if (name !== 'all') {
        children.push(node('value', 'inherit', GLOBAL_KEYWORDS.map(k => node('value', k))));
    }
    return node('property', name, children);
}

function otherLabel(name, p)
{
    if (p.status === 'obsolete') return 'Obsolete';
    if (name.startsWith('-ms-') || p.groups.includes('Microsoft Extensions')) return 'Microsoft';
    if (name.startsWith('-moz-') || p.groups.includes('Mozilla Extensions')) return 'Mozilla';
    if (name.startsWith('-webkit-') || p.groups.includes('WebKit Extensions')) return 'WebKit';
    return 'Other non-standard';
}

function grouped(labelled, order)
{
    const labels = [...new Set(labelled.map(([l]) => l))];
    labels.sort((a, b) => (order ? order.indexOf(a) - order.indexOf(b) : 0) || a.localeCompare(b, 'en'));
    const byName = (a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0);
    if (labels.length === 1) return labelled.map(([, e]) => e).sort(byName);
    return labels.map(l => node('group', l, labelled.filter(([x]) => x === l).map(([, e]) => e).sort(byName)));
}

export function build()
{
    const mdn = loadMdn();
    const files = new Map(); // path relative to data/ -> text

    // Value sets first: property entries name a set by its first value.
    const sets = buildValueSets(mdn);
    const firstOf = l => { if (!sets[l]) throw new Error(`no value set ${l}`); return sets[l][0].name; };
    for (const name of VALUE_SET_ORDER) files.set(`Themes/Values/${name}.xml`, themeText('values', name, sets[name]));
    if (Object.keys(sets).length !== VALUE_SET_ORDER.length) throw new Error('value set missing from the order');
    files.set('Themes/Values/values.init', indexText('values', VALUE_SET_ORDER));

    // Property themes.
    const buckets = new Map(THEMES.map(([t]) => [t, []]));
    buckets.set(OTHER_THEME, []);
    const themeOfGroup = new Map();
    for (const [t, map] of THEMES) for (const g of Object.keys(map)) themeOfGroup.set(g, t);
    for (const name of Object.keys(mdn.properties).sort()) {
        const p = mdn.properties[name];
        if (NOT_A_PROPERTY.includes(name)) continue;
        const entry = propertyEntry(name, mdn, firstOf);
        if (!isCurrent(p)) { buckets.get(OTHER_THEME).push([otherLabel(name, p), entry]); continue; }
        const g = homeGroup(name, p);
        const t = themeOfGroup.get(g);
        if (!t) throw new Error(`property ${name}: group ${g} has no theme`);
        const label = THEMES.find(([x]) => x === t)[1][g] ?? prefixLabel(t, name);
        buckets.get(t).push([label, entry]);
    }
    const themeNames = [...THEMES.map(([t]) => t), OTHER_THEME];
    for (const t of themeNames) {
        const labelOrder = t === OTHER_THEME ? ['Obsolete', 'Microsoft', 'Mozilla', 'WebKit', 'Other non-standard']
            : THEMES.find(([x]) => x === t)[1][Object.keys(THEMES.find(([x]) => x === t)[1])[0]] === null ? null
                : [...new Set(Object.values(THEMES.find(([x]) => x === t)[1]))];
        files.set(`Themes/Properties/${t}.xml`, themeText('properties', t, grouped(buckets.get(t), labelOrder)));
    }
    files.set('Themes/Properties/properties.init', indexText('properties', themeNames));

    // Selector themes.
    const selectorThemes = buildSelectorThemes(mdn);
    for (const [t, children] of selectorThemes) files.set(`Themes/Selectors/${t}.xml`, themeText('selectors', t, children));
    files.set('Themes/Selectors/selectors.init', indexText('selectors', selectorThemes.map(([t]) => t)));
    return files;
}

function main()
{
    const check = process.argv.includes('--check');
    const data = path.join(ROOT, 'data');
    const files = build();
    const again = build();
    for (const [f, text] of files) {
        if (again.get(f) !== text) throw new Error(`two runs disagree on ${f}`);
    }
    let bad = 0;
    // Files this generator owns: every .xml and .init in the three theme folders.
    for (const space of Object.values(SPACES)) {
        const dir = path.join(data, 'Themes', space.folder);
        const owned = fs.existsSync(dir) ? fs.readdirSync(dir).filter(f => /\.(xml|init)$/.test(f)).sort() : [];
        for (const f of owned) {
            const rel = `Themes/${space.folder}/${f}`;
            if (!files.has(rel)) {
                if (check) { console.error(`not written by the generator: data/${rel}`); bad++; } else fs.unlinkSync(path.join(data, rel));
            }
        }
    }
    for (const [rel, text] of files) {
        const full = path.join(data, rel);
        const old = fs.existsSync(full) ? fs.readFileSync(full, 'latin1') : null;
        if (old === text) continue;
        if (check) { console.error(`differs from the generator's output: data/${rel}`); bad++; continue; }
        fs.mkdirSync(path.dirname(full), { recursive: true });
        fs.writeFileSync(full, text, 'latin1');
    }
    if (check && bad) { console.error(`${bad} file(s) out of date; run node tools/themes/generate.mjs`); process.exit(1); }
    console.log(check ? `themes up to date (${files.size} files)` : `wrote ${files.size} files under data/Themes`);
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) main();
