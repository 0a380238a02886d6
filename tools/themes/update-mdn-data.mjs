#!/usr/bin/env node
// Copies the parts of mdn-data the generator reads from tools/node_modules (after `npm ci`
// in tools/, the one step that needs the network) into the committed tools/mdn-data.

import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const tools = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const from = path.join(tools, 'node_modules', 'mdn-data');
const to = path.join(tools, 'mdn-data');
const files = ['LICENSE', 'package.json', ...['properties', 'syntaxes', 'selectors', 'types', 'units', 'at-rules', 'functions']
    .map(f => `css/${f}.json`)];
for (const f of files) {
    fs.mkdirSync(path.dirname(path.join(to, f)), { recursive: true });
    fs.copyFileSync(path.join(from, f), path.join(to, f));
}
console.log(`copied mdn-data ${JSON.parse(fs.readFileSync(path.join(from, 'package.json'), 'utf8')).version} into tools/mdn-data`);
