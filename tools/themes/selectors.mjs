// Selector themes. Pseudo-classes and pseudo-elements come from mdn-data; the HTML elements,
// their grouping (the sections of the HTML standard) and the sample arguments are ours.

import { node } from './themefile.mjs';

const sel = name => node('selector', name);
const group = (name, names) => node('group', name, names.map(sel));

export const HTML_GROUPS = [
    ['The document element', ['html']],
    ['Document metadata', ['head', 'title', 'base', 'link', 'meta', 'style']],
    ['Sections', ['body', 'article', 'section', 'nav', 'aside', 'h1', 'h2', 'h3', 'h4', 'h5', 'h6', 'hgroup',
                  'header', 'footer', 'address']],
    ['Grouping content', ['p', 'hr', 'pre', 'blockquote', 'ol', 'ul', 'menu', 'li', 'dl', 'dt', 'dd', 'figure',
                          'figcaption', 'main', 'search', 'div']],
    ['Text-level semantics', ['a', 'em', 'strong', 'small', 's', 'cite', 'q', 'dfn', 'abbr', 'ruby', 'rt', 'rp',
                              'data', 'time', 'code', 'var', 'samp', 'kbd', 'sub', 'sup', 'i', 'b', 'u', 'mark',
                              'bdi', 'bdo', 'span', 'br', 'wbr']],
    ['Edits', ['ins', 'del']],
    ['Embedded content', ['picture', 'source', 'img', 'iframe', 'embed', 'object', 'video', 'audio', 'track',
                          'map', 'area', 'svg', 'math']],
    ['Tabular data', ['table', 'caption', 'colgroup', 'col', 'tbody', 'thead', 'tfoot', 'tr', 'td', 'th']],
    ['Forms', ['form', 'label', 'input', 'button', 'select', 'datalist', 'optgroup', 'option', 'textarea',
               'output', 'progress', 'meter', 'fieldset', 'legend']],
    ['Interactive elements', ['details', 'summary', 'dialog']],
    ['Scripting', ['script', 'noscript', 'template', 'slot', 'canvas']],
];

// Sample arguments for functional selectors, so that every entry is a selector that works.
const ARGUMENTS = {
    ':active-view-transition-type()': ':active-view-transition-type(forwards)',
    ':dir()': ':dir(rtl)', ':has()': ':has(> img)', ':host()': ':host(.dark)',
    ':host-context()': ':host-context(.dark)', ':is()': ':is(h1, h2, h3)', ':lang()': ':lang(en)',
    ':not()': ':not(:last-child)', ':nth-child()': ':nth-child(2n+1)', ':nth-last-child()': ':nth-last-child(2)',
    ':nth-last-of-type()': ':nth-last-of-type(2)', ':nth-of-type()': ':nth-of-type(odd)',
    ':state()': ':state(checked)', ':where()': ':where(ul, ol)', '::cue()': '::cue(b)',
    '::cue-region()': '::cue-region(#region)', '::highlight()': '::highlight(search)', '::part()': '::part(label)',
    '::picker()': '::picker(select)', '::slotted()': '::slotted(*)',
    '::view-transition-group()': '::view-transition-group(root)',
    '::view-transition-image-pair()': '::view-transition-image-pair(root)',
    '::view-transition-new()': '::view-transition-new(root)', '::view-transition-old()': '::view-transition-old(root)',
};

const PSEUDO_CLASS_GROUPS = [
    ['User action', [':hover', ':active', ':focus', ':focus-visible', ':focus-within']],
    ['Links and targets', [':link', ':visited', ':any-link', ':local-link', ':target', ':target-current',
                           ':target-within', ':scope']],
    ['Tree structure', [':root', ':empty', ':first-child', ':last-child', ':only-child', ':first-of-type',
                        ':last-of-type', ':only-of-type', ':nth-child()', ':nth-last-child()', ':nth-of-type()',
                        ':nth-last-of-type()']],
    ['Logical combinations', [':is()', ':where()', ':not()', ':has()']],
    ['Forms', [':enabled', ':disabled', ':read-only', ':read-write', ':placeholder-shown', ':autofill', ':default',
               ':checked', ':indeterminate', ':blank', ':valid', ':invalid', ':in-range', ':out-of-range',
               ':required', ':optional', ':user-valid', ':user-invalid', ':open']],
    ['Language', [':lang()', ':dir()']],
    ['Media playback', [':playing', ':paused', ':seeking', ':buffering', ':stalled', ':muted', ':volume-locked']],
    ['Display state', [':fullscreen', ':modal', ':picture-in-picture', ':popover-open', ':defined']],
];

export function buildSelectorThemes(mdn)
{
    const selectors = Object.keys(mdn.selectors);
    const pseudoClasses = selectors.filter(s => /^:[^:]/.test(s));
    const pseudoElements = selectors.filter(s => s.startsWith('::'));
    const named = s => ARGUMENTS[s] ?? s;

    const placed = new Set(PSEUDO_CLASS_GROUPS.flatMap(([, l]) => l));
    const classGroups = PSEUDO_CLASS_GROUPS.map(([g, l]) => group(g, l.filter(s => pseudoClasses.includes(s)).map(named)));
    const rest = pseudoClasses.filter(s => !placed.has(s));
    classGroups.push(group('Other', rest.map(named)));

    const vendor = pseudoElements.filter(s => s.startsWith('::-'));
    const common = ['::before', '::after', '::first-line', '::first-letter', '::marker', '::placeholder',
                    '::selection', '::backdrop', '::file-selector-button'];
    const elementGroups = [
        group('Common', common.filter(s => pseudoElements.includes(s))),
        group('Highlights', ['::selection', '::target-text', '::spelling-error', '::grammar-error', '::highlight()']
            .filter(s => pseudoElements.includes(s) && !common.includes(s)).map(named)),
        group('Other', pseudoElements.filter(s => !s.startsWith('::-') && !common.includes(s)
            && !['::target-text', '::spelling-error', '::grammar-error', '::highlight()'].includes(s)).map(named)),
        group('Browser-specific', vendor),
    ];

    const common_ = [
        group('Everything', ['*', 'html', 'body', '*, *::before, *::after']),
        group('Links', ['a', 'a:link', 'a:visited', 'a:hover', 'a:focus', 'a:active', 'a:focus-visible']),
        group('Headings', ['h1', 'h2', 'h3', 'h4', 'h5', 'h6', 'h1, h2, h3, h4, h5, h6']),
        group('Text', ['p', 'p:first-child', 'p::first-line', 'p::first-letter', 'blockquote', 'pre', 'code',
                       'strong', 'em', 'small', '::selection']),
        group('Lists', ['ul', 'ol', 'li', 'ul li', 'ol li', 'li:first-child', 'li:last-child', 'li::marker',
                        'ul ul', 'dl', 'dt', 'dd']),
        group('Tables', ['table', 'caption', 'th', 'td', 'th, td', 'thead th', 'tr:nth-child(even)',
                         'tr:hover', 'tfoot']),
        group('Forms', ['form', 'label', 'input', 'input:focus', 'input:invalid', 'input::placeholder',
                        'input[type="text"]', 'input[type="checkbox"]', 'button', 'button:hover',
                        'button:disabled', 'select', 'textarea', 'fieldset', 'legend']),
        group('Layout', ['header', 'nav', 'main', 'article', 'section', 'aside', 'footer', 'nav ul', 'nav a',
                         'img', 'figure', 'figcaption', 'hr']),
        group('Classes and identifiers', ['.container', '.wrapper', '.content', '.sidebar', '.menu', '.active',
                                          '.hidden', '.clearfix::after', '.button', '.note', '#header',
                                          '#content', '#footer', '#menu']),
        group('Combinators', ['ul li', 'ul > li', 'h1 + p', 'h1 ~ p', 'nav a', 'table > tbody > tr']),
    ];

    const attributes = [
        group('Forms of the attribute selector', ['[title]', '[lang="en"]', '[class~="note"]', '[lang|="en"]',
                                                  '[href^="https:"]', '[href$=".pdf"]', '[href*="example"]',
                                                  '[type="text" i]', '[type="a" s]']),
        group('Common uses', ['a[href]', 'a[target="_blank"]', 'a[href^="mailto:"]', 'a[href^="http"]',
                              'a[href$=".pdf"]', 'abbr[title]', 'img[alt]', 'input[type="text"]',
                              'input[type="email"]', 'input[type="password"]', 'input[type="checkbox"]',
                              'input[type="radio"]', 'input[type="submit"]', 'input[disabled]', '[hidden]',
                              '[dir="rtl"]', '[aria-expanded="true"]', '[data-state="open"]']),
    ];

    const atRules = [
        group('Rules with declarations', ['@font-face', '@page', '@page :first', '@page :left', '@page :right',
                                          '@counter-style thumbs', '@property --angle',
                                          '@font-palette-values --identifier', '@position-try --bottom',
                                          '@view-transition']),
        group('Media queries', ['@media screen', '@media print', '@media all', '@media (min-width: 40em)',
                                '@media (max-width: 40em)', '@media (orientation: landscape)',
                                '@media (prefers-color-scheme: dark)', '@media (prefers-reduced-motion: reduce)',
                                '@media (hover: hover)', '@media screen and (min-width: 64em)']),
        group('Other conditions and layers', ['@supports (display: grid)', '@supports not (display: grid)',
                                              '@container (min-width: 30em)', '@layer base', '@scope (.card)',
                                              '@starting-style', '@keyframes fade']),
        group('Keyframe selectors', ['from', 'to', '0%', '50%', '100%']),
    ];
    // Every at-rule mdn-data lists should be reachable from here; a new one shows up in a
    // review of this list rather than vanishing.
    const listed = atRules.flatMap(g => g.children.map(c => c.name.split(' ')[0]));
    for (const a of Object.keys(mdn.atRules)) {
        if (!listed.includes(a) && !['@charset', '@import', '@namespace', '@document', '@font-feature-values'].includes(a)) {
            throw new Error(`at-rule ${a} has no entry in the at-rules theme`);
        }
    }

    return [
        ['Common', common_],
        ['HTML elements', HTML_GROUPS.map(([g, l]) => group(g, l))],
        ['Pseudo-classes', classGroups],
        ['Pseudo-elements', elementGroups],
        ['Attribute selectors', attributes],
        ['At-rules', atRules],
    ];
}
