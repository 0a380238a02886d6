// Reads the value grammar of a property (the CSS value definition syntax of mdn-data) just far
// enough to list what a user can pick: its keywords, its functions and the data types that
// link to value sets. Combinators and multipliers are irrelevant for a pick list.

import { TYPE_LINKS } from './valuesets.mjs';

// Functions offered with sample arguments, so that picking one gives a working value.
const FUNCTION_SAMPLES = {
    'fit-content()': 'fit-content(20em)', 'repeat()': 'repeat(3, 1fr)', 'minmax()': 'minmax(10em, 1fr)',
    'anchor()': 'anchor(bottom)', 'anchor-size()': 'anchor-size(width)', 'calc-size()': 'calc-size(auto, size)',
    'superellipse()': 'superellipse(2)', 'view()': 'view()', 'scroll()': 'scroll()', 'counter()': 'counter(item)',
    'counters()': 'counters(item, ".")', 'attr()': 'attr(data-label)', 'path()': 'path("M 0 0 L 10 10")',
    'ray()': 'ray(45deg)', 'rect()': 'rect(0 100% 100% 0)', 'inset()': 'inset(10px)', 'xywh()': 'xywh(0 0 100% 100%)',
    'reversed()': 'reversed(item)', 'symbols()': 'symbols(cyclic "*")', 'palette-mix()': 'palette-mix(in srgb, normal, dark)',
};

const TOKEN = /<'[^']+'>|<[^>]+>|[A-Za-z-][A-Za-z0-9-]*\(|-?[A-Za-z_][A-Za-z0-9_-]*|'[^']*'|\(|\)|./g;

export function pickList(propertyName, mdn)
{
    const out = { keywords: [], functions: [], links: [] };
    const seen = new Set();
    const add = (list, x) => { if (!list.includes(x)) list.push(x); };

    const walk = (syntax) => {
        let depth = 0;
        for (const tok of syntax.match(TOKEN) ?? []) {
            if (tok.endsWith('(') && tok.length > 1) {
                if (depth === 0) add(out.functions, tok + ')');
                depth++;
            } else if (tok === '(') {
                depth++;
            } else if (tok === ')') {
                depth = Math.max(0, depth - 1);
            } else if (depth > 0) {
                continue;
            } else if (tok.startsWith("<'")) {
                const ref = tok.slice(2, -2);
                const key = `'${ref}'`;
                if (!seen.has(key) && mdn.properties[ref]) { seen.add(key); walk(mdn.properties[ref].syntax); }
            } else if (tok.startsWith('<')) {
                const type = tok.slice(1, -1).replace(/\s*\[.*\]$/, '').trim();
                if (type.endsWith('()')) {
                    add(out.functions, type);
                } else if (TYPE_LINKS[type]) {
                    add(out.links, TYPE_LINKS[type]);
                } else if (!seen.has(type) && mdn.syntaxes[type]) {
                    seen.add(type);
                    walk(mdn.syntaxes[type].syntax);
                }
            } else if (/^-?[A-Za-z_]/.test(tok)) {
                add(out.keywords, tok);
            }
        }
    };
    walk(mdn.properties[propertyName].syntax);
    // A length-percentage link already holds every length and percentage.
    if (out.links.includes('length-percentage')) out.links = out.links.filter(l => l !== 'length' && l !== 'percentage');
    if (out.links.includes('length') && out.links.includes('percentage')) {
        out.links = out.links.map(l => (l === 'length' ? 'length-percentage' : l)).filter(l => l !== 'percentage');
    }
    // Functions a value set already offers with sample arguments.
    const offered = { 'length-percentage': ['calc()', 'min()', 'max()', 'clamp()'], length: ['calc()', 'min()', 'max()', 'clamp()'] };
    for (const l of out.links) for (const f of offered[l] ?? []) out.functions = out.functions.filter(x => x !== f);
    out.functions = out.functions.map(f => FUNCTION_SAMPLES[f] ?? f);
    return out;
}
