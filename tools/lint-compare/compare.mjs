#!/usr/bin/env node
// Compares `vemora-css lint` with an independent validator, css-tree's lexer, declaration by
// declaration and at-rule by at-rule, on the corpus sheets (or the files given), and prints
// each class of disagreement with its count and a few examples.
//
//   (cd tools/lint-compare && npm ci) && node tools/lint-compare/compare.mjs [--cli PATH] [FILE...]
//
// A developer tool: css-tree is not a dependency of the editor.

import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { createRequire } from 'node:module';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '..', '..');
const require = createRequire(path.join(here, 'package.json'));
const csstree = require('css-tree');

let cli = path.join(root, 'build', 'dev', 'vemora-css');
let files = [];
for (let i = 2; i < process.argv.length; i++) {
    if (process.argv[i] === '--cli') cli = process.argv[++i];
    else files.push(process.argv[i]);
}
if (files.length === 0) {
    const corpus = path.join(root, 'tests', 'corpus');
    files = fs.readdirSync(corpus).filter((f) => f.endsWith('.css')).sort().map((f) => path.join(corpus, f));
}

const ours = (file) => {
    let out;
    try {
        out = execFileSync(cli, ['lint', '--json', file], { maxBuffer: 1 << 28 }).toString();
    } catch (e) {
        out = e.stdout.toString(); // exit status 1: problems found
    }
    return JSON.parse(out);
};

// css-tree's findings at the same places: "line:column" -> { rule, message }.
const theirs = (file) => {
    const found = new Map();
    const text = fs.readFileSync(file, 'utf8');
    const ast = csstree.parse(text, { positions: true, onParseError: () => {} });
    const at = (node) => `${node.loc.start.line}:${node.loc.start.column}`;
    csstree.walk(ast, {
        enter(node) {
            if (node.type === 'Declaration') {
                if (node.property.startsWith('--')) return;
                if (/\bvar\(/i.test(csstree.generate(node.value))) return;
                const inAtrule = this.atrule && this.rule === null;
                const result = inAtrule
                    ? csstree.lexer.matchAtruleDescriptor(this.atrule.name, node.property, node.value)
                    : csstree.lexer.matchDeclaration(node);
                if (result.error) {
                    const unknown = /Unknown (property|at-rule descriptor)/.test(result.error.message);
                    found.set(at(node), { rule: inAtrule ? 'invalid-prelude' : unknown ? 'unknown-property' : 'invalid-value',
                        what: `${node.property}: ${csstree.generate(node.value)}`, message: result.error.message.split('\n')[0] });
                }
            } else if (node.type === 'Atrule') {
                const name = csstree.lexer.checkAtruleName(node.name);
                if (name) {
                    found.set(at(node), { rule: 'unknown-at-rule', what: `@${node.name}`, message: name.message });
                } else if (node.prelude) {
                    const prelude = csstree.lexer.matchAtrulePrelude(node.name, node.prelude);
                    if (prelude.error)
                        found.set(at(node), { rule: 'invalid-prelude', what: `@${node.name} ${csstree.generate(node.prelude)}`,
                            message: prelude.error.message.split('\n')[0] });
                }
            }
        },
    });
    return found;
};

const classes = new Map(); // "agree" / "only vemora: rule" / "only css-tree: rule" -> examples
const add = (key, example) => {
    if (!classes.has(key)) classes.set(key, []);
    classes.get(key).push(example);
};
// Rules css-tree has no counterpart for: compared only for presence on our side.
const oursOnlyRules = new Set(['hack', 'unknown-variable', 'overridden', 'invalid-selector']);

for (const file of files) {
    const mine = ours(file);
    const other = theirs(file);
    const name = path.basename(file);
    const seen = new Set();
    let agreed = 0;
    for (const p of mine) {
        const key = `${p.line}:${p.column}`;
        if (oursOnlyRules.has(p.rule)) {
            add(`vemora only (no css-tree counterpart): ${p.rule}`, `${name}:${key} ${p.message}`);
            seen.add(key);
            continue;
        }
        const t = other.get(key);
        seen.add(key);
        if (t) {
            agreed++;
            add(`both: ${p.rule}`, `${name}:${key} ${p.message}`);
        } else {
            add(`vemora only: ${p.rule}`, `${name}:${key} ${p.message}`);
        }
    }
    for (const [key, t] of other)
        if (!seen.has(key)) add(`css-tree only: ${t.rule} ${t.what.split(':')[0]}`, `${name}:${key} ${t.what.slice(0, 100)} -- ${t.message}`);
    console.log(`${name}: vemora ${mine.length} problems, css-tree ${other.size}, same place ${agreed}`);
}
console.log('');
for (const [key, examples] of [...classes].sort()) {
    console.log(`${examples.length}\t${key}`);
    for (const e of examples.slice(0, 3)) console.log(`\t\t${e.slice(0, 220)}`);
}
