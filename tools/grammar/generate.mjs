#!/usr/bin/env node
// Writes data/Grammar/: the value grammar of every property, type and function, the at-rules
// with their preludes and descriptors, and the pseudo-classes and pseudo-elements, as lines
// of "name<TAB>syntax" that the checker compiles when it starts.
//
// The source is @webref/css (the definitions extracted from the CSS standards' own texts) with
// mdn-data (tools/mdn-data) filling what webref leaves out: the vendor-prefixed and
// non-standard properties that browsers still read, and types webref names without a syntax.

import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

const tools = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const root = path.resolve(tools, '..');
const out = path.join(root, 'data', 'Grammar');
const require = createRequire(path.join(tools, 'package.json'));
const webref = require('@webref/css/css.json');
const webrefVersion = require('@webref/css/package.json').version;
const mdn = (f) => JSON.parse(fs.readFileSync(path.join(tools, 'mdn-data', 'css', f + '.json'), 'utf8'));
const mdnVersion = JSON.parse(fs.readFileSync(path.join(tools, 'mdn-data', 'package.json'), 'utf8')).version;

const clean = (s) => s.replace(/\s+/g, ' ').trim();
const sorted = (map) => [...map].sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0));

// Where webref gives a draft's form that no browser reads yet, the form browsers read today.
const PREFER_MDN_TYPES = ['paint'];

// Properties that browsers read but neither source lists: old prefixed forms still used in
// published sheets (Chromium's -webkit-margin-start family, the font smoothing switches).
const EXTRA_PROPERTIES = {
    '-webkit-font-smoothing': 'auto | none | antialiased | subpixel-antialiased',
    '-moz-osx-font-smoothing': 'auto | grayscale',
    '-webkit-user-drag': 'auto | element | none',
    '-webkit-margin-start': "<'margin-left'>", '-webkit-margin-end': "<'margin-left'>",
    '-webkit-margin-before': "<'margin-left'>", '-webkit-margin-after': "<'margin-left'>",
    '-webkit-padding-start': "<'padding-left'>", '-webkit-padding-end': "<'padding-left'>",
    '-webkit-padding-before': "<'padding-left'>", '-webkit-padding-after': "<'padding-left'>",
};

// Properties: name -> [syntax, longhands]
const properties = new Map();
for (const p of webref.properties) {
    let syntax = p.syntax;
    if (!syntax && p.legacyAliasOf) syntax = `<'${p.legacyAliasOf}'>`;
    if (!syntax) continue;
    properties.set(p.name, [clean(syntax), p.longhands ?? []]);
}
const mdnProperties = mdn('properties');
for (const [name, p] of Object.entries(mdnProperties)) {
    if (name === '--*' || properties.has(name) || !p.syntax) continue;
    properties.set(name, [clean(p.syntax), Array.isArray(p.computed) ? p.computed : []]);
}
for (const [name, syntax] of Object.entries(EXTRA_PROPERTIES)) if (!properties.has(name)) properties.set(name, [syntax, []]);
// Longhands webref does not list for the shorthands both sources know.
for (const [name, p] of Object.entries(mdnProperties)) {
    const entry = properties.get(name);
    if (entry && entry[1].length === 0 && Array.isArray(p.computed) && p.computed.length > 1
        && p.computed.every((c) => c.startsWith(name.replace(/^-\w+-/, '')) || properties.has(c)))
        entry[1] = p.computed;
}

// Types and functions: name (functions with "()") -> syntax
const types = new Map();
for (const t of [...webref.types, ...webref.functions]) if (t.syntax) types.set(t.name, clean(t.syntax));
const mdnSyntaxes = mdn('syntaxes');
for (const name of PREFER_MDN_TYPES) if (mdnSyntaxes[name]?.syntax) types.set(name, clean(mdnSyntaxes[name].syntax));
for (const [name, t] of Object.entries(mdnSyntaxes)) if (!types.has(name) && t.syntax) types.set(name, clean(t.syntax));

// At-rules: "@name" -> prelude syntax; "@name descriptor" -> descriptor syntax.
const atrules = new Map();
const preludeOf = (syntax) => {
    const m = /^@[\w-]+\s*(.*?)\s*(\{|;|$)/s.exec(syntax ?? '');
    return m ? clean(m[1]) : '';
};
for (const a of webref.atrules) {
    atrules.set(a.name, preludeOf(a.syntax));
    for (const d of a.descriptors ?? []) if (d.syntax) atrules.set(`${a.name} ${d.name}`, clean(d.syntax));
}
for (const [name, a] of Object.entries(mdn('at-rules'))) {
    if (!atrules.has(name)) atrules.set(name, preludeOf(a.syntax));
    for (const [d, desc] of Object.entries(a.descriptors ?? {}))
        if (!atrules.has(`${name} ${d}`) && desc.syntax) atrules.set(`${name} ${d}`, clean(desc.syntax));
}

// Pseudo-classes and pseudo-elements: ":name", "::name", functional ones with "()".
const selectors = new Set();
for (const s of webref.selectors) if (/^::?[\w-]+(\(\))?$/.test(s.name)) selectors.add(s.name);
for (const name of Object.keys(mdn('selectors'))) if (/^::?[\w-]+(\(\))?$/.test(name)) selectors.add(name);

const write = (file, lines) => fs.writeFileSync(path.join(out, file), lines.map((l) => l + '\n').join(''));
fs.mkdirSync(out, { recursive: true });
write('properties.txt', sorted(properties).map(([n, [s, l]]) => (l.length ? `${n}\t${s}\t${l.join(' ')}` : `${n}\t${s}`)));
write('types.txt', sorted(types).map(([n, s]) => `${n}\t${s}`));
write('at-rules.txt', sorted(atrules).map(([n, s]) => `${n}\t${s}`));
write('selectors.txt', [...selectors].sort());
write('sources.txt', [`@webref/css\t${webrefVersion}`, `mdn-data\t${mdnVersion}`]);
console.log(`data/Grammar: ${properties.size} properties, ${types.size} types and functions, `
    + `${atrules.size} at-rules and descriptors, ${selectors.size} pseudo-classes and elements `
    + `(@webref/css ${webrefVersion}, mdn-data ${mdnVersion})`);
