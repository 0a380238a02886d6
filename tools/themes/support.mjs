#!/usr/bin/env node
// Writes data/Support/properties.txt, the browser support of every CSS property (and of
// the values that have entries of their own), from the web-features and
// @mdn/browser-compat-data packages installed in tools/node_modules (pinned in
// tools/package.json). Same packages, same bytes.
//
//   cd tools && npm ci && node themes/support.mjs        write the file from the pinned packages
//   cd tools && npm run update-support                   move to the newest packages and write it
//
// One line a key, fields split by tabs:
//   key  baseline  year  chrome  edge  firefox  safari  missing
// key: "grid-template-columns" or "grid-template-columns.subgrid"; baseline: "high" (widely
// available), "low" (newly available), "limited", or "-" when web-features does not rate it;
// year: when it became widely (high) or newly (low) available, else "-"; the versions are the
// first releases that shipped it without a flag ("-" for none, "preview" for a preview only);
// missing: for a limited key, the browsers of the Baseline set that lack it (by name,
// comma-separated), else "-".

import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const ROOT = path.resolve(here, '..', '..');
const MODULES = path.join(ROOT, 'tools', 'node_modules');
const OUT = path.join(ROOT, 'data', 'Support', 'properties.txt');

const readJson = f => JSON.parse(fs.readFileSync(path.join(MODULES, f), 'utf8'));
const features = readJson('web-features/data.json');
const bcd = readJson('@mdn/browser-compat-data/data.json');
const versionOf = name => readJson(`${name}/package.json`).version;

const BROWSERS = ['chrome', 'edge', 'firefox', 'safari'];
// The browsers of web-features' core set, whose support decides the Baseline status.
const CORE = Object.keys(features.browsers).sort();

// Baseline of each css.properties key web-features rates.
const rated = new Map();
for (const feature of Object.values(features.features)) {
    for (const [key, status] of Object.entries(feature.status?.by_compat_key ?? {}))
        if (key.startsWith('css.properties.'))
            rated.set(key.slice('css.properties.'.length), status);
}

function firstVersion(support)
{
    const entries = [support].flat().filter(Boolean);
    // The first entry is the current one; a flag or a prefix is no plain support.
    const plain = entries.find(e => !e.flags && !e.prefix && !e.alternative_name && !e.partial_implementation)
        ?? entries.find(e => !e.flags && !e.prefix && !e.alternative_name);
    const added = plain?.version_added;
    if (!plain || added === false || added === null || added === undefined || plain.version_removed)
        return '-';
    return added === 'preview' ? 'preview' : String(added);
}

function line(key, compat)
{
    const status = rated.get(key);
    let baseline = '-', year = '-', missing = '-';
    if (status) {
        baseline = status.baseline === 'high' ? 'high' : status.baseline === 'low' ? 'low' : 'limited';
        const date = baseline === 'high' ? status.baseline_high_date : baseline === 'low' ? status.baseline_low_date : null;
        year = date ? String(date).replace(/^≤/, '').slice(0, 4) : '-';
        if (baseline === 'limited') {
            const lacking = CORE.filter(b => !status.support?.[b]).map(b => features.browsers[b].name);
            missing = lacking.length ? lacking.join(', ') : '-';
        }
    }
    const versions = BROWSERS.map(b => firstVersion(compat?.support?.[b]));
    return [key, baseline, year, ...versions, missing].join('\t');
}

const lines = [];
const properties = bcd.css.properties;
for (const name of Object.keys(properties).sort()) {
    const property = properties[name];
    if (!property.__compat)
        continue;
    lines.push(line(name, property.__compat));
    // Values with entries of their own: one level down, where web-features rates them
    // ("display.grid"); keys with "_" are notes on behaviour ("gap.grid_context"), no values.
    for (const sub of Object.keys(property).sort()) {
        const key = `${name}.${sub}`;
        if (sub !== '__compat' && !sub.includes('_') && property[sub].__compat && rated.has(key))
            lines.push(line(key, property[sub].__compat));
    }
}

const header = [
    `# Browser support of CSS properties: web-features ${versionOf('web-features')} (Apache-2.0),`,
    `# @mdn/browser-compat-data ${versionOf('@mdn/browser-compat-data')} (CC0-1.0). Written by tools/themes/support.mjs.`,
    '# key\tbaseline\tyear\tchrome\tedge\tfirefox\tsafari\tmissing',
];
fs.mkdirSync(path.dirname(OUT), { recursive: true });
fs.writeFileSync(OUT, [...header, ...lines, ''].join('\n'));
console.log(`wrote ${lines.length} keys to ${path.relative(ROOT, OUT)}`);
