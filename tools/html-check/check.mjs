// Checks the editor's reading of HTML documents against parse5, an independent HTML5
// parser: on every page of tests/corpus and on the hostile cases below, the same style
// elements are found (the byte offsets of their text), and `vemora-css format` changes no
// byte outside them.
//
//   cmake --build build/dev --target vemora-html-parts vemora-css
//   (cd tools/html-check && npm ci && node check.mjs [BUILD_DIR])
//
// Bytes are read as latin1, so that a string offset of parse5 is a byte offset; the HTML
// tokenizer treats every byte above ASCII alike, so nothing else changes.

import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { parse } from 'parse5';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const build = resolve(process.argv[2] ?? join(root, 'build/dev'));
const partsTool = join(build, 'vemora-html-parts');
const cssTool = join(build, 'vemora-css');

const HTML = 'http://www.w3.org/1999/xhtml';
const SVG = 'http://www.w3.org/2000/svg';

const cases = {
  'quoted-gt.html': '<html><head><style media="(width >= 600px)">.a{color:red}</style></head><body></body></html>',
  'script-escaped.html':
    '<body><script><!-- document.write("<script>x()</script>"); var s = "<style>.j{}</style>"; --></script>' +
    '<style>.k{color:red}</style>',
  'attribute.html': '<body><p title="a > <style>.q{}</style>">x</p><style>.r{color:red}</style>',
  'plaintext.html': '<body><style>.p{color:red}</style><plaintext><style>.z{}</style>',
  'svg-breakout.html': '<body><svg><style>.s{fill:red}</style><p><style>.y{content:"&#169;"}</style></body>',
  'foreign-object.html':
    '<body><svg><foreignObject><style>.x{content:"&#169;"}</style></foreignObject>' +
    '<style><![CDATA[.c{fill:red}]]></style></svg>',
  'template.html': '<head><template><style>.t{}</style></template><style>.u{color:red}</style></head>',
  'title-textarea.html':
    '<head><title><style>.t{}</style></title></head><body><textarea><style>.a{}</style></textarea>' +
    '<xmp><style>.b{}</style></xmp><iframe><style>.c{}</style></iframe>',
  'math.html': '<body><math><style>.m{}</style><mi><style>.n{color:red}</style></mi></math>',
  'comments.html': '<!-- <style>.c{}</style> --><!--> <style>.d{color:red}</style><!---> <style>.e{}</style>',
  'unclosed.html': '<head><style>.a{color:red}</style><style>.b{}',
  'table.html': '<table><tr><style>.t{color:red}</style><td>x</td></tr></table><select><style>.s{}</style></select>',
  'end-tag-attr.html': '<style>.a{color:red}</style x="</style>"><style>.b{color:blue}</STYLE\t>',
  'crlf.html': '<head>\r\n<style>\r\n.a{color:red}\r\n</style>\r\n</head>\r\n',
  'nul.html': '<head><sty\0le>.a{}</style><style>.b{\0}</style></head>',
  'noscript.html': '<head><noscript><style>.n{}</noscript><style>.o{color:red}</style></head>',
};

// parse5's style elements: HTML or SVG ones with an end tag in the text and CSS in them,
// outside template contents (which walking childNodes never enters).
function styleElements(text) {
  const found = [];
  const walk = (node) => {
    for (const child of node.childNodes ?? []) {
      if (child.nodeName === 'style' && (child.namespaceURI === HTML || child.namespaceURI === SVG)) {
        const location = child.sourceCodeLocation;
        const type = (child.attrs.find((a) => a.name === 'type')?.value ?? '').trim().toLowerCase();
        if (location?.startTag && location.endTag && (type === '' || type === 'text/css'))
          found.push([location.startTag.endOffset, location.endTag.startOffset]);
      }
      walk(child);
    }
  };
  walk(parse(text, { sourceCodeLocationInfo: true }));
  return found.sort((a, b) => a[0] - b[0]);
}

function outside(text, parts) {
  let out = '';
  let pos = 0;
  for (const [start, end] of parts) {
    out += text.slice(pos, start) + '\u0000';
    pos = end;
  }
  return out + text.slice(pos);
}

const work = mkdtempSync(join(tmpdir(), 'html-check-'));
const files = [];
for (const folder of ['tests/corpus/html', 'tests/corpus/markup'])
  for (const name of readdirSync(join(root, folder)))
    if (/\.html?$/i.test(name)) files.push(join(root, folder, name));
for (const [name, text] of Object.entries(cases)) {
  const path = join(work, name);
  writeFileSync(path, Buffer.from(text, 'latin1'));
  files.push(path);
}

let passed = 0;
const failures = [];
for (const path of files) {
  const text = readFileSync(path).toString('latin1');
  const expected = styleElements(text);
  const ours = JSON.parse(execFileSync(partsTool, [path]).toString());
  const problems = [];
  if (JSON.stringify(ours) !== JSON.stringify(expected))
    problems.push(`style elements: ours ${JSON.stringify(ours)}, parse5 ${JSON.stringify(expected)}`);
  const formatted = execFileSync(cssTool, ['format', path]).toString('latin1');
  const after = styleElements(formatted);
  if (after.length !== expected.length)
    problems.push(`formatted: ${after.length} style elements, was ${expected.length}`);
  else if (outside(formatted, after) !== outside(text, expected))
    problems.push('formatted: text outside the style elements changed');
  if (problems.length) failures.push(`${path}:\n  ${problems.join('\n  ')}`);
  else ++passed;
}
for (const failure of failures) console.log(failure);
console.log(`${passed} passed, ${failures.length} failed (${files.length} documents)`);
process.exit(failures.length ? 1 : 0);
